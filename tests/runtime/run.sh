#!/usr/bin/env bash
# tests/runtime/run.sh [BUILD_DIR]
#
# Runs the reader of real volumes on three J2ME runtimes (two builds of FreeJ2ME, "plus" and "hex007", and
# MicroEmulator, "microemu"), at three screen sizes, by keys alone, and checks what the phone shows by
# comparing pictures:
#   - the reader's page against the same page drawn by the probe (tests/runtime/probe), which lays
#     the volume out with the reader's own Book and draws nothing else: a line that is hidden,
#     skipped, cut or covered changes the picture;
#   - the page before and after a round trip (30 pages on and back, a menu opened and closed);
#   - the page before a restart and the first page after it.
# The runtimes are jars built by whoever runs the suite, from the emulators' public sources, in the folder
# RUNTIMES (default ${XDG_CACHE_HOME:-~/.cache}/j2me-runtimes): freej2me-plus.jar, freej2me-hex007.jar,
# microemulator.jar. The drivers that start them, press keys and take pictures are in DRIVERS (default
# ../shared/j2me-runtimes beside the project). A runtime whose jar is missing is NOT RUN: named, never counted as
# passed or failed.
# BUILD_DIR (default build/ci) holds bin/shuxia-cli, bin/y.dat and reader/ from the ci build.
# Prints one line per check, the first-frame times, "N passed, N failed" and a NOT RUN line for each runtime
# not run (also written to BUILD_DIR/runtime/not-run.txt). Exit status: 0 every runtime ran and every check
# passed; 1 a check failed or the suite could not be set up; 3 nothing failed, but a runtime was not run.
# Environment: EMUS (default "plus hex007 microemu"), SIZES (default "240x320 176x208 128x160 240x400 320x240
# 360x640 480x800", each scenario at those runs_at in scenarios.sh names), ONLY (a regular expression on scenario
# names), SETTLE (seconds before each picture, default 0.5), JOBS
# (emulator sessions at once, default 6), RETRIES (failed units run once more, when no more than this many
# failed; default 3).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/ci}" && pwd) || exit 1
out=$build/runtime
drivers=${DRIVERS:-$root/../shared/j2me-runtimes}
runtimes=${RUNTIMES:-${XDG_CACHE_HOME:-$HOME/.cache}/j2me-runtimes}
sizes=${SIZES:-240x320 176x208 128x160 240x400 320x240 360x640 480x800}
export SETTLE=${SETTLE:-0.5}
started=$(date +%s)

rm -rf "$out"
mkdir -p "$out/books" "$out/vol" "$out/results"

# ---- which runtimes can run: a driver and the runtime's jar
jar_of() { case $1 in plus | hex007) echo "$runtimes/freej2me-$1.jar" ;; microemu) echo "$runtimes/microemulator.jar" ;; esac; }
emus= not_run=
for emu in ${EMUS:-plus hex007 microemu}; do
  case $emu in plus | hex007 | microemu) ;; *) echo "runtime suite: no runtime $emu (plus, hex007, microemu)" >&2; exit 1 ;; esac
  if [ ! -x "$drivers/run-midlet.sh" ]; then
    not_run="$not_run $emu" && echo "NOT RUN: $emu (no drivers in $drivers)"
  elif [ ! -f "$(jar_of "$emu")" ]; then
    not_run="$not_run $emu" && echo "NOT RUN: $emu (no $(jar_of "$emu"))"
  else
    emus="$emus $emu"
  fi
done
echo "${not_run# }" >"$out/not-run.txt"
finish() { # finish PASSED FAILED
  echo "runtime suite: $(($(date +%s) - started)) s; pictures in $out"
  echo "$1 passed, $2 failed"
  [ -z "$not_run" ] || echo "NOT RUN:$not_run"
  if [ "$2" != 0 ]; then exit 1; elif [ -n "$not_run" ]; then exit 3; fi
  exit 0
}
[ -n "$emus" ] || finish 0 0

fail_setup() { echo "runtime suite: $*" >&2; finish 0 1; }
for f in "$build/bin/shuxia-cli" "$build/bin/y.dat" "$build/reader/classes/Book.class"; do
  [ -e "$f" ] || fail_setup "missing $f"
done

