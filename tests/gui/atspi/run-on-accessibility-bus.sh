#!/bin/sh
# Runs a program (with its arguments) on Xvfb in a D-Bus session of its own,
# with the AT-SPI bus started and Qt's accessibility on, so that what the
# widgets tell assistive tools is sent.
set -eu
exec dbus-run-session -- xvfb-run -a sh -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  sleep 1
  status=0
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" || status=$?
  kill "$launcher" 2>/dev/null || true
  exit $status
' sh "$@"
