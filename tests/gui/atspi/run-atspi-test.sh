#!/bin/sh
# Runs atspi_viewer_test.py in a D-Bus session of its own, on Xvfb, with the
# AT-SPI bus started: arguments as the Python script's.
set -eu
here=$(dirname "$0")
exec dbus-run-session -- xvfb-run -a sh -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  sleep 1
  status=0
  /usr/bin/python3 "$0" "$@" || status=$?
  kill "$launcher" 2>/dev/null || true
  exit $status
' "$here/atspi_viewer_test.py" "$@"
