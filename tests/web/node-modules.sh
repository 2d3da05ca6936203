#!/usr/bin/env bash
# Installs what the browser tests need from npm (puppeteer-core, which drives Debian's Chromium; no browser is
# downloaded) into DIR/node_modules, at the versions package-lock.json beside this script fixes, unless they are
# there already. Prints DIR/node_modules, for NODE_PATH. Usage: tests/web/node-modules.sh DIR
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
dir=$(cd "$1" && pwd)
if ! cmp -s "$here/package-lock.json" "$dir/package-lock.json" || [[ ! -d $dir/node_modules/puppeteer-core ]]; then
  command -v npm >/dev/null || "$here/../../scripts/install-deps.sh" npm >&2
  rm -rf "$dir/node_modules"
  cp "$here/package.json" "$here/package-lock.json" "$dir/"
  (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >&2)
fi
echo "$dir/node_modules"
