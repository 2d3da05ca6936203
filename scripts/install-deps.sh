#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Shuxia need, and any further packages
# named as arguments (the package scripts name theirs). Idempotent: it asks apt only for what is missing, and
# updates the package lists only then. Usage: scripts/install-deps.sh [PACKAGE...]
set -euo pipefail

packages=(
  # toolchain; help2man makes the man pages from the programs' --help
  g++ cmake ninja-build pkg-config help2man
  # core libraries (libxml2: the documents of EPUB and HTML books)
  libicu-dev libzip-dev libdeflate-dev libopencc-dev zlib1g-dev libxml2-dev
  # front ends; Qt's own translations, so that its dialogs speak the user's language
  libcli11-dev qt6-base-dev libqt6gui6 qt6-translations-l10n
  # the reader: compiler, a JDK for its tests and bytecode checks, JUnit, the shrinker, the deflater of its template
  ecj openjdk-17-jdk-headless junit4 proguard zopfli
  # tests
  libgtest-dev zip unzip xvfb xauth
  # real Chinese text: tests/data/books/make.sh and bench/detect.sh make their samples from it
  fortunes-zh opencc
  # EPUB books of the formats tests by two producers, and their validator (tests/formats/make_books.sh)
  pandoc dbtoepub epubcheck
  # the reader on J2ME runtimes: a private X display, keys, screen pictures and their comparison
  xdotool x11-utils x11-apps imagemagick bc python3-xlib
  # a font that shows Chinese in the window
  fonts-wqy-microhei
  # the pixel fonts volumes carry: our converter reads Debian's fonts with FreeType (WenQuanYi Bitmap Song, GNU
  # Unifont, and the window's WenQuanYi Micro Hei for the larger sizes)
  libfreetype-dev xfonts-wqy xfonts-unifont
  # sanitizers and fuzzing
  clang libclang-rt-14-dev
  # the page: emscripten (acorn for its optimised links), ICU's tools to cut ICU's data, dpkg-dev to unpack the
  # libraries' source packages, OpenCC's data and opencc_dict for its conversion tables; headless Chromium and
  # node for the browser tests (scripts/test-web.sh)
  emscripten node-acorn icu-devtools dpkg-dev libopencc-data opencc chromium nodejs
  # asked for by the caller
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages are present"
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "install-deps: missing packages: ${missing[*]}" >&2
  echo "install-deps: run this script as root (or install them with apt-get)" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"

# xfonts-wqy turns its bitmaps on for every program that asks fontconfig for a Chinese font, which changes how
# the desktop (the window, browsers, Java) draws Chinese. The build only reads the files: a fresh install is
# turned off again (the package keeps it so on upgrades), as its own question would let an administrator do.
if [[ " ${missing[*]} " == *" xfonts-wqy "* && -L /etc/fonts/conf.d/85-xfonts-wqy-1.conf ]]; then
  rm -f /etc/fonts/conf.d/85-xfonts-wqy-1.conf
  echo 'xfonts-wqy xfonts-wqy/enable_wqy boolean false' | debconf-set-selections
  fc-cache -s >/dev/null 2>&1 || true
fi
