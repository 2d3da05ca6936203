#!/usr/bin/env bash
# Builds the release preset and the page (the web preset) and makes the Debian package shuxia_VERSION_amd64.deb
# with CPack; dpkg-shlibdeps finds the libraries it depends on. The build's messages go to standard error;
# standard output gets one line, the package's path. Install it with `apt install ./shuxia_VERSION_amd64.deb`;
# check it with scripts/check-package.sh. Usage: scripts/package.sh [PRESET]   (PRESET: release, or ci to reuse that build)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
exec 3>&1 1>&2

# dpkg-shlibdeps comes with dpkg-dev.
scripts/install-deps.sh dpkg-dev

# Dates written into the package (the man pages') come from the last commit, so a rebuild gives the same files.
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
  export SOURCE_DATE_EPOCH
fi

# The page goes into the package too (share/shuxia/web): built with the web preset, whose first build fetches and
# builds its libraries.
cmake --preset web
cmake --build --preset web
cmake --preset "$preset" -DSHUXIA_WEB_PAGE="$(pwd)/build/web/page"
cmake --build --preset "$preset"

build=$(pwd)/build/$preset
out=$build/package
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out"
debs=("$out"/shuxia_*_*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
  echo "package: expected one shuxia_*.deb in $out, found: ${debs[*]}" >&2
  exit 1
fi
echo "${debs[0]}" >&3
