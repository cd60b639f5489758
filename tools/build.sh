#!/usr/bin/env bash
# Configures and builds into build/ (or $VANTOR_BUILD_DIR); the arguments name the
# targets to build (all when none).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VANTOR_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${VANTOR_BUILD_TYPE:-RelWithDebInfo}"
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
