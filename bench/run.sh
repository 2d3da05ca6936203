#!/usr/bin/env bash
# Speed, size and memory of shuxia-cli on a 10 MB GBK book at every size option, side by side with
# bench/baseline.sh doing the same work with standard tools, and the targets checked (medians of RUNS runs):
#   - the 200k split: jars at most 0.98 of the baseline's bytes, in at most 0.45 of its time;
#   - the single volume (默认) in at most 0.6 of the baseline's time, its jar at most 0.98 of the baseline's bytes;
#   - volumes of at most 64 KiB (--max-jar 64K) in at most twice the 200k split's time, every jar within 65,536 bytes;
#   - jars no larger in all than the baseline's at every size;
#   - peak memory at most 4 times the book's size plus 30 MB;
#   - with the volumes' own font (--font 12): the 200k split and the single volume in at most 1.2 times their time
#     without it, every 200k volume's jar at most 1.5 times its size without it; the ratio shown for 12, 16 and
#     24 px (the first volume's, the median one's and the largest).
#   - the same text as an EPUB (chapters of about 100 KB, each a document, with a table of contents) read and made
#     into one volume and into 200k volumes in at most 1.5 times the time of the text as a .txt, the volumes' text
#     and chapter lists (1, 2) equal, and the split's descriptors (0) too.
# Wall times assume an idle machine; CPU times (user + system) are shown beside them, and the load average at
# the start and the end, so that a run on a busy machine can still be read.
#
#   bench/run.sh [BUILD_DIR]     (default build/bench, configured from the release preset and brought up to date
#                                 on every run; a BUILD_DIR given is used as it is, and built only when empty)
#
# The book is made at run time from Debian's packages (installed when missing, as root): the texts are not ours
# to ship. By default it is real, varied text: the Chinese manual pages of manpages-zh as running text, then the
# sayings and poems of fortunes-zh; past their end (about 8 MB) the manual pages again from their start, megabytes
# back, where no deflater sees a repeat (its window is 32 KB). BOOK_TEXT=fortunes makes the earlier book instead:
# fortunes-zh's texts over and over. Environment: RUNS (default 3) runs of each, the median is shown;
# BOOK_MB (default 10) the book's size; KEEP=1 keeps the work folder.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build=${1:-build/bench}
runs=${RUNS:-3}
book_mb=${BOOK_MB:-10}

