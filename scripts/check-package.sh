#!/usr/bin/env bash
# Checks a Shuxia package as CI does: lintian finds no errors; the launcher, the AppStream metadata and the man
# pages pass their validators; every file that carries the version agrees with the package; and the programs,
# unpacked with dpkg-deb -x into a temporary root, work from there: shuxia-cli finds the template in the
# installed data folder and makes the sample book into volumes that hold it, and the window, started on a
# virtual display with the sample book as the desktop starts it, makes it into 书匣 in a fresh documents folder
# when 书名 and 作者 are typed and 制作 is pressed; the page, opened from usr/share/shuxia/web in headless Chromium,
# makes the sample book into the command line's volume byte for byte. Prints what it checked; exits 1 at the first
# fault.
# Usage: scripts/check-package.sh shuxia_VERSION_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -eq 1 && -f $1 ]] || { echo "usage: $0 shuxia_VERSION_amd64.deb" >&2; exit 2; }
deb=$(realpath "$1")
scripts/install-deps.sh lintian desktop-file-utils appstream unzip xvfb xauth xdotool chromium nodejs >/dev/null

fail() { echo "check-package: $*" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# Errors fail; warnings and the rest are shown for a person to judge.
lintian_status=0
lintian --fail-on error --info "$deb" >"$root/lintian" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$root/lintian" || true
((lintian_status == 0)) || fail "lintian reports errors"
echo "check-package: lintian: no errors"

dpkg-deb -x "$deb" "$root"
usr=$root/usr
version=$(dpkg-deb -f "$deb" Version)
desktop-file-validate "$usr/share/applications/shuxia.desktop" || fail "shuxia.desktop does not validate"
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "${metainfo[@]}" || fail "the AppStream metadata does not validate"
echo
for page in "$usr"/share/man/man1/shuxia.1.gz "$usr"/share/man/man1/shuxia-cli.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
    fail "man cannot show $page"
  [[ -z $warnings ]] || fail "man warns about $page: $warnings"
done
[[ -f $usr/share/bash-completion/completions/shuxia-cli ]] || fail "no bash completion"
bash -n "$usr/share/bash-completion/completions/shuxia-cli" || fail "the bash completion is not valid bash"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
  [[ $(file -b "$usr/share/icons/hicolor/$size/apps/shuxia.png") == "PNG image data, ${size/x/ x }, "* ]] ||
    fail "icon $size is missing or not of its size"
done
echo "check-package: launcher, metadata, man pages, completion and icons are valid"

grep -qF "shuxia ($version)" <<<"$(zcat "$usr/share/doc/shuxia/changelog.gz" | sed -n 1p)" ||
  fail "the change log's newest entry is not $version"
grep -qF "<release version=\"$version\"" "${metainfo[@]}" || fail "the AppStream metadata lacks release $version"
for program in shuxia shuxia-cli; do
  grep -qE " $version\$" <<<"$("$usr/bin/$program" --version)" || fail "$program --version is not $version"
done
echo "check-package: version $version everywhere"

# The unpacked command line on the sample book: its template can only come from usr/share/shuxia.
[[ ! -e $usr/bin/y.dat && -f $usr/share/shuxia/y.dat ]] || fail "y.dat is not in usr/share/shuxia alone"
# The pixel fonts volumes may carry, beside the template.
for px in 12 13 15 16 24 32; do
  [[ -s $usr/share/shuxia/fonts/${px}px.font ]] || fail "the ${px} px font is not in usr/share/shuxia/fonts"
done
[[ ! -e $usr/bin/fonts ]] || fail "fonts beside the programs in usr/bin"
out=$root/out
mkdir "$out"
for size in 默认 200k; do
  "$usr/bin/shuxia-cli" examples/sanzijing.txt --title 三字经 --author 王应麟 --size "$size" --output-dir "$out" \
    >"$root/made" || fail "shuxia-cli from the package failed on the sample book (--size $size)"
  mapfile -t made <"$root/made"
  ((${#made[@]} == 2)) || fail "expected a work directory and one jar, got: ${made[*]}"
  jar=${made[1]}
  case $size in
    默认) [[ $jar == "$out/三字经/szj.jar" ]] || fail "unexpected volume $jar" ;;
    200k) [[ $jar == "$out/三字经1/szj_part_1.jar" ]] || fail "unexpected volume $jar" ;;
  esac
  unzip -tq "$jar" >/dev/null || fail "$jar is not a sound archive"
  entries=$(unzip -Z1 "$jar" | sort)
  expected=$( (unzip -Z1 "$usr/share/shuxia/y.dat"; printf '0\n1\n3\n') | sort -u)
  [[ $entries == "$expected" ]] || fail "$jar holds: $entries"
  grep -q "^MIDlet-Name: 三字经" <<<"$(unzip -p "$jar" META-INF/MANIFEST.MF)" || fail "$jar: the manifest does not name 三字经"
  [[ $(unzip -p "$jar" 1 | wc -c) -gt 2000 ]] || fail "$jar: the part text is too short for the sample book"
done
echo "check-package: the unpacked shuxia-cli made the sample book (one volume, and volumes of 200k)"

# With its own font, from the installed font files.
"$usr/bin/shuxia-cli" examples/sanzijing.txt --title 三字经 --author 王应麟 --font 12,24 --output-dir "$out/font" \
  >"$root/made" 2>"$root/said" || fail "shuxia-cli from the package failed on the sample book with --font 12,24"
jar=$(sed -n 2p "$root/made")
entries=$(unzip -Z1 "$jar")
for entry in 4 4a0 4b0; do
  grep -qx "$entry" <<<"$entries" || fail "$jar has no glyph entry $entry"
done
grep -q ": 字库 12px、24px，缺 0 字 / font 12px, 24px, 0 characters missing$" "$root/said" ||
  fail "shuxia-cli did not report the font: $(cat "$root/said")"
echo "check-package: the unpacked shuxia-cli made the sample book with its own font (12 and 24 px)"

# The installed page, opened from its folder in headless Chromium, makes the sample book into the same volume.
for file in index.html page.css page.js shuxia-worker.js conversion/s2t.conversion.js conversion/STPhrases.table.js \
  fonts/12px.font.js books/shuxia-books-worker.js; do
  [[ -f $usr/share/shuxia/web/$file ]] || fail "the page's $file is not in usr/share/shuxia/web"
done
"$usr/bin/shuxia-cli" examples/sanzijing.txt --title 三字经 --author 王应麟 --output-dir "$root/cli-page" >/dev/null ||
  fail "shuxia-cli from the package failed on the sample book"
node_modules=$(tests/web/node-modules.sh build/web/node)
NODE_PATH=$node_modules node tests/web/check_installed.mjs "$usr/share/shuxia/web" examples/sanzijing.txt 三字经 王应麟 \
  "$root/cli-page/三字经/szj.jar" "$root/page-downloads" || fail "the installed page did not make the sample book"
echo "check-package: the installed page, opened from its folder, made the sample book as shuxia-cli does"

# The unpacked window. It finds y.dat in usr/share/shuxia, so it counts as installed: its volumes go to the
# documents folder, which does not exist yet in this home. Places are in pixels at 96 dpi (twips / 15).
export SHUXIA_HOME=$root/home SHUXIA_WINDOW=$usr/bin/shuxia
mkdir -p "$SHUXIA_HOME"
cp examples/sanzijing.txt "$SHUXIA_HOME/三字经.txt"
# shellcheck disable=SC2016  # the script below expands its variables itself, inside the virtual display
xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" bash -c '
  set -euo pipefail
  cd "$SHUXIA_HOME"
  HOME=$SHUXIA_HOME LANG=zh_CN.UTF-8 QT_QPA_PLATFORM=xcb "$SHUXIA_WINDOW" 三字经.txt >window.log 2>&1 & app=$!
  trap "kill $app 2>/dev/null || true" EXIT
  # The shuxia window titled $1, once it shows (up to 20 s).
  find_window() {
    for _ in $(seq 100); do
      for id in $(xdotool search --onlyvisible --class shuxia 2>/dev/null); do
        [[ $(xdotool getwindowname "$id") == $1 ]] && { echo "$id"; return 0; }
      done
      sleep 0.2
    done
    echo "check-package: no window titled "$1"" >&2
    return 1
  }
  form=$(find_window "书匣 Shuxia *")
  xdotool mousemove --window "$form" 228 43 click 1 sleep 0.3 type --delay 20 Sanzijing    # 书名 (Text1)
  xdotool mousemove --window "$form" 228 90 click 1 sleep 0.3 type --delay 20 Wang          # 作者 (Text2)
  xdotool mousemove --window "$form" 147 277 click 1                                        # 制作 (Command2)
  find_window jar >/dev/null
'  || fail "the unpacked window did not make the sample book: $(cat "$SHUXIA_HOME/window.log" 2>/dev/null)"
window_jar=$SHUXIA_HOME/Documents/书匣/Sanzijing/Sanzijing.jar
[[ -f $window_jar ]] || fail "the window made no $window_jar; the home holds: $(cd "$SHUXIA_HOME" && find . | sort)"
unzip -tq "$window_jar" >/dev/null || fail "$window_jar is not a sound archive"
unzip -p "$window_jar" 1 | cmp -s - <(unzip -p "$out/三字经/szj.jar" 1) ||
  fail "the window's volume holds another text than the command line's"
echo "check-package: the unpacked window, given the sample book, made it into 书匣 in the documents folder"
echo "check-package: $deb is good"
