#!/usr/bin/env bash
# Writes the desktop's icon sizes (hicolor/NxN.png) from shuxia.svg. The 32 x 32 size is the pixel drawing
# shuxia.png itself. The PNGs are kept in the repository, so the build needs no SVG renderer; run this after
# editing the SVG. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --output "hicolor/${size}x${size}.png" shuxia.svg
done
cp shuxia.png hicolor/32x32.png
