#!/usr/bin/env bash
# Checks a Shuxia package as CI does: lintian finds no errors; the launcher, the AppStream metadata and the man
# pages pass their validators; every file that carries the version agrees with the package; and the programs,
# unpacked with dpkg-deb -x into a temporary root, work from there: shuxia-cli finds the template in the
# installed data folder and makes the sample book into volumes that hold it. Prints what it checked; exits 1 at
# the first fault. Usage: scripts/check-package.sh shuxia_VERSION_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -eq 1 && -f $1 ]] || { echo "usage: $0 shuxia_VERSION_amd64.deb" >&2; exit 2; }
deb=$(realpath "$1")
scripts/install-deps.sh lintian desktop-file-utils appstream unzip >/dev/null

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

zcat "$usr/share/doc/shuxia/changelog.gz" | head -n 1 | grep -qF "shuxia ($version)" ||
  fail "the change log's newest entry is not $version"
grep -qF "<release version=\"$version\"" "${metainfo[@]}" || fail "the AppStream metadata lacks release $version"
for program in shuxia shuxia-cli; do
  "$usr/bin/$program" --version | grep -qE " $version\$" || fail "$program --version is not $version"
done
echo "check-package: version $version everywhere"

# The unpacked command line on the sample book: its template can only come from usr/share/shuxia.
[[ ! -e $usr/bin/y.dat && -f $usr/share/shuxia/y.dat ]] || fail "y.dat is not in usr/share/shuxia alone"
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
  expected=$( (unzip -Z1 "$usr/share/shuxia/y.dat"; printf '0\n1\n') | sort -u)
  [[ $entries == "$expected" ]] || fail "$jar holds: $entries"
  unzip -p "$jar" META-INF/MANIFEST.MF | grep -q "^MIDlet-Name: 三字经" || fail "$jar: the manifest does not name 三字经"
  [[ $(unzip -p "$jar" 1 | wc -c) -gt 2000 ]] || fail "$jar: the part text is too short for the sample book"
done
echo "check-package: the unpacked shuxia-cli made the sample book (one volume, and volumes of 200k)"
echo "check-package: $deb is good"
