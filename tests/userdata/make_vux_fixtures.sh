#!/usr/bin/env bash
# Writes the comment archives of the import tests into fixtures/vux. The
# archives are committed; run this again only to change them (needs jlha and perl).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/fixtures/vux"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Lines of vux_com1.vx3 in code page 932. "rec course race date umaban comment
# memo zenkai" is one record of 3008 bytes; "raw text" a line as it stands;
# "long" a record followed by 2000 more bytes; "last" a record without CR LF.
comments() {
  perl -CA -MEncode -e '
    sub f { my ($t, $w) = @_; my $b = encode("cp932", $t); return $b . (" " x ($w - length $b)); }
    sub rec { my ($c, $r, $d, $u, $cm, $me, $ze) = @_;
      return sprintf("%02d00000000%s%s", $c, $r, $d) . (" " x 50) . sprintf("%02d", $u) . (" " x 19)
        . f($cm, 960) . f($me, 960) . f($ze, 960) . (" " x 37); }
    binmode STDOUT;
    while (my $l = <STDIN>) {
      chomp $l; utf8::decode($l); my ($kind, @f) = split /\|/, $l, -1;
      if ($kind eq "raw") { print encode("cp932", $f[0]), "\r\n"; }
      elsif ($kind eq "rec") { print rec(@f), "\r\n"; }
      elsif ($kind eq "long") { print rec(@f), "X" x 2000, "\r\n"; }
      elsif ($kind eq "last") { print rec(@f); }
    }'
}

ideo=$(printf '　%.0s' $(seq 1 480))
comments > "$work/a.vx3" <<DATA
raw|VUX COMMENT DATA 2023
rec|8|11|20230105|3|先行して粘る| |前走は出遅れ
rec|10|11|20230105|4|競馬場の番号が範囲外|x|x
rec|0|01|20230105|5|$ideo|　メモ　|
raw|01000000000220230105 short record line
long|4|02|20230105|7|長い行の記録|長い行のメモ|
last|1|12|20230105|9|最後の行|改行なし|
DATA
comments > "$work/b.vx3" <<DATA
rec|8|11|20230105|3|後の書庫が勝つ||
rec|9|03|20230106|1|二つ目の書庫||
DATA
comments > "$work/c.vx3" <<DATA
rec|2|05|20230107|12|三つ目の書庫||
DATA

pack() {  # level, archive, member file
  mkdir -p "$work/p"
  cp "$3" "$work/p/vux_com1.vx3"
  (cd "$work/p" && jlha "c${1}o5" "../$2" vux_com1.vx3 >/dev/null)
  rm -rf "$work/p"
  cp "$work/$2" "$out/$2"
}
pack 0 a.lzh "$work/a.vx3"
pack 1 b.lzh "$work/b.vx3"
pack 2 c.lzh "$work/c.vx3"
printf 'not the comment file\r\n' > "$work/other.txt"
(cd "$work" && jlha c1o5 no_member.lzh other.txt >/dev/null && cp no_member.lzh "$out/")

# Archive a with one byte of its compressed data flipped, and cut in the middle.
size=$(stat -c %s "$out/a.lzh")
pos=$((size / 2))
# A byte early in the data: the Huffman tables, which any change breaks.
flip=100
cp "$out/a.lzh" "$out/flipped.lzh"
byte=$(od -An -tu1 -j "$flip" -N1 "$out/flipped.lzh" | tr -d ' ')
printf "$(printf '\\%03o' $((byte ^ 0x10)))" | dd of="$out/flipped.lzh" bs=1 seek="$flip" conv=notrunc status=none
head -c "$pos" "$out/a.lzh" > "$out/truncated.lzh"

# A level-0 header of a stored (-lh0-) vux_com1.vx3 that declares 2,000,000,000
# bytes and holds 16: the import must refuse it from the header alone.
perl -e '
  my $name = "vux_com1.vx3"; my $data = "tiny content ...";
  my $h = "-lh0-" . pack("VVV", length $data, 2000000000, 0) . "\x20\x00" . chr(length $name) . $name . pack("v", 0);
  my $sum = 0; $sum += ord($_) for split //, $h;
  binmode STDOUT; print chr(length $h), chr($sum & 0xff), $h, $data, "\x00";' > "$out/declares_huge.lzh"
