#!/usr/bin/env bash
# scripts/test-web.sh [NATIVE_BUILD]
# Builds the page (the `web` preset: the core as WebAssembly with Debian's emscripten, its libraries built from
# Debian's source packages in build/web/deps, its fonts made by our converter built for this machine in
# build/web/host) and runs the browser tests (tests/web/browser_test.mjs) in Debian's headless Chromium, comparing
# the page's downloads with the volumes of shuxia-cli from NATIVE_BUILD (default build/ci, configured and built when
# it holds no shuxia-cli). puppeteer-core comes from npm into build/web/node (tests/web/node-modules.sh); no browser
# is downloaded. Pictures of the page are left in build/web/test/pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build/ci}

scripts/install-deps.sh

cmake --preset web
cmake --build --preset web

if [[ ! -x $native/bin/shuxia-cli ]]; then
  [[ -f $native/CMakeCache.txt ]] || cmake --preset ci
  cmake --build "$native" --target shuxia-cli
fi

node_modules=$(tests/web/node-modules.sh build/web/node)

# The command line beside the template the page embeds and the fonts it carries, so that both make volumes from
# the same y.dat and the same font files.
work=build/web/test
rm -rf "$work"
mkdir -p "$work/cli"
cp "$native/bin/shuxia-cli" build/web/bin/y.dat "$work/cli/"
cp -r build/web/bin/fonts "$work/cli/"

NODE_PATH=$node_modules node tests/web/browser_test.mjs build/web/page "$work/cli" "$work" \
  "$work/pictures"
