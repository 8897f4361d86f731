#!/bin/sh
# Draws the simple card's twelve item tools (36 x 24, ids 172 to 184 for
# tools 127 to 139; 175 for the unused tool 130 is not drawn): the caption in
# a Japanese gothic face on a pale tile. Needs ImageMagick and a Japanese font.
set -e
cd "$(dirname "$0")"
font=$(fc-match -f '%{file}' ':lang=ja:style=Regular')
draw() {
  convert -size 36x24 xc:none -fill '#f4f4ff' -stroke '#8080b0' -draw 'roundrectangle 0,0 35,23 4,4' \
    -stroke none -fill '#202050' -font "$font" -pointsize "$3" -gravity center -annotate +0+0 "$2" \
    -depth 8 -strip -define png:exclude-chunks=date,time "$1"
}
draw 172_kani_speed.png 指数 11
draw 173_kani_senko.png 先行 11
draw 174_kani_agari.png 上り 11
draw 176_kani_ninki.png 人気 11
draw 177_kani_chakujun.png 着順 11
draw 178_kani_place.png 場所 11
draw 179_kani_class.png クラス 9
draw 180_kani_last3f.png 上3F 11
draw 181_kani_jockey.png 騎手 11
draw 182_kani_tsuukajun.png 通過 11
draw 183_kani_kyori.png 距離 11
draw 184_kani_chakusa.png 着差 11
