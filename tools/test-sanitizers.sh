#!/usr/bin/env bash
# Builds Vantor with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
# (the "asan" preset, folder build-asan) and runs the whole test suite under them.
# Any finding aborts the test that made it, so a clean run means no finding.
# Extra arguments go to ctest (for example -R core.).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-packages.sh
cmake --preset asan
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)" "$@"
