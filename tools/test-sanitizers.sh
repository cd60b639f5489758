#!/usr/bin/env bash
# Builds Vantor with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# (the "asan" preset, folder build-asan) and runs the whole test suite under them.
# With "tsan" as the first argument it uses ThreadSanitizer instead (the "tsan"
# preset, folder build-tsan), which watches the batch run's worker thread.
# Any finding aborts the test that made it, so a clean run means no finding.
# Extra arguments go to ctest (for example -R core.).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=asan
if [[ "${1:-}" == "tsan" || "${1:-}" == "asan" ]]; then
  preset=$1
  shift
fi
tools/install-packages.sh
tools/generate-locales.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)" "$@"
