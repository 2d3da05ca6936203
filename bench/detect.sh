#!/usr/bin/env bash
# What `--encoding auto` makes of real Chinese text: samples of several lengths from Debian's fortunes-zh (Tang
# poems, Song lyrics and modern sayings), as simplified Chinese in GBK and, through opencc's s2tw, as traditional
# Chinese in GBK and in Big5; for each, ICU's best match, its confidences for GB18030 and Big5, and the choice.
#
#   bench/detect.sh [BUILD_DIR]     (default build/dev; detector_report is built there when missing)
#
# Needs fortunes-zh, opencc and python3 (installed as root when missing, like bench/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}

fortunes=/usr/share/games/fortunes
if [[ ! -e $fortunes/tang300 ]] || ! command -v opencc >/dev/null; then
  if [[ $(id -u) == 0 ]]; then
    apt-get install -y -q --no-install-recommends fortunes-zh opencc >/dev/null
  else
    echo "detect: the samples are made from fortunes-zh with opencc: apt-get install fortunes-zh opencc" >&2
    exit 1
  fi
fi
[[ -x $build/bin/detector_report ]] || cmake --build "$build" --target detector_report >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/shuxia-detect-XXXXXX")
trap 'rm -rf "$work"' EXIT

for source in tang300 song100 chinese; do
  python3 - "$fortunes/$source" "$work/$source" <<'PY'
import re, sys
text = open(sys.argv[1], encoding='utf-8').read()
text = re.sub('\x1b\\[[0-9;]*m', '', text).replace('・', '·').replace('\n%\n', '\n\n')
for n in (50, 200, 1000, 5000, 30000):
    with open(f'{sys.argv[2]}-{n}.txt', 'w', encoding='utf-8', newline='') as f:
        f.write(text[:n].replace('\n', '\r\n'))
PY
  for f in "$work/$source"-*.txt; do
    stem=${f%.txt}
    opencc -c s2tw.json -i "$f" -o "$stem.tw"
    # Characters a code page lacks are left out (-c): a handful at most, and the sample stays real text.
    iconv -c -f UTF-8 -t GBK "$f" >"$stem.simplified.gbk" || true
    iconv -c -f UTF-8 -t GBK "$stem.tw" >"$stem.traditional.gbk" || true
    iconv -c -f UTF-8 -t BIG5 "$stem.tw" >"$stem.traditional.big5" || true
  done
done

cd "$work"
samples=()
for source in tang300 song100 chinese; do
  for n in 50 200 1000 5000 30000; do
    samples+=("$source-$n.simplified.gbk" "$source-$n.traditional.gbk" "$source-$n.traditional.big5")
  done
done
"$OLDPWD/$build/bin/detector_report" "${samples[@]}" | column -t -s $'\t'
