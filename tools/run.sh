#!/usr/bin/env bash
# Installs what is needed, builds and starts Vantor. Without a screen it starts
# the program on a virtual display (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-packages.sh
tools/build.sh vantor
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/app/vantor
else
  echo "No screen found: starting Vantor on a virtual display (Xvfb)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/src/app/vantor
fi
