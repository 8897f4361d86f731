#!/usr/bin/env bash
# Writes the LHA archives of the platform tests into fixtures/lha. The
# archives are committed; run this again only to change them (needs jlha).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/fixtures/lha"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Compressible text, so that jlha picks -lh5- and not -lh0-.
member() {
  for i in $(seq 1 200); do printf '%06d comment line of the member\r\n' "$i"; done
}
member > "$work/vux_com1.vx3"
mkdir -p "$work/sub"
member > "$work/sub/VUX_COM1.VX3"
printf 'another file, not the one asked for\r\n%.0s' $(seq 1 50) > "$work/other.txt"

(cd "$work" && jlha c0o5 level0.lzh vux_com1.vx3 other.txt)
(cd "$work" && jlha c1o5 level1.lzh other.txt vux_com1.vx3)
# The member under a folder and in upper case: found by its name alone.
(cd "$work" && jlha c2o5 level2.lzh sub/VUX_COM1.VX3)
(cd "$work" && jlha c1o5 no_member.lzh other.txt)
member > "$out/member.txt"
cp "$work"/level0.lzh "$work"/level1.lzh "$work"/level2.lzh "$work"/no_member.lzh "$out/"

# One byte of the compressed data flipped, and the archive cut in the middle
# of its data (level 0: a header of 22 bytes plus the name).
size=$(stat -c %s "$out/level0.lzh")
cp "$out/level0.lzh" "$out/flipped.lzh"
pos=$((size / 2))
byte=$(od -An -tu1 -j "$pos" -N1 "$out/flipped.lzh" | tr -d ' ')
printf "$(printf '\\%03o' $((byte ^ 0x10)))" | dd of="$out/flipped.lzh" bs=1 seek="$pos" conv=notrunc status=none
head -c "$pos" "$out/level0.lzh" > "$out/truncated.lzh"
printf 'not an archive at all\n' > "$out/garbage.lzh"
