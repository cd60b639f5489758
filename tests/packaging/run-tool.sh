#!/usr/bin/env bash
# Runs a validator on a file; exits 77 (CTest's "skipped") when the validator is not
# installed, so a machine without the desktop tools still passes the other tests.
# With --silent, any output (desktop-file-validate's hints, for example a missing
# main menu category) counts as a failure too.
# Usage: run-tool.sh [--silent] PACKAGE TOOL [ARGS...]
set -u
silent=0
if [ "${1:-}" = "--silent" ]; then
  silent=1
  shift
fi
package="$1"
tool="$2"
shift 2
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "SKIPPED: $tool is not installed (apt-get install $package)"
  exit 77
fi
if [ "$silent" -eq 0 ]; then
  exec "$tool" "$@"
fi
output=$("$tool" "$@" 2>&1)
status=$?
if [ -n "$output" ]; then
  printf '%s\n' "$output"
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
