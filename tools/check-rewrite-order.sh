#!/usr/bin/env bash
# Shows, with strace, that Replace String never renames a new content over a file
# before that content is on the disk: every rename of a ".vantor-rewrite-" file
# must come after an fsync of its descriptor has returned 0. Also prints how the
# flushes overlapped (how many were going on at once at most).
#
# usage: tools/check-rewrite-order.sh [--scale S] [--word W]
#   --scale S   size of the text tree (generate_data --scale, default 0.25: 500 files)
#   --word W    the text to replace (default: a word found in nearly every file)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scale=0.25
word=""
while [ $# -gt 0 ]; do
  case "$1" in
    --scale) scale=$2; shift 2 ;;
    --word) word=$2; shift 2 ;;
    *) echo "usage: $0 [--scale S] [--word W]" >&2; exit 2 ;;
  esac
done

if ! command -v strace >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends strace
fi

build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target generate_data vantor_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.state"
mkdir -p "$HOME"
"$build/bench/generate_data" "$work/data" --scale "$scale" --only text >/dev/null
tree="$work/data/text-crlf"
if [ -z "$word" ]; then
  # The first word of the first file that is at least five letters long: the
  # generator's words recur in nearly every file.
  for first in "$tree"/*; do break; done
  word=$( (tr -s ' \r\n' '\n\n\n' < "$first" | grep -m1 -E '^[a-z]{5,}$') || true)
fi
files=$(find "$tree" -type f | wc -l)
holding=$(grep -l -F -- "$word" "$tree"/* | wc -l)

(cd "$tree" && strace -f -qq -e trace=openat,fsync,renameat,renameat2,close -o "$work/trace" \
  "$build/bench/vantor_bench" replace . "$word" Xenolith >/dev/null)

# strace -f splits a call that another thread interrupts into "<unfinished ...>"
# and "<... resumed>"; what counts is where it returned.
awk -v files="$files" -v holding="$holding" '
  function synced(fd) { if (fd in temp) durable[temp[fd]] = 1 }
  {
    pid = $1; $1 = ""; line = substr($0, 2)
    if (match(line, /^openat\([0-9]+, "\.vantor-rewrite-[0-9]+"/)) {
      name = line; sub(/^openat\([0-9]+, "/, "", name); sub(/".*/, "", name)
      if (line ~ /unfinished/) { opening[pid] = name; next }
      fd = line; sub(/.*= /, "", fd); temp[fd + 0] = name; next
    }
    if (line ~ /^<\.\.\. openat resumed>/ && (pid in opening)) {
      fd = line; sub(/.*= /, "", fd); temp[fd + 0] = opening[pid]; delete opening[pid]; next
    }
    if (match(line, /^fsync\([0-9]+/)) {
      fd = substr(line, 7) + 0
      if (line ~ /unfinished/) { flushing[pid] = fd; now++; if (now > most) most = now; next }
      if (line ~ /= 0$/) synced(fd)
      next
    }
    if (line ~ /^<\.\.\. fsync resumed>/ && (pid in flushing)) {
      now--
      if (line ~ /= 0$/) synced(flushing[pid])
      delete flushing[pid]; next
    }
    if (match(line, /^renameat2?\([0-9]+, "\.vantor-rewrite-[0-9]+"/)) {
      name = line; sub(/^renameat2?\([0-9]+, "/, "", name); sub(/".*/, "", name)
      renames++
      if (!(name in durable)) { early++; print "renamed before its content was durable: " name }
    }
  }
  END {
    printf "%d files, %d holding the text: %d new contents renamed over their files, %d of them before their fsync returned; at most %d flushes at once\n", files, holding, renames, early, most + (most == 0)
    if (renames != holding || early > 0) exit 1
  }' "$work/trace"
