#!/usr/bin/env bash
# Installs what is missing, builds Shuxia and converts the bundled sample book into jar volumes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
mkdir -p out
build/release/bin/shuxia-cli examples/sanzijing.txt --title 三字经 --author 王应麟 --maker Shuxia --output-dir out
echo "The volumes are in $(pwd)/out; the window is build/release/bin/shuxia."