need() { command -v "$1" >/dev/null || { echo "bench: $1 is missing (apt-get install $2)" >&2; exit 1; }; }
need zip zip
need iconv libc-bin
[[ -x /usr/bin/time ]] || { echo "bench: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

book_text=${BOOK_TEXT:-varied}
fortunes=/usr/share/games/fortunes
manpages=/usr/share/man
# need_package PACKAGE FILE: installs PACKAGE (as root) when FILE is missing.
need_package() {
  [[ -e $2 ]] && return
  if [[ $(id -u) == 0 ]]; then
    apt-get install -y -q --no-install-recommends "$1" >/dev/null
  else
    echo "bench: the book is made from $1: apt-get install $1" >&2
    exit 1
  fi
}
need_package fortunes-zh "$fortunes/chinese"
[[ $book_text == fortunes ]] || need_package manpages-zh "$manpages/zh_CN"

if [[ ! -x $build/bin/shuxia-cli || -z ${1:-} ]]; then
  reader=ON
  command -v ecj >/dev/null || reader=OFF
  [[ -f $build/CMakeCache.txt ]] ||
    cmake --preset release -B "$build" -DSHUXIA_BUILD_UI=OFF -DSHUXIA_BUILD_READER=$reader >/dev/null
  cmake --build "$build" >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/shuxia-bench-XXXXXX")
[[ ${KEEP:-0} == 1 ]] && echo "work folder: $work" || trap 'rm -rf "$work"' EXIT

# The application directory: shuxia-cli and the template side by side. Without a built reader, a stand-in
# template of the same make-up (a manifest first, then class files) keeps the comparison fair: both sides copy it.
app=$work/app
mkdir -p "$app"
cp "$build/bin/shuxia-cli" "$app/"
# The pixel fonts, when the build made them: beside the template, as in a build.
[[ -d $build/bin/fonts ]] && cp -r "$build/bin/fonts" "$app/fonts"
if [[ -f $build/bin/y.dat ]]; then
  cp "$build/bin/y.dat" "$app/y.dat"
  template_kind="the reader's y.dat"
else
  mkdir -p "$work/stub/META-INF"
  printf 'Manifest-Version: 1.0\r\n' >"$work/stub/META-INF/MANIFEST.MF"
  head -c 20000 /dev/urandom >"$work/stub/TomeView.class"
  (cd "$work/stub" && zip -q -X -9 "$app/y.dat" META-INF/MANIFEST.MF TomeView.class)
  template_kind="a stand-in template (no reader build)"
fi

# The book: the fortunes without their colour codes and separators, in GBK; by default after the manual pages as
# text (roff requests and comments dropped, font escapes removed). Then filled to the size wanted with the same
# again from the start, in whole lines.
sed -e 's/\x1b\[[0-9;]*m//g' -e '/^%$/d' "$fortunes/chinese" "$fortunes/tang300" "$fortunes/song100" |
  iconv -c -f UTF-8 -t GBK >"$work/fortunes.gbk"
if [[ $book_text == fortunes ]]; then
  cp "$work/fortunes.gbk" "$work/corpus.gbk"
else
  find "$manpages/zh_CN" "$manpages/zh_TW" -name '*.gz' | sort | xargs zcat |
    sed -e '/^[.'"'"']/d' -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/\\&//g' -e 's/\\e/\\/g' |
    iconv -c -f UTF-8 -t GBK >"$work/corpus.gbk"
  cat "$work/fortunes.gbk" >>"$work/corpus.gbk"
fi
book=$work/bench.txt
: >"$book"
while (($(stat -c %s "$book") < book_mb * 1000 * 1000)); do
  head -c $((book_mb * 1000 * 1000 - $(stat -c %s "$book") + 4096)) "$work/corpus.gbk" | sed '$d' >>"$book"
done
book_bytes=$(stat -c %s "$book")
characters=$(iconv -f GBK -t UTF-16LE "$book" | wc -c)
characters=$((characters / 2))

# time_run OUT_DIR COMMAND...: runs it once with OUT_DIR emptied first; prints "wall_s cpu_s peak_kb".
time_run() {
  local out=$1
  shift
  rm -rf "$out"
  mkdir -p "$out"
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
    cat "$work/stderr" >&2
    return 1
  }
  awk '{ print $1, $2 + $3, $4 }' "$work/time"
}