# ---- volumes made by the command line from the fixture books (GBK, as readers' books are)
book() { # book NAME TITLE AUTHOR [shuxia-cli options...] < UTF-8 text
  local name=$1 title=$2 author=$3
  shift 3
  mkdir -p "$out/vol/$name"
  iconv -f UTF-8 -t GBK >"$out/books/$name.txt" || fail_setup "fixture $name is not GBK text"
  "$build/bin/shuxia-cli" "$out/books/$name.txt" --title "$title" --author "$author" --maker 测试 \
    --output-dir "$out/vol/$name" "$@" >"$out/vol/$name.log" 2>&1 || { cat "$out/vol/$name.log" >&2; fail_setup "shuxia-cli failed on $name"; }
}
book verse 唐诗选读 李白等 <"$here/books/verse.txt"
book mixed 混排 测试 <"$here/books/mixed.txt"
# A long book of prose: the essays 300 times over, split into three volumes of 170000 characters.
for i in $(seq 1 300); do printf '第%s遍\r\n\r\n' "$i"; cat "$here/books/prose.txt"; done | book long 古文 佚名 --size 200k
# A short novel with chapters (楔子, 第一回 …, a title longer than a list keeps, an indented heading, 尾声),
# deflated as fast as the tool can, with its .jad; and the novel 60 times over, each time under a heading of
# its own, deflated as hard as it can and split into two volumes, the second beginning inside a chapter.
book novel 江湖夜雨记 无名氏 --level 1 --jad <"$here/books/novel.txt"
# The novel again with its own font, at three sizes: the reader opens in the first.
book glyphs 江湖夜雨记 无名氏 --font 12,16,24 <"$here/books/novel.txt"
for i in $(seq 1 60); do printf '第%s回　江湖夜雨第%s遍\r\n\r\n' "$i" "$i"; cat "$here/books/novel.txt"; done |
  book saga 江湖夜雨全集 无名氏 --size 200k --level 12
# The saga again with every book option of the command line: converted to traditional characters, reflowed and
# tidied, in volumes of at most 30000 characters and 29 KB, reader included, each ending before a heading.
for i in $(seq 1 60); do printf '第%s回　江湖夜雨第%s遍\r\n\r\n' "$i" "$i"; cat "$here/books/novel.txt"; done |
  book options 江湖夜雨全集 无名氏 --chars 30000 --max-jar 29K --chapter-cuts --convert s2t --reflow --tidy
# The essays 960 times over as one volume: over two megabytes of text, deflated in pieces joined into one stream.
for i in $(seq 1 960); do printf '第%s遍\r\n\r\n' "$i"; cat "$here/books/prose.txt"; done | book whole 古文全集 佚名
# The novel as an EPUB made by pandoc, its title and author in its metadata and its chapters under titles that
# no heading finder takes (第一回 becomes 一): the volume's chapter list is the book's own table of contents. Its
# first chapter, 楔子, is told three times over, so that at every size its first page ends inside it and 目录
# opens on it.
mkdir -p "$out/vol/epub"
python3 - "$here/books/novel.txt" >"$out/books/epub.md" <<'PY' || fail_setup "cannot write the EPUB's source"
import re, sys
lines = open(sys.argv[1], encoding='utf-8').read().splitlines()
print('---\ntitle: 江湖夜雨记\nauthor: 无名氏\nlang: zh-CN\n---\n')
chapter = ''
for line in lines[1:]:
    heading = re.match(r'^[ \u3000]*(楔子|尾声|第(.)回)(.*)$', line)
    if heading:
        chapter = heading.group(2) + heading.group(3) if heading.group(2) else heading.group(1) + heading.group(3)
        print('\n# ' + chapter.strip() + '\n')
    elif line.strip():
        print((re.sub(r'([!-/:-@\[-`{-~])', r'\\\1', line.strip()) + '\n\n') * (3 if chapter == '楔子' else 1))
PY
pandoc "$out/books/epub.md" -t epub3 -o "$out/books/epub.epub" || fail_setup "pandoc failed on the EPUB"
"$build/bin/shuxia-cli" "$out/books/epub.epub" --maker 测试 --output-dir "$out/vol/epub" >"$out/vol/epub.log" 2>&1 ||
  { cat "$out/vol/epub.log" >&2; fail_setup "shuxia-cli failed on the EPUB"; }
