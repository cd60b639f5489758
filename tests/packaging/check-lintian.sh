#!/usr/bin/env bash
# Builds the Debian package from the build folder's programs (cpack) into a scratch
# folder and runs lintian on it: any error or warning fails the test. Exits 77
# (CTest's "skipped") when lintian is not installed.
# Usage: check-lintian.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build_dir="$1"
scratch="$2"
if ! command -v lintian >/dev/null 2>&1; then
  echo "SKIPPED: lintian is not installed (apt-get install lintian)"
  exit 77
fi
rm -rf "$scratch"
mkdir -p "$scratch"
(cd "$build_dir" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
debs=("$scratch"/vantor_*.deb)
[ -f "${debs[0]}" ] || { echo "no package was made"; cat "$scratch/cpack.log"; exit 1; }
set +e
output=$(lintian --tag-display-limit 0 --fail-on error,warning "${debs[0]}" 2>&1)
status=$?
set -e
# Root is warned about by lintian itself; that line is not about the package.
printf '%s\n' "$output" | grep -v "running with root privileges" || true
exit "$status"
