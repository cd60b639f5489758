#!/usr/bin/env bash
# Renders the committed hicolor PNGs from org.brenta.Vantor.svg. Run after editing
# the drawing (needs rsvg-convert from librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  dir="hicolor/${size}x${size}/apps"
  mkdir -p "$dir"
  rsvg-convert -w "$size" -h "$size" org.brenta.Vantor.svg -o "$dir/org.brenta.Vantor.png"
done
