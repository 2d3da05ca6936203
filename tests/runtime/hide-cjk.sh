#!/usr/bin/env bash
# tests/runtime/hide-cjk.sh COMMAND [ARGS...]
#
# Runs COMMAND with every folder that holds a Chinese font (as `fc-list :lang=zh file` names them) covered by
# an empty tmpfs, so that a runtime started by it finds no CJK font, as on a handheld whose system has none.
# Run it in a mount namespace of its own (`unshare -m`, as root), so that the folders are covered for COMMAND
# alone. Exits 4 when a folder cannot be covered.
set -uo pipefail
for d in $(fc-list :lang=zh file | sed 's|/[^/]*: *$||' | sort -u); do
  mount -t tmpfs -o ro,size=4k none "$d" || exit 4
done
# The JDK keeps what fontconfig found in the user's ~/.java/fonts, and fontconfig its own caches: both are kept
# apart too, or a runtime started here would leave a list without the CJK fonts to every runtime started after it.
home=$(getent passwd "$(id -u)" | cut -d: -f6)
for d in "$home/.java/fonts" "${XDG_CACHE_HOME:-$home/.cache}/fontconfig"; do
  [ ! -d "$d" ] || mount -t tmpfs -o size=1m none "$d" || exit 4
done
[ -z "$(fc-list :lang=zh file)" ] || exit 4
exec "$@"
