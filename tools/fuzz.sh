#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz (or $VANTOR_FUZZ_BUILD_DIR)
# and runs each for a bounded time: FUZZ_SECONDS (default 60) per target. Pass
# target names to run only those. Each target starts from its seeds in
# fuzz/corpus/<target> plus what earlier runs found (kept in the build folder, so
# the repository's seeds stay small); findings are written to
# <build>/fuzz-findings/<target>/. Prints one summary line per target and fails
# when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
root_dir=$(pwd)
build_dir="${VANTOR_FUZZ_BUILD_DIR:-build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"

tools/install-packages.sh
# The same configuration as the fuzz stage of tools/test.sh, which shares the folder.
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DVANTOR_BUILD_FUZZERS=ON -DVANTOR_BUILD_GUI=OFF
cmake --build "$build_dir" -j "$(nproc)" --target vantor_fuzzers

# The targets write a file per input; on tmpfs the syncs of the settings write cost nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

mapfile -t table < <(grep -E '^[a-z]' fuzz/targets.txt)
wanted=("$@")
summary=()
total_runs=0
total_findings=0
for line in "${table[@]}"; do
  read -r target max_len <<<"$line"
  if [ "${#wanted[@]}" -gt 0 ] && [[ ! " ${wanted[*]} " == *" $target "* ]]; then
    continue
  fi
  corpus="$root_dir/$build_dir/fuzz-corpus/$target"
  findings="$root_dir/$build_dir/fuzz-findings/$target"
  log="$root_dir/$build_dir/fuzz-logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  cp -n fuzz/corpus/"$target"/* "$corpus"/
  before=$(find "$findings" -type f | wc -l)
  args=(-max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=2048
        -print_final_stats=1 -artifact_prefix="$findings/")
  [ -f "fuzz/dict/$target.dict" ] && args+=(-dict="$root_dir/fuzz/dict/$target.dict")
  echo "== $target: $seconds s, max_len $max_len"
  set +e
  (cd "$root_dir/$build_dir" && "fuzz/$target" "${args[@]}" "$corpus") >"$log" 2>&1
  status=$?
  set -e
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1 || true)
  runs=${runs:-0}
  after=$(find "$findings" -type f | wc -l)
  found=$((after - before))
  [ "$status" -ne 0 ] && [ "$found" -eq 0 ] && found=1   # ended abnormally without an artifact
  total_runs=$((total_runs + runs))
  total_findings=$((total_findings + found))
  summary+=("$(printf '%-22s %10s executions in %4s s, corpus %4s files, %s finding(s)%s' \
    "$target" "$runs" "$seconds" "$(find "$corpus" -type f | wc -l)" "$found" \
    "$([ "$found" -gt 0 ] && echo " -> $findings, log $log")")")
  echo "${summary[-1]}"
done

echo
echo "Fuzzing summary (${seconds} s per target):"
printf '%s\n' "${summary[@]}"
echo "total: $total_runs executions, $total_findings finding(s)"
[ "$total_findings" -eq 0 ]
