#!/usr/bin/env bash
# Installs what is needed, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-packages.sh
tools/generate-locales.sh
tools/build.sh
cd build
# One test more than there are processors: many tests wait (on timers, Xvfb, child
# processes) for part of their time, so that the processors stay busy.
ctest --output-on-failure -j "$(($(nproc) + 1))"

# Second stage: the fuzz targets (clang, in build-fuzz), each run for a few seconds
# on its seed corpus, so that they keep building and keep finding nothing.
# tools/fuzz.sh runs them for longer.
cd ..
# -O1 with line tables only: the sanitizers' reports still name file and line, and
# the build takes far less time than with full debug information.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVANTOR_BUILD_FUZZERS=ON -DVANTOR_BUILD_GUI=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only"
cmake --build build-fuzz -j "$(nproc)" --target vantor_fuzzers
cd build-fuzz
ctest --output-on-failure -R '^fuzz\.'

# Third stage: the core, its tests and vantor-batch.exe built for Windows
# (mingw-w64, in build-windows) and the tests run under Wine, headless, in a
# private Wine prefix and home folder; then the release zip. See docs/windows.md.
cd ..
VANTOR_JOBS="$(nproc)" tools/build-windows.sh --test --package