vol() { ls "$out/vol/$1"/*/*.jar | sort -V | sed -n "${2:-1}p"; }
unzip -p "$(vol epub)" 2 | grep "一　少年沈默" >/dev/null || fail_setup "the EPUB's volume does not list its own contents"
[ -n "$(vol long 3)" ] || fail_setup "the long book did not make three volumes"
[ -n "$(vol saga 2)" ] || fail_setup "the saga did not make two volumes"
unzip -p "$(vol saga 2)" 2 | grep "（续）" >/dev/null || fail_setup "the saga's second volume does not begin inside a chapter"
[ -n "$(vol options 3)" ] || fail_setup "the book options made fewer than three volumes"
for v in "$out/vol/options"/*/*.jar; do [ "$(stat -c %s "$v")" -le 29696 ] || fail_setup "$v is over 29 KB"; done
unzip -p "$(vol options 2)" 2 | grep "（续）" >/dev/null && fail_setup "the options' second volume does not begin at a heading"
[ "$(unzip -p "$(vol whole)" 1 | wc -c)" -gt $((2 << 20)) ] || fail_setup "the whole book is not over two megabytes of text"

# ---- the probe: the reader's Book and a plain canvas, packed with a volume's text
mkdir -p "$out/probe/classes"
ecj -source 1.3 -target cldc1.1 -encoding UTF-8 -nowarn -bootclasspath "$build/reader/api" \
  -cp "$build/reader/classes" -d "$out/probe/classes" "$here/probe/Probe.java" >"$out/probe/ecj.log" 2>&1 ||
  { cat "$out/probe/ecj.log" >&2; fail_setup "the probe did not compile"; }
cp "$build/reader/classes/Book.class" "$build/reader/classes/Host.class" "$build/reader/classes/Look.class" "$build/reader/classes/Rules.class" "$out/probe/classes/"
printf 'MIDlet-1: Probe, , Probe\nMIDlet-Name: Probe\nMIDlet-Vendor: Shuxia\nMIDlet-Version: 1.0\nMicroEdition-Configuration: CLDC-1.0\nMicroEdition-Profile: MIDP-1.0\n' >"$out/probe/manifest"
probe_jar() { # probe_jar VOLUME_JAR SETUP -> path of a probe jar showing that volume
  local jar=$1 setup=$2 dir
  dir=$out/probe/$emu-$size-$scenario/$(basename "$jar" .jar)-$setup # one per unit: units run side by side
  if [ ! -f "$dir.jar" ]; then
    mkdir -p "$dir"
    cp "$out/probe/classes/"*.class "$dir/"
    local entries=(0 1 p)
    unzip -q -o "$jar" 0 1 -d "$dir"
    # The chapter list and which volume this is, where the volume has them.
    if unzip -l "$jar" 2 >/dev/null 2>&1; then unzip -q -o "$jar" 2 -d "$dir" && entries+=(2); fi
    if unzip -l "$jar" 3 >/dev/null 2>&1; then unzip -q -o "$jar" 3 -d "$dir" && entries+=(3); fi
    # The volume's own font, where it carries one.
    local glyph
    for glyph in $(unzip -Z1 "$jar" | grep '^4'); do unzip -q -o "$jar" "$glyph" -d "$dir" && entries+=("$glyph"); done
    printf '%s\n' "$setup" >"$dir/p"
    (cd "$dir" && jar cfm "$dir.jar.tmp" "$out/probe/manifest" ./*.class "${entries[@]}") && mv "$dir.jar.tmp" "$dir.jar"
  fi
  echo "$dir.jar"
}

# ---- checks, run in one lane per emulator; each writes to its own results file
check() { # check OK|FAIL NAME [why]
  if [ "$1" = OK ]; then echo "ok   $emu $size $2" >>"$results"; else echo "FAIL $emu $size $2: $3" >>"$results"; fi
}
# The phone's keys by name, as each runtime takes them from X (DRIVERS' README): the digits 0-9, star, pound,
# soft1 and soft2 (left and right soft keys), Up Down Left Right; anything else (shot, sleep:N, click:X,Y) as is.
xkey() {
  case $emu:$1 in
    *:sleep:* | *:click:*) echo "$1" ;; # before the digits: *:6 would take sleep:6 for the key 6
    microemu:[0-9]) echo "$1" ;;
    *:1) echo KP_7 ;; *:2) echo KP_8 ;; *:3) echo KP_9 ;; *:4) echo KP_4 ;; *:5) echo KP_5 ;;
    *:6) echo KP_6 ;; *:7) echo KP_1 ;; *:8) echo KP_2 ;; *:9) echo KP_3 ;; *:0) echo KP_0 ;;
    microemu:star) echo asterisk ;; microemu:pound) echo numbersign ;;
    microemu:soft1) echo F1 ;; microemu:soft2) echo F2 ;;
    *:star) echo e ;; *:pound) echo r ;; *:soft1) echo q ;; *:soft2) echo w ;;
    *) echo "$1" ;;
  esac
}
# With hide set, the runtime runs in a mount namespace of its own where no folder holds a CJK font (hide-cjk.sh).
run() { # run TAG JAR [keys...]: pictures TAG.first.png, TAG.N.png (each "shot"), TAG.png (the end)
  local tag=$1 jar=$2 rc k steps=() launch=()
  shift 2
  for k in "$@"; do steps+=("$(xkey "$k")"); done
  [ -z "${hide:-}" ] || launch=(unshare -m "$here/hide-cjk.sh")
  EMU=$emu LCD_W=${size%x*} LCD_H=${size#*x} RUNTIMES=$runtimes WORKDIR=${phone:-} \
    "${launch[@]}" "$drivers/run-midlet.sh" "$jar" "$dir/$tag.png" "${steps[@]}" >"$dir/$tag.out" 2>&1
  rc=$?
  grep -o "first frame after [0-9.]*s" "$dir/$tag.log" | sed "s|^|$emu $size $scenario/$tag |" >>"$out/frames.txt"
  if [ $rc -ne 0 ] && ! { [ "${exits:-}" = "$tag" ] && grep -q 'emulator exited during the run' "$dir/$tag.log" &&
    ! grep -q 'exception/error lines' "$dir/$tag.log"; }; then
    check FAIL "$scenario/$tag runs" "run-midlet exit $rc, see $dir/$tag.log"
    return 1
  fi
  return 0
}
pic() { echo "$dir/$1.png"; }
# left TAG: the MIDlet ended itself during run TAG. FreeJ2ME then exits, so the run has no last picture;
# MicroEmulator goes back to its launcher and logs the MIDlet's notifyDestroyed.
left() { [ ! -f "$dir/$1.png" ] || { [ "$emu" = microemu ] && grep -q '^notifyDestroyed' "$dir/$1.log"; }; }
# The status line's clock (HH:MM at its right end, within clock_w by clock_h pixels) differs between pictures taken in different minutes: a
# difference that lies only there is no difference then. A picture may show the minute before for a moment.
minutes() { local t; t=$(stat -c %Y "$1"); echo "$(((t - 3) / 60)) $((t / 60))"; }
clock_only() { # clock_only A B: the pictures differ only where the clock is, and were taken minutes apart
  local box w
  [ "$(minutes "$1")" != "$(minutes "$2")" ] || [ "$(minutes "$1" | tr ' ' '\n' | sort -u | wc -l)" != 1 ] || return 1
  box=$(convert "$1" "$2" -compose difference -composite -threshold 0 -format '%@' info: 2>/dev/null) || return 1
  w=$(identify -format '%w' "$1")
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  ((BASH_REMATCH[3] >= w - ${clock_w:-56} && BASH_REMATCH[4] + BASH_REMATCH[2] <= ${clock_h:-24}))
}
same() { # same A B WHAT: the two pictures are pixel-identical (the clock aside, a minute later)
  local a=$dir/$1.png b=$dir/$2.png n
  if [ ! -f "$a" ] || [ ! -f "$b" ]; then check FAIL "$scenario: $3" "no picture $([ -f "$a" ] || echo "$a") $([ -f "$b" ] || echo "$b")"; return; fi
  n=$(compare -metric AE "$a" "$b" "$dir/diff-$1-$2.png" 2>&1 >/dev/null)
  if [ "$n" = 0 ] || clock_only "$a" "$b"; then check OK "$scenario: $3"; else check FAIL "$scenario: $3" "$n pixels differ between $a and $b"; fi
}
differ() { # differ A B WHAT: the pictures are not the same
  local a=$dir/$1.png b=$dir/$2.png n
  if [ ! -f "$a" ] || [ ! -f "$b" ]; then check FAIL "$scenario: $3" "no picture"; return; fi
  n=$(compare -metric AE "$a" "$b" null: 2>&1)
  if [ "$n" != 0 ]; then check OK "$scenario: $3"; else check FAIL "$scenario: $3" "$a and $b are the same"; fi
}

# shellcheck source=scenarios.sh
. "$here/scenarios.sh"

unit() { # unit EMU SIZE SCENARIO: one scenario on one emulator at one screen size
  local emu=$1 size=$2 scenario=$3 dir phone exits results=$out/results/$1-$2-$3.txt
  : >"$results"
  dir=$out/$emu/$size/$scenario
  mkdir -p "$dir"
  phone= exits=
  "scenario_$scenario"
}
# Units run side by side, JOBS at a time: an emulator waits for keys and pictures far more than it computes. The
# longest scenarios start first, so that the last to finish are short ones.
trap 'kill $(jobs -p) 2>/dev/null; exit 130' INT TERM
for scenario in $SCENARIOS; do
  [[ $scenario =~ ${ONLY:-.} ]] || continue
  for size in $sizes; do
    for emu in $emus; do
      runs_at "$scenario" "$size" || continue
      while [ "$(jobs -rp | wc -l)" -ge "${JOBS:-6}" ]; do wait -n; done
      unit "$emu" "$size" "$scenario" &
    done
  done
done
wait

# An emulator under Xvfb now and then drops an X key event on a loaded machine (seen on MicroEmulator: one soft
# key in a few hundred runs, everything before and after it delivered). A unit that failed is therefore run once
# more, from scratch, and counts as passed only if the second run passes every check; both runs are reported by
# name. When more than RETRIES units (default 3) fail, none is run again: that is not a lost key.
rerun=
failed_units=$(grep -l '^FAIL ' "$out/results/"*.txt 2>/dev/null | sed 's|.*/||; s|\.txt$||')
if [ -n "$failed_units" ] && [ "$(echo "$failed_units" | wc -l)" -le "${RETRIES:-3}" ]; then
  for u in $failed_units; do
    IFS=- read -r emu size scenario <<<"$u"
    mv "$out/$emu/$size/$scenario" "$out/$emu/$size/$scenario.first-run"
    mv "$out/results/$u.txt" "$out/first-run-$u.txt"
    rm -rf "$out/probe/$u"
    unit "$emu" "$size" "$scenario" &
  done
  wait
  for u in $failed_units; do
    IFS=- read -r emu size scenario <<<"$u"
    if grep -q '^FAIL ' "$out/results/$u.txt"; then
      grep '^FAIL ' "$out/first-run-$u.txt" | sed 's/^FAIL /FAIL (first run) /' >>"$out/results/$u.txt"
      rerun="$rerun"$'\n'"RERUN: $emu $size $scenario failed twice (first run: $out/$emu/$size/$scenario.first-run)"
    else
      rerun="$rerun"$'\n'"RERUN: $emu $size $scenario failed its first run and passed its second; the first: $(grep -c '^FAIL ' "$out/first-run-$u.txt") failed, in $out/$emu/$size/$scenario.first-run:"$'\n'"$(grep '^FAIL ' "$out/first-run-$u.txt" | sed 's/^/  first run: /')"
    fi
  done
fi

# The volume's own font draws the same screens on every runtime: each runtime's against the first's.
if [[ glyphs =~ ${ONLY:-.} ]]; then
  for size in $sizes; do
    runs_at glyphs "$size" || continue
    first=
    for emu in $emus; do
      [ -n "$first" ] || { first=$emu; continue; }
      results=$out/results/$emu-$size-glyphs-across.txt dir=$out/$emu/$size/glyphs scenario=glyphs
      : >"$results"
      for i in 1 2 3 4 5 6; do
        cp "$out/$first/$size/glyphs/hid.$i.png" "$dir/$first.$i.png" 2>/dev/null
        clock_w=80 clock_h=30 same "$first.$i" "hid.$i" "picture $i equals $first's"
      done
    done
  done
fi

for size in $sizes; do for emu in $emus; do cat "$out/results/$emu-$size-"*.txt 2>/dev/null; done; done
[ -z "$rerun" ] || echo "${rerun#$'\n'}"
echo "first frames (seconds):"
sort "$out/frames.txt" | sed 's/^/  /'
passed=$(cat "$out/results/"*.txt | grep -c '^ok ')
failed=$(cat "$out/results/"*.txt | grep -c '^FAIL ')
[ "$passed" -gt 0 ] || [ -n "${ONLY:-}" ] || { echo "runtime suite: no check ran" >&2; failed=$((failed + 1)); }
finish "$passed" "$failed"
