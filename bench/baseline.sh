#!/usr/bin/env bash
# The yardstick for the benchmark: the same volumes as shuxia-cli makes, built the old way with standard tools.
# The whole book is converted to UTF-16LE once, cut with split, and for each volume the three files are written,
# the template copied, and Info-ZIP's `zip -9 -m` moves the files into the copy: one archiver run per volume.
#
#   bench/baseline.sh BOOK.txt TEMPLATE PART_SIZE OUT_DIR TITLE AUTHOR MAKER
#
# PART_SIZE is characters per volume, 0 for the single volume. TITLE must be ASCII: it is also the file stem.
set -euo pipefail
export LC_ALL=C

book=$(realpath "$1") template=$(realpath "$2") part_size=$3 out=$4 title=$5 author=$6 maker=$7
mkdir -p "$out"
cd "$out"

# A string behind its length in bytes, two bytes high first.
lp() {
  local n=${#1}  # bytes: LC_ALL=C
  printf "\\$(printf %03o $((n >> 8)))\\$(printf %03o $((n & 255)))"
  printf %s "$1"
}

descriptor() {  # volume title, text size
  printf '\000\001\060'; lp "书名：$1"; printf '\000\001\061'; lp "1,$2,$1"; printf '\000\000'
  lp "书名：$1"; lp "作者：$author"; lp "制作：$maker"; lp "====^-^===="
}

manifest() {  # MIDlet name
  printf 'Manifest-Version: 1.0\r\nMicroEdition-Configuration: CLDC-1.0\r\nMIDlet-Version: 1.06\r\n'
  printf 'Created-By: 1.4.2 (Sun Microsystems Inc.)\r\nMIDlet-Vendor: Shuxia\r\nMicroEdition-Profile: MIDP-1.0\r\n'
  printf 'MIDlet-1: %s, , TomeView\r\nMIDlet-Name: %s\r\nMIDlet-Info-URL: https://shuxia.test' "$1" "$1"
}

volume() {  # text file (UTF-16LE, no mark), volume title, size for the descriptor or "" for the part text's
  { printf '\377\376'; cat "$1"; printf '\r\000\n\000'; } >1
  descriptor "$2" "${3:-$(stat -c %s 1)}" >0
  mkdir -p META-INF
  manifest "$2" >META-INF/MANIFEST.MF
  cp "$template" "$2.jar"
  zip -q -9 -m "$2.jar" 0 META-INF/MANIFEST.MF 1
}

iconv -f GBK -t UTF-16LE "$book" >whole.u16
if [[ $part_size == 0 ]]; then
  volume whole.u16 "$title" "$(stat -c %s "$book")"
else
  split -b $((2 * part_size)) -d -a 4 whole.u16 slice.
  [[ -e slice.0000 ]] || : >slice.0000  # an empty book is one empty volume
  i=0
  for slice in slice.*; do
    i=$((i + 1))
    volume "$slice" "${title}_part_$i" ""
    rm "$slice"
  done
fi
rm -f whole.u16
rmdir META-INF 2>/dev/null || true
