#!/usr/bin/env bash
# Takes the README's picture of the window: starts the program on a virtual X display (Xvfb, 96 dpi) with a
# small window manager for the title bar, and writes the window, frame included, to docs/form1.png.
# Needs: xvfb, xauth, openbox, x11-apps (xwd), x11-utils (xwininfo), imagemagick, and a CJK font
# (fonts-wqy-microhei). Usage: scripts/screenshot-window.sh [build directory] [output png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
out=${2:-docs/form1.png}
program="$build/bin/shuxia"
[[ -x $program ]] || { echo "screenshot-window: no $program; build first" >&2; exit 1; }
for tool in xvfb-run openbox xwd xwininfo; do
  command -v "$tool" >/dev/null || { echo "screenshot-window: $tool is missing" >&2; exit 1; }
done
# /usr/bin/convert is ImageMagick's; another convert may come first on PATH.
convert=/usr/bin/convert
[[ -x $convert ]] || convert=$(command -v convert-im6.q16 || command -v magick)
mkdir -p "$(dirname "$out")"

export SHUXIA_PROGRAM=$program SHUXIA_OUT=$out SHUXIA_CONVERT=$convert
xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" bash -c '
  set -euo pipefail
  openbox >/dev/null 2>&1 & wm=$!
  sleep 1
  QT_QPA_PLATFORM=xcb "$SHUXIA_PROGRAM" & app=$!
  window=""
  for _ in $(seq 50); do
    window=$(xwininfo -root -tree | awk "/\"shuxia\"\\)/ && /[0-9]+x[0-9]+/ && !found {print \$1; found = 1}")
    [[ -n $window ]] && break
    sleep 0.2
  done
  [[ -n $window ]] || { echo "screenshot-window: the window did not appear" >&2; kill $app $wm; exit 1; }
  sleep 1
  # The window manager has put the window into its frame: climb to the frame, the child of the root.
  root=$(xwininfo -root | awk "/Window id:/ {print \$4}")
  frame=$window
  while :; do
    parent=$(xwininfo -children -id "$frame" | awk "/Parent window id:/ {print \$4}")
    [[ $parent == "$root" || -z $parent ]] && break
    frame=$parent
  done
  xwd -silent -id "$frame" | "$SHUXIA_CONVERT" xwd:- "png:$SHUXIA_OUT"
  kill $app $wm
'
echo "screenshot-window: wrote $out"