calc() { awk "BEGIN { print $1 }"; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

jar_bytes() { find "$1" -name '*.jar' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }
jar_count() { find "$1" -name '*.jar' | wc -l; }

# Each volume of the two runs holds the same `0` and `1`: the two sides did the same work.
same_volumes() {
  local ours=$1/bench theirs=$2 jar name
  for jar in "$theirs"/*.jar; do
    name=$(basename "$jar")
    for entry in 0 1; do
      cmp -s <(unzip -p "$jar" "$entry") <(unzip -p "$ours/$name" "$entry") || {
        echo "differs: $name $entry"
        return 1
      }
    done
  done
}

book_from="manpages-zh and fortunes-zh"
[[ $book_text == fortunes ]] && book_from="fortunes-zh, over and over"
echo "Book: $book_bytes bytes of GBK, $characters characters, from $book_from; template: $template_kind"
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
echo "$(nproc) cores, load average $load_start (1, 5, 15 min) at the start; median of $runs runs; shuxia-cli from $build"
if (($(calc "($(cut -d' ' -f1 /proc/loadavg) > 0.5)"))); then
  echo "The machine is busy: wall times are stretched, most for what uses both cores; the CPU seconds still compare."
fi
echo
printf '%-7s %7s | %6s %6s %8s %10s | %6s %6s %10s | %6s %6s %6s\n' size volumes \
  wall cpu MiB bytes wall cpu bytes time cpu bytes
printf '%-15s | %-33s | %-24s | %s\n' "" "shuxia-cli" "the script" "ours / the script's"
printf -- '-%.0s' {1..104}
echo

memory_limit_kb=$(((4 * book_bytes + 30000000) / 1024))
failed=0
declare -A part_sizes=([默认]=0 [200k]=170000 [500k]=476000 [800K]=780000 [1500K]=1400000)
for size in 默认 200k 500k 800K 1500K; do
  ours_s=() ours_cpu=() ours_kb=() theirs_s=() theirs_cpu=()
  for ((r = 0; r < runs; r++)); do
    read -r s cpu kb < <(time_run "$work/ours" "$app/shuxia-cli" "$book" --author 佚名 --size "$size" \
      --output-dir "$work/ours")
    ours_s+=("$s") ours_cpu+=("$cpu") ours_kb+=("$kb")
    read -r s cpu kb < <(time_run "$work/theirs" "$repo/bench/baseline.sh" "$book" "$app/y.dat" \
      "${part_sizes[$size]}" "$work/theirs" bench 佚名 匿名)
    theirs_s+=("$s") theirs_cpu+=("$cpu")
  done
  o_s=$(printf '%s\n' "${ours_s[@]}" | median)
  o_cpu=$(printf '%s\n' "${ours_cpu[@]}" | median)
  o_kb=$(printf '%s\n' "${ours_kb[@]}" | median)
  t_s=$(printf '%s\n' "${theirs_s[@]}" | median)
  t_cpu=$(printf '%s\n' "${theirs_cpu[@]}" | median)
  o_bytes=$(jar_bytes "$work/ours")
  t_bytes=$(jar_bytes "$work/theirs")
  volumes=$(jar_count "$work/ours")
  [[ $volumes == $(jar_count "$work/theirs") ]] || { echo "$size: volume counts differ"; failed=1; }
  same_volumes "$work/ours" "$work/theirs" || failed=1
  label=$size
  [[ $size == 默认 ]] && label=default
  time_ratio=$(calc "$o_s / $t_s")
  bytes_ratio=$(calc "$o_bytes / $t_bytes")
  printf '%-7s %7s | %6.2f %6.2f %8.1f %10s | %6.2f %6.2f %10s | %6.2f %6.2f %6.3f\n' "$label" "$volumes" \
    "$o_s" "$o_cpu" "$(calc "$o_kb / 1024")" "$o_bytes" "$t_s" "$t_cpu" "$t_bytes" \
    "$time_ratio" "$(calc "$o_cpu / $t_cpu")" "$bytes_ratio"

  if ((o_kb > memory_limit_kb)); then
    echo "  MISSED: peak memory $((o_kb / 1024)) MiB, limit $((memory_limit_kb / 1024)) MiB (4 x book + 30 MB)"
    failed=1
  fi
  if ((o_bytes > t_bytes)); then
    echo "  MISSED: jars $((o_bytes - t_bytes)) bytes larger than the script's"
    failed=1
  fi
  if [[ $size == 200k ]] && (($(calc "($time_ratio > 0.45)"))); then
    echo "  MISSED: the 200k split takes more than 0.45 of the script's time"
    failed=1
  fi
  if [[ $size == 200k ]] && (($(calc "($bytes_ratio > 0.98)"))); then
    echo "  MISSED: the 200k split's jars are more than 0.98 of the script's bytes"
    failed=1
  fi
  if [[ $size == 默认 ]] && (($(calc "($time_ratio > 0.6)"))); then
    echo "  MISSED: the single volume takes more than 0.6 of the script's time"
    failed=1
  fi
  if [[ $size == 默认 ]] && (($(calc "($bytes_ratio > 0.98)"))); then
    echo "  MISSED: the single volume's jar is more than 0.98 of the script's bytes"
    failed=1
  fi
  if [[ $size == 200k ]]; then split_s=$o_s; fi
done

# Volumes for the oldest phones: every jar at most 64 KiB, the reader included. No script does this; its time is
# held against the 200k split's.
ours_s=() ours_cpu=() ours_kb=()
for ((r = 0; r < runs; r++)); do
  read -r s cpu kb < <(time_run "$work/ours" "$app/shuxia-cli" "$book" --author 佚名 --max-jar 64K \
    --output-dir "$work/ours")
  ours_s+=("$s") ours_cpu+=("$cpu") ours_kb+=("$kb")
done
o_s=$(printf '%s\n' "${ours_s[@]}" | median)
o_cpu=$(printf '%s\n' "${ours_cpu[@]}" | median)
o_kb=$(printf '%s\n' "${ours_kb[@]}" | median)
largest=$(find "$work/ours" -name '*.jar' -printf '%s\n' | sort -n | tail -n 1)
max_jar_ratio=$(calc "$o_s / $split_s")
printf '%-7s %7s | %6.2f %6.2f %8.1f %10s | %-24s | %6.2f  (of the 200k split'"'"'s time; largest jar %s bytes)\n' \
  64K "$(jar_count "$work/ours")" "$o_s" "$o_cpu" "$(calc "$o_kb / 1024")" "$(jar_bytes "$work/ours")" "" \
  "$max_jar_ratio" "$largest"
if ((largest > 65536)); then
  echo "  MISSED: a jar of $largest bytes, over 64 KiB"
  failed=1
fi
if (($(calc "($max_jar_ratio > 2)"))); then
  echo "  MISSED: --max-jar 64K takes more than twice the 200k split's time"
  failed=1
fi
if ((o_kb > memory_limit_kb)); then
  echo "  MISSED: peak memory $((o_kb / 1024)) MiB, limit $((memory_limit_kb / 1024)) MiB (4 x book + 30 MB)"
  failed=1
fi
# The volumes' own font: the time and memory of --font 12 against the same Make without it, the two run in turn so
# that a machine whose load changes meanwhile weighs on both alike; and what the glyphs add to each 200k volume at
# 12, 16 and 24 px.
if [[ -f $app/fonts/12px.font ]]; then
  echo
  printf '%-12s %7s | %6s %6s %8s %10s | %s\n' font volumes wall cpu MiB bytes \
    "ours / ours without the font: time, CPU, jars"
  printf -- '-%.0s' {1..104}
  echo
  # ratios DIR: each 200k volume's jar in DIR against the same volume's without a font, sorted, one a line.
  ratios() {
    local jar name
    for jar in "$work/plain"/bench/*.jar; do
      name=$(basename "$jar")
      calc "$(stat -c %s "$1/bench/$name") / $(stat -c %s "$jar")"
    done | sort -n
  }
  for case in "200k 12" "默认 12" "200k 16" "200k 24"; do
    read -r size px <<<"$case"
    plain_s=() plain_cpu=() ours_s=() ours_cpu=() ours_kb=()
    font_runs=$runs
    [[ $px == 12 ]] || font_runs=1
    for ((r = 0; r < font_runs; r++)); do
      if [[ $px == 12 ]]; then
        read -r s cpu kb < <(time_run "$work/plain" "$app/shuxia-cli" "$book" --author 佚名 --size "$size" \
          --output-dir "$work/plain")
        plain_s+=("$s") plain_cpu+=("$cpu")
      fi
      read -r s cpu kb < <(time_run "$work/ours" "$app/shuxia-cli" "$book" --author 佚名 --size "$size" --font "$px" \
        --output-dir "$work/ours")
      ours_s+=("$s") ours_cpu+=("$cpu") ours_kb+=("$kb")
    done
    if [[ $px == 12 ]]; then
      without_s=$(printf '%s\n' "${plain_s[@]}" | median)
      without_cpu=$(printf '%s\n' "${plain_cpu[@]}" | median)
      without_bytes=$(jar_bytes "$work/plain")
      # Kept for the larger sizes: the 200k split without a font, its time and its jars.
      if [[ $size == 200k ]]; then
        split_plain_s=$without_s split_plain_cpu=$without_cpu
        rm -rf "$work/split-plain"
        mv "$work/plain" "$work/split-plain"
      fi
    else
      without_s=$split_plain_s without_cpu=$split_plain_cpu
    fi
    o_s=$(printf '%s\n' "${ours_s[@]}" | median)
    o_cpu=$(printf '%s\n' "${ours_cpu[@]}" | median)
    o_kb=$(printf '%s\n' "${ours_kb[@]}" | median)
    time_ratio=$(calc "$o_s / $without_s")
    cpu_ratio=$(calc "$o_cpu / $without_cpu")
    label="$size ${px}px"
    if [[ $size == 200k ]]; then
      rm -rf "$work/plain"
      cp -r "$work/split-plain" "$work/plain"
      mapfile -t jar_ratios < <(ratios "$work/ours")
      first=$(calc "$(stat -c %s "$work/ours/bench/bench_part_1.jar") / $(stat -c %s "$work/plain/bench/bench_part_1.jar")")
      largest_ratio=${jar_ratios[-1]}
      jars_said=$(printf 'first %.3f, median %.3f, largest %.3f' "$first" \
        "${jar_ratios[$((${#jar_ratios[@]} / 2))]}" "$largest_ratio")
    else
      label="default ${px}px"
      jars_said=$(printf 'jar %.3f' "$(calc "$(jar_bytes "$work/ours") / $without_bytes")")
    fi
    printf '%-12s %7s | %6.2f %6.2f %8.1f %10s | time %.2f (CPU %.2f); %s\n' "$label" "$(jar_count "$work/ours")" \
      "$o_s" "$o_cpu" "$(calc "$o_kb / 1024")" "$(jar_bytes "$work/ours")" "$time_ratio" "$cpu_ratio" "$jars_said"
    if [[ $px == 12 ]] && (($(calc "($time_ratio > 1.2)"))); then
      echo "  MISSED: --font 12 takes more than 1.2 times the time without it"
      failed=1
    fi
    if [[ $size == 200k && $px == 12 ]] && (($(calc "($largest_ratio > 1.5)"))); then
      echo "  MISSED: a 200k volume with --font 12 is more than 1.5 times its size without it"
      failed=1
    fi
    if ((o_kb > memory_limit_kb)); then
      echo "  MISSED: peak memory $((o_kb / 1024)) MiB, limit $((memory_limit_kb / 1024)) MiB (4 x book + 30 MB)"
      failed=1
    fi
  done
else
  echo
  echo "font: NOT RUN (the build made no pixel fonts)"
fi

# The same text as an EPUB: its lines in chapters of about 100 KB, each chapter a document under a heading
# (第N章) that its table of contents names, every line a paragraph; beside it the same text as a .txt in GBK (the
# lines' white space collapsed as HTML collapses it, the headings as lines of their own). Both make the same
# volumes: the EPUB's chapters from its table of contents, the .txt's from the heading finder.
python3 - "$book" "$work/same.txt" "$work/same.epub" <<'PY'
import html, re, sys, zipfile
book, txt, epub = sys.argv[1:]
# Control characters have no place in XML: they go from both.
lines = [re.sub(r'[ \t\r\n\f]+', ' ', re.sub(r'[\x00-\x08\x0b\x0e-\x1f\x7f]', '', l)).strip()
         for l in open(book, encoding='gbk', errors='replace')]
lines = [l for l in lines if l]
chapters, size = [[]], 0
for line in lines:
    if size > 100_000:
        chapters.append([])
        size = 0
    chapters[-1].append(line)
    size += len(line.encode())
text = []
for n, chapter in enumerate(chapters, 1):
    text += [f'第{n}章'] + chapter
open(txt, 'w', encoding='gbk', errors='replace', newline='').write('\r\n'.join(text))
e = html.escape
with zipfile.ZipFile(epub, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr(zipfile.ZipInfo('mimetype'), 'application/epub+zip', zipfile.ZIP_STORED)
    z.writestr('META-INF/container.xml', '<?xml version="1.0"?><container version="1.0" '
               'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile '
               'full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>')
    items = ''.join(f'<item id="c{n}" href="c{n}.xhtml" media-type="application/xhtml+xml"/>'
                    for n in range(1, len(chapters) + 1))
    spine = ''.join(f'<itemref idref="c{n}"/>' for n in range(1, len(chapters) + 1))
    z.writestr('OEBPS/content.opf', '<?xml version="1.0" encoding="UTF-8"?><package xmlns="http://www.idpf.org/2007/opf" '
               'version="3.0"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>bench</dc:title>'
               '<dc:creator>佚名</dc:creator></metadata><manifest><item id="nav" href="nav.xhtml" '
               f'media-type="application/xhtml+xml" properties="nav"/>{items}</manifest><spine>{spine}</spine></package>')
    links = ''.join(f'<li><a href="c{n}.xhtml">第{n}章</a></li>' for n in range(1, len(chapters) + 1))
    z.writestr('OEBPS/nav.xhtml', '<?xml version="1.0" encoding="UTF-8"?><html xmlns="http://www.w3.org/1999/xhtml" '
               'xmlns:epub="http://www.idpf.org/2007/ops"><head><title>bench</title></head><body>'
               f'<nav epub:type="toc"><ol>{links}</ol></nav></body></html>')
    for n, chapter in enumerate(chapters, 1):
        body = ''.join(f'<p>{e(l)}</p>\n' for l in chapter)
        z.writestr(f'OEBPS/c{n}.xhtml', '<?xml version="1.0" encoding="UTF-8"?><html '
                   f'xmlns="http://www.w3.org/1999/xhtml"><head><title>{n}</title></head><body><h2>第{n}章</h2>\n'
                   f'{body}</body></html>')
PY
echo
echo "The same text as an EPUB ($(stat -c %s "$work/same.epub") bytes; the .txt $(stat -c %s "$work/same.txt") bytes):"
for size in 默认 200k; do
  txt_s=() epub_s=() epub_kb=()
  for ((r = 0; r < runs; r++)); do
    read -r s cpu kb < <(time_run "$work/txt" "$app/shuxia-cli" "$work/same.txt" --title same --author 佚名 \
      --size "$size" --output-dir "$work/txt")
    txt_s+=("$s")
    read -r s cpu kb < <(time_run "$work/epub" "$app/shuxia-cli" "$work/same.epub" --title same --author 佚名 \
      --size "$size" --output-dir "$work/epub")
    epub_s+=("$s") epub_kb+=("$kb")
  done
  t_s=$(printf '%s\n' "${txt_s[@]}" | median)
  e_s=$(printf '%s\n' "${epub_s[@]}" | median)
  e_kb=$(printf '%s\n' "${epub_kb[@]}" | median)
  ratio=$(calc "$e_s / $t_s")
  label=$size
  [[ $size == 默认 ]] && label=default
  printf '%-7s %7s | .txt %6.2f s | .epub %6.2f s, %6.1f MiB | %6.2f of the .txt'"'"'s time\n' "$label" \
    "$(jar_count "$work/epub")" "$t_s" "$e_s" "$(calc "$e_kb / 1024")" "$ratio"
  # The single volume's descriptor carries the book's size (the .txt's file, the EPUB's text): its 0 differs.
  for jar in "$work"/txt/same/*.jar; do
    entries=(1 2)
    [[ $jar == *_part_* ]] && entries+=(0)
    for entry in "${entries[@]}"; do
      cmp -s <(unzip -p "$jar" "$entry" 2>/dev/null) <(unzip -p "$work/epub/same/$(basename "$jar")" "$entry" 2>/dev/null) || {
        echo "  MISSED: $(basename "$jar") $entry differs between the .txt and the EPUB"
        failed=1
      }
    done
  done
  if (($(calc "($ratio > 1.5)"))); then
    echo "  MISSED: the EPUB takes more than 1.5 times the .txt's time"
    failed=1
  fi
done

echo
echo "Columns: wall and CPU (user + system) seconds, peak resident MiB, total jar bytes; the wall time, the CPU time"
echo "and the bytes as ours / the script's. Each volume's 0 and 1 are compared between the two sides; a difference"
echo "shows above."
echo "Targets: 200k time <= 0.45 and bytes <= 0.98; default time <= 0.6 and bytes <= 0.98; bytes <= 1 at every size;"
echo "64K (--max-jar 64K): time <= 2 x the 200k split's, every jar <= 65,536 bytes;"
echo "--font 12: time <= 1.2 x the same without it, every 200k volume <= 1.5 x its size without it;"
echo "peak memory <= 4 x book + 30 MB = $(calc "$memory_limit_kb / 1024") MiB; the EPUB <= 1.5 x the .txt's time."
echo "Load average $load_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end."
if ((failed)); then
  echo "RESULT: a target was missed"
  exit 1
fi
echo "RESULT: every target met"
