#!/usr/bin/env bash
# One short fuzz run for CTest: copies the seed corpus into the build tree (so the
# run never adds files to the repository), fuzzes for a few seconds and fails on
# any finding.
# Usage: run-short.sh FUZZER SEED_DIR WORK_DIR SECONDS MAX_LEN
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4 max_len=$5
rm -rf "$work"
mkdir -p "$work/corpus" "$work/findings"
cp "$seeds"/* "$work/corpus/"
dict="$(dirname "$0")/dict/$(basename "$fuzzer").dict"
args=(-max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=2048
      -print_final_stats=1 -artifact_prefix="$work/findings/")
[ -f "$dict" ] && args+=(-dict="$dict")
# The targets write a file per input; on tmpfs the syncs of the settings write cost nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
cd "$work"
"$fuzzer" "${args[@]}" "$work/corpus"
