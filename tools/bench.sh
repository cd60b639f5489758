#!/usr/bin/env bash
# Benchmarks Vantor's heavy options side by side with the standard tools.
#
# Builds in release mode (build-bench/), generates the data (seeded, the same every
# run) under a temporary folder that it removes at the end, then runs every case
# and its reference tool in turn: one untimed run of each to warm the page cache,
# then N rounds, alternating which side goes first. Prints the median times, their
# ratio against the goal, Vantor's peak resident memory, and the main window's own
# start-up and folder-opening times (offscreen) and result viewer runs (offscreen,
# and Find in Files once more on Xvfb through the real X11 window).
#
# usage: tools/bench.sh [--rounds N] [--scale S] [--data LIST] [--cases REGEX] [--out FILE]
#   --rounds N     timed rounds per case (default 5)
#   --scale S      data size factor (default 1: 200 MiB text trees, 100,000 names,
#                  1 GiB to copy, a 1 GiB file, 3,000 files of 200 B to 2 MiB,
#                  100,000 files of 0 to 4 KiB, a tree of 100,000 files in
#                  5,000 folders, a tree of 1,000,000 empty files)
#   --data LIST    only these data sets (generate_data --only; default all); the
#                  cases whose data is missing are left out
#   --cases REGEX  only the cases whose name matches (grep -E)
#   --out FILE     also write the table (Markdown) to FILE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=5
scale=1
data_sets=""
case_filter=""
out_file=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --data) data_sets=$2; shift 2 ;;
    --cases) case_filter=$2; shift 2 ;;
    --out) out_file=$2; shift 2 ;;
    *) echo "usage: $0 [--rounds N] [--scale S] [--data LIST] [--cases REGEX] [--out FILE]" >&2; exit 2 ;;
  esac
done

# The reference tools: Debian's rename (File::Rename), GNU time for peak memory,
# and ripgrep, the fast searcher of choice.
need=()
command -v file-rename >/dev/null 2>&1 || need+=(rename)
[ -x /usr/bin/time ] || need+=(time)
command -v rg >/dev/null 2>&1 || need+=(ripgrep)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"
fi
rename_tool=$(command -v file-rename)
rg_tool=$(command -v rg)

build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(generate_data vantor_bench vantor-batch)
if grep -q '^VANTOR_BUILD_GUI:BOOL=ON' "$build/CMakeCache.txt"; then targets+=(gui_bench); fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
gen="$build/bench/generate_data"
bench="$build/bench/vantor_bench"
gui="$build/bench/gui_bench"
batch="$build/src/cli/vantor-batch"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$work/times"
data="$work/data"

echo "Generating data (scale $scale${data_sets:+, $data_sets}) under $work ..." >&2
"$gen" "$data" --scale "$scale" ${data_sets:+--only "$data_sets"}
manifest() { sed -n "s/^$1=//p" "$data"/manifest*.txt | head -n1; }
have() { [ -d "$data/$1" ]; }
word=$(manifest word)
other=$(manifest other)
uword=$(manifest utf8.word)
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

fail() { echo "bench: $*" >&2; exit 1; }
counts_checked=()

# timed NAME SIDE PREPARE COMMAND: runs PREPARE (untimed), syncs, then COMMAND in
# bash; appends the wall time (µs), the peak RSS (KiB) and the CPU time, user and
# system (ms), to the case's files.
timed() {
  local name=$1 side=$2 prepare=$3 command=$4
  [ -z "$prepare" ] || bash -c "$prepare" || fail "$name $side: preparing failed"
  sync
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f "%M %U %S" -o "$work/mem" bash -c "$command" >"$work/last.out" 2>"$work/last.err" \
    || { cat "$work/last.err" >&2; fail "$name $side failed: $command"; }
  end=$(date +%s%N)
  mv "$work/last.out" "$work/times/$name.$side.out"
  echo $(( (end - start) / 1000 )) >>"$work/times/$name.$side"
  tail -n1 "$work/mem" | awk '{print $1}' >>"$work/times/$name.$side.mem"
  tail -n1 "$work/mem" | awk '{printf "%.0f\n", ($2 + $3) * 1000}' >>"$work/times/$name.$side.cpu"
}

# Names of the cases in table order, with what each side runs. A search case
# also says how to count the reference's result (c: the sum of "name:count"
# lines, n: one line per found line), to check that both sides found as much.
cases=()
declare -A vantor_cmd ref_cmd vantor_prep ref_prep ref_name goal count_kind
add_case() {  # name goal ref_name vantor_prep vantor_cmd ref_prep ref_cmd [count_kind]
  if [ -n "$case_filter" ] && ! grep -qE -- "$case_filter" <<<"$1"; then return; fi
  cases+=("$1"); goal[$1]=$2; ref_name[$1]=$3
  vantor_prep[$1]=$4; vantor_cmd[$1]=$5; ref_prep[$1]=$6; ref_cmd[$1]=$7; count_kind[$1]=${8:-}
}
# The searches, each against grep and ripgrep: Find in Files counts lines as
# -c does, Number of Line shows them as -n does. Both sides write their results
# to a file (grep stops at the first match when its output is /dev/null).
search_cases() {  # tree label find_goal_grep numbers_goal_grep
  local tree=$1 label=$2 at="'$data/$1'"
  have "$tree" || return 0
  add_case "Find in Files, $label" "$3" "grep -ciF" "" \
    "cd $at && '$bench' find ." "" "cd $at && grep -ciF -- '$word' *" c
  add_case "Find in Files, $label (ripgrep)" 1.0 "rg -c -i -F" "" \
    "cd $at && '$bench' find ." "" "cd $at && '$rg_tool' -c -i -F -- '$word' *" c
  add_case "Find in Files with line numbers, $label" report "Find in Files" "" \
    "cd $at && '$bench' find-numbered ." "" "cd $at && '$bench' find ."
  add_case "Number of Line, $label" "$4" "grep -niF" "" \
    "cd $at && '$bench' numbers ." "" "cd $at && grep -niF -- '$word' *" n
  add_case "Number of Line, $label (ripgrep)" 1.0 "rg -n -i -F" "" \
    "cd $at && '$bench' numbers ." "" "cd $at && '$rg_tool' -n -i -F -- '$word' *" n
}
search_cases text-crlf "text-crlf (2,000 files, about 100 KiB)" 0.6 1.5
if have text-lf; then
  add_case "Find in Files, text-lf" 1.2 "grep -ciF" "" \
    "cd '$data/text-lf' && '$bench' find ." "" "cd '$data/text-lf' && grep -ciF -- '$word' *" c
  add_case "Number of Line, text-lf" 1.5 "grep -niF" "" \
    "cd '$data/text-lf' && '$bench' numbers ." "" "cd '$data/text-lf' && grep -niF -- '$word' *" n
fi
search_cases mix "mix (200 B to 2 MiB, log-uniform)" 0.6 1.5
search_cases small "small (0 to 4 KiB each)" 1.2 1.5
search_cases big "one 1 GiB file" 1.2 1.5
# Letters beyond ASCII: Vantor on the UTF-8 tree and on the same text in UTF-16,
# grep (which reads no UTF-16) on the UTF-8 tree each time.
if have text-utf8 && have text-utf16; then
add_case "Find in Files, text-utf8" 1.5 "grep -ciF" "" \
  "cd '$data/text-utf8' && '$bench' find . '$uword'" "" \
  "cd '$data/text-utf8' && grep -ciF -- '$uword' *" c
add_case "Number of Line, text-utf8" 1.5 "grep -niF" "" \
  "cd '$data/text-utf8' && '$bench' numbers . '$uword'" "" \
  "cd '$data/text-utf8' && grep -niF -- '$uword' *" n
add_case "Find in Files, text-utf16 (grep: text-utf8)" report "grep -ciF" "" \
  "cd '$data/text-utf16' && '$bench' find . '$uword'" "" \
  "cd '$data/text-utf8' && grep -ciF -- '$uword' *" c
add_case "Number of Line, text-utf16 (grep: text-utf8)" report "grep -niF" "" \
  "cd '$data/text-utf16' && '$bench' numbers . '$uword'" "" \
  "cd '$data/text-utf8' && grep -niF -- '$uword' *" n
fi
# vantor-batch, the whole process started from the shell, writing its lines to a
# file: against ripgrep, and its JSON Lines against its own text.
if have mix; then
  add_case "vantor-batch find, mix (ripgrep)" 1.0 "rg -c -i -F" "" \
    "cd '$data/mix' && '$batch' find --text '$word' ." "" "cd '$data/mix' && '$rg_tool' -c -i -F -- '$word' *" c
  add_case "vantor-batch numbers, mix (ripgrep)" 1.0 "rg -n -i -F" "" \
    "cd '$data/mix' && '$batch' numbers --text '$word' ." "" "cd '$data/mix' && '$rg_tool' -n -i -F -- '$word' *" n
  add_case "vantor-batch find --format json, mix" 1.3 "vantor-batch find" "" \
    "cd '$data/mix' && '$batch' find --format json --text '$word' ." "" \
    "cd '$data/mix' && '$batch' find --text '$word' ."
fi
have text-crlf && add_case "Replace String, text-crlf copy" 1.0 "sed -i" \
  "rm -rf '$work/rv' && cp -r '$data/text-crlf' '$work/rv'" \
  "cd '$work/rv' && '$bench' replace ." \
  "rm -rf '$work/rr' && cp -r '$data/text-crlf' '$work/rr'" \
  "cd '$work/rr' && sed -i 's/$word/$other/g' -- *"
have names && add_case "Open the 100,000-file folder" 1.0 "ls -la" "" \
  "'$bench' open '$data/names'" "" \
  "ls -la '$data/names' > /dev/null"
# 100,000 names are too many for one command line: rename reads them from find.
have names && add_case "Lower-case the 100,000 names" 1.0 "rename y/A-Z/a-z/" \
  "rm -rf '$work/lv' && '$gen' '$work/lv' --scale '$scale' --only names" \
  "'$bench' lower '$work/lv/names'" \
  "rm -rf '$work/lr' && '$gen' '$work/lr' --scale '$scale' --only names" \
  "cd '$work/lr/names' && find . -maxdepth 1 -type f -print0 | '$rename_tool' -0 'y/A-Z/a-z/'"
have copy && add_case "Copy 1 GiB into an empty folder" 1.2 "cp -n" \
  "rm -rf '$work/cv' && mkdir '$work/cv'" \
  "'$bench' copy '$data/copy' '$work/cv'" \
  "rm -rf '$work/cr' && mkdir '$work/cr'" \
  "cd '$data/copy' && cp -n -- * '$work/cr/'"
have big && add_case "Find in Files, one 1 GiB file: memory" mem "grep -ciF" "" \
  "'$bench' findmem '$data/big/big.txt'" "" \
  "grep -ciF -- '$word' '$data/big/big.txt'" c
# Replace String streams the file: its memory stays small whatever the file's size.
have big && add_case "Replace String, one 1 GiB file" mem "sed -i" \
  "rm -rf '$work/bv' && mkdir '$work/bv' && cp '$data/big/big.txt' '$work/bv/'" \
  "'$bench' replace '$work/bv'" \
  "rm -rf '$work/br' && mkdir '$work/br' && cp '$data/big/big.txt' '$work/br/'" \
  "sed -i 's/$word/$other/g' -- '$work/br/big.txt'"

# Folder trees (the Subfolders box on): the walk and the searches over it,
# against ripgrep told to search what Vantor searches (every file but hidden
# ones), and with ignore files against ripgrep as it is.
if have tree; then
  add_case "Find in Files, tree (100,000 files in 5,000 folders)" 1.0 "rg --no-ignore --hidden -c -i -F" "" \
    "'$bench' tree-find '$data/tree'" "" \
    "'$rg_tool' --no-ignore --hidden -c -i -F -- '$word' '$data/tree'" c
  add_case "Number of Line, tree" 1.0 "rg --no-ignore --hidden -n -i -F" "" \
    "'$bench' tree-numbers '$data/tree'" "" \
    "'$rg_tool' --no-ignore --hidden -n -i -F -- '$word' '$data/tree'" n
  add_case "Find in Files, tree with ignore files" 1.0 "rg -c -i -F" "" \
    "'$bench' tree-find-ignore '$data/tree'" "" \
    "'$rg_tool' -c -i -F -- '$word' '$data/tree'" c
  add_case "Find in Files, tree listed first, then searched" 1.0 "rg --no-ignore --hidden -c -i -F" "" \
    "'$bench' tree-find-listed '$data/tree'" "" \
    "'$rg_tool' --no-ignore --hidden -c -i -F -- '$word' '$data/tree'" c
fi
have tree-names && add_case "List the 1,000,000-file tree (10,000 folders)" 1.0 "find -printf" "" \
  "'$bench' tree-open '$data/tree-names'" "" \
  "find '$data/tree-names' -type f -printf '%s %p\n' > '$work/find.out'"
# Patterns (regular expressions, whole words) on the pattern tree, against ripgrep
# with the same pattern (Unicode and case-insensitive, as Vantor's searches are),
# and Replace String with captures against sed -E -i.
if have patterns; then
  pt="'$data/patterns'"
  accented=$(manifest patterns.accented)
  for case_of_pattern in "prefix and class|zebra\\w+" "Latin or accented word|quokka|$accented" \
              "anchored date|\\b\\d{4}-\\d{2}-\\d{2}\\b"; do
    label=${case_of_pattern%%|*} pattern=${case_of_pattern#*|}
    add_case "Find in Files, regular expression, $label" 1.0 "rg -c -i" "" \
      "cd $pt && '$bench' find-regex . '$pattern'" "" "cd $pt && '$rg_tool' -c -i -- '$pattern' *" c
    add_case "Number of Line, regular expression, $label" 1.0 "rg -n -i" "" \
      "cd $pt && '$bench' numbers-regex . '$pattern'" "" "cd $pt && '$rg_tool' -n -i -- '$pattern' *" n
  done
  add_case "Find in Files, whole word" 1.0 "rg -c -i -w -F" "" \
    "cd $pt && '$bench' find-word . zebra" "" "cd $pt && '$rg_tool' -c -i -w -F -- zebra *" c
  add_case "Replace String, regular expression with captures" 1.0 "sed -E -i" \
    "rm -rf '$work/pv' && cp -r '$data/patterns' '$work/pv'" \
    "cd '$work/pv' && '$bench' replace-regex . '(\\d{4})-(\\d{2})-(\\d{2})' '\$3.\$2.\$1'" \
    "rm -rf '$work/pr' && cp -r '$data/patterns' '$work/pr'" \
    "cd '$work/pr' && sed -E -i 's/([0-9]{4})-([0-9]{2})-([0-9]{2})/\\3.\\2.\\1/g' -- *"
fi

# Round 0 warms the page cache and is not counted; later rounds alternate the order.
for round in $(seq 0 "$rounds"); do
  echo "Round $round of $rounds ..." >&2
  for name in "${cases[@]}"; do
    key=$(echo "$name" | tr -c 'A-Za-z0-9\n' '_')
    if [ $((round % 2)) -eq 1 ]; then order="vantor ref"; else order="ref vantor"; fi
    for side in $order; do
      if [ "$side" = vantor ]; then
        timed "$key" vantor "${vantor_prep[$name]}" "${vantor_cmd[$name]}"
      else
        timed "$key" ref "${ref_prep[$name]}" "${ref_cmd[$name]}"
      fi
    done
    if [ "$round" -eq 0 ]; then rm -f "$work/times/$key".*; fi
  done
done

# Checks that both sides did the same work (last round's results).
ran() { printf '%s\n' "${cases[@]}" | grep -qE -- "$1"; }
if ran '^Replace String, text-crlf'; then
  diff -rq "$work/rv" "$work/rr" >/dev/null || fail "Replace String and sed gave different files"
fi
if ran '^Replace String, regular expression'; then
  diff -rq "$work/pv" "$work/pr" >/dev/null || fail "Replace String with captures and sed -E gave different files"
fi
if ran '^Lower-case'; then
  [ "$(ls "$work/lv/names" | grep -c '[A-Z]' || true)" = 0 ] || fail "names left with capitals"
fi
if ran '^Copy'; then
  [ "$(ls "$work/cv" | wc -l)" = "$(ls "$work/cr" | wc -l)" ] || fail "copies differ in number"
fi
# The searches: Vantor's count against the reference's, and both above zero.
for name in "${cases[@]}"; do
  [ -n "${count_kind[$name]}" ] || continue
  key=$(echo "$name" | tr -c 'A-Za-z0-9\n' '_')
  mine=$(sed -n 's/.*\bcount=\([0-9]*\).*/\1/p' "$work/times/$key.vantor.out")
  # vantor-batch: its count line, or for Number of Line one line per found line.
  if [[ $name == vantor-batch* ]]; then
    mine=$(sed -n 's/^\([0-9]*\) lines found$/\1/p' "$work/times/$key.vantor.out" | tail -n1)
    [ -n "$mine" ] || mine=$(wc -l <"$work/times/$key.vantor.out")
  fi
  if [ "${count_kind[$name]}" = c ]; then
    theirs=$(awk -F: '{s += $NF} END {print s + 0}' "$work/times/$key.ref.out")
  else
    theirs=$(wc -l <"$work/times/$key.ref.out")
  fi
  [ -n "$mine" ] && [ "$mine" = "$theirs" ] && [ "$mine" -gt 0 ] \
    || fail "$name: Vantor counted ${mine:-nothing}, ${ref_name[$name]} $theirs"
  counts_checked+=("$name: $mine")
done

median() { sort -n "$1" | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
maximum() { sort -n "$1" | tail -n1; }

gui_lines=()
# The main window's own figures: with every case, not for a chosen few.
if [ -x "$gui" ] && [[ " ${targets[*]} " == *" gui_bench "* ]] && [ -z "$case_filter" ] && have names; then
  echo "Main window ..." >&2
  "$gui" startup >/dev/null   # warm: libraries and fonts into the page cache
  : >"$work/times/startup"
  for _ in $(seq 1 "$rounds"); do
    line=$("$gui" startup "$(date +%s%N)")
    sed -n 's/.*from_launch_ms=\([0-9.]*\).*/\1/p' <<<"$line" >>"$work/times/startup"
  done
  open_line=$("$gui" open "$data/names" "$rounds")
  gui_lines+=("| Start-up to the first shown main window (from launch) | $(median "$work/times/startup") ms | runs: $(paste -sd, "$work/times/startup") |")
  gui_lines+=("| Open the 100,000-file folder in the main window (folder list, file list, summary, one paint) | $(sed -n 's/.* median_ms=\([0-9.]*\).*/\1/p' <<<"$open_line") ms | runs: $(sed -n 's/.*runs_ms=\([0-9.,]*\).*/\1/p' <<<"$open_line"); the change handler alone: $(sed -n 's/.*handler_median_ms=\([0-9.]*\).*/\1/p' <<<"$open_line") ms |")
  # The tree of 1,000,000 files with Subfolders on: read on the worker thread,
  # until the list holds it; the window's peak memory (goal ≤ 200 MB).
  if have tree-names; then
    tree_line=$("$gui" tree-open "$data/tree-names" "$rounds")
    tree_field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$tree_line"; }
    gui_lines+=("| Open the 1,000,000-file tree with Subfolders on in the main window, until the list holds it and is painted | $(tree_field median_ms) ms | $(tree_field items) files; longest event-loop stall $(tree_field longest_stall_median_ms) ms; peak $(tree_field peak_rss_mib) MiB (goal ≤ 200 MB); runs: $(tree_field runs_ms) |")
  fi
  # The result viewer: a million matching lines (at scale 1) through the real
  # window's run; gui_bench times grep beside it in the same rounds.
  viewer_lines=$(awk -v s="$scale" 'BEGIN {n = int(1000000 * s); print (n < 1000) ? 1000 : n}')
  "$gui" viewer-data "$work/viewer-data" "$viewer_lines" >/dev/null
  field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
  for option in find numbers; do
    if [ "$option" = find ]; then label="Find in Files"; ref='grep -iF'; else label="Number of Line"; ref='grep -niF'; fi
    viewer_line=$("$gui" viewer "$work/viewer-data" "$option" "$rounds" | grep '^case=viewer ')
    gui_lines+=("| $label, $viewer_lines matching lines into the result viewer, until every line and the end show | $(field median_ms "$viewer_line") ms | \`$ref\` to a file: $(field grep_median_ms "$viewer_line") ms, ratio $(field ratio "$viewer_line") (goal ≤ 2); first line after $(field first_line_median_ms "$viewer_line") ms; longest event-loop stall $(field longest_stall_median_ms "$viewer_line") ms; peak $(field peak_rss_mib "$viewer_line") MiB; runs: $(field runs_ms "$viewer_line") |")
  done
  # Save Results... of as many lines, in each format (goal: under a second).
  mkdir -p "$work/viewer-save"
  while read -r save_line; do
    gui_lines+=("| Save Results... of $viewer_lines found lines as $(field format "$save_line") (goal < 1 s) | $(field median_ms "$save_line") ms | processor $(field cpu_median_ms "$save_line") ms; the window's thread held $(field copy_median_ms "$save_line") ms (copying the lines); $(field bytes "$save_line") bytes |")
  done < <("$gui" viewer-save "$work/viewer-save" "$viewer_lines" "$rounds" | grep '^case=viewer-save ')
  # The same for Find in Files' lines, whose numbers saving works out from their files.
  while read -r save_line; do
    gui_lines+=("| Save Results... of $viewer_lines Find in Files lines as $(field format "$save_line"), their numbers worked out from their 20 files (goal < 1 s) | $(field median_ms "$save_line") ms | processor $(field cpu_median_ms "$save_line") ms; the window's thread held $(field copy_median_ms "$save_line") ms; $(field bytes "$save_line") bytes |")
  done < <("$gui" viewer-save "$work/viewer-save" "$viewer_lines" "$rounds" found | grep '^case=viewer-save-found ')
  # The same Find in Files through the real window on an X server (Xvfb), where
  # painting reaches a screen: 2,000 files, 1,383,240 matching lines (at scale 1).
  if command -v xvfb-run >/dev/null 2>&1; then
    x11_lines=$(awk -v s="$scale" 'BEGIN {n = int(1383240 * s); print (n < 1000) ? 1000 : n}')
    "$gui" viewer-data "$work/viewer-data-x11" "$x11_lines" 2000 >/dev/null
    viewer_line=$(xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
      "$gui" viewer "$work/viewer-data-x11" find "$rounds" | grep '^case=viewer ')
    gui_lines+=("| Find in Files on X11 (Xvfb), 2,000 files, $x11_lines matching lines into the result viewer, until every line and the end show | $(field median_ms "$viewer_line") ms | \`grep -iF\` to a file: $(field grep_median_ms "$viewer_line") ms, ratio $(field ratio "$viewer_line") (goal ≤ 1.2); CPU $(field cpu_median_ms "$viewer_line") ms against grep's $(field grep_cpu_median_ms "$viewer_line") ms (the X server's painting not counted); first line after $(field first_line_median_ms "$viewer_line") ms; longest event-loop stall $(field longest_stall_median_ms "$viewer_line") ms; peak $(field peak_rss_mib "$viewer_line") MiB; runs: $(field runs_ms "$viewer_line") |")
  fi
fi

# vantor-batch's start-up: from the shell's launch to its first (and only) output
# line on an empty folder, beside /bin/true started the same way (what any
# process costs on this machine). Bash's clock, so no other process is started
# in between.
if [ -z "$case_filter" ] || grep -qE -- "$case_filter" <<<"vantor-batch start-up"; then
  mkdir -p "$work/empty"
  "$batch" find --text x "$work/empty" >/dev/null || true
  : >"$work/times/batch-startup"
  : >"$work/times/true-startup"
  for _ in $(seq 1 $((rounds * 10))); do
    start=$EPOCHREALTIME
    "$batch" find --text x "$work/empty" >/dev/null || true
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN {printf "%.0f\n", (e - s) * 1000000}' >>"$work/times/batch-startup"
    start=$EPOCHREALTIME
    /bin/true
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN {printf "%.0f\n", (e - s) * 1000000}' >>"$work/times/true-startup"
  done
  startup_us=$(median "$work/times/batch-startup")
  true_us=$(median "$work/times/true-startup")
  gui_lines+=("| vantor-batch start-up to its first output line, empty folder (goal ≤ 5 ms) | $(awk -v u="$startup_us" 'BEGIN {printf "%.1f", u / 1000}') ms | $((rounds * 10)) runs; met: $(awk -v u="$startup_us" 'BEGIN {print (u <= 5000) ? "yes" : "no"}'); \`/bin/true\` started the same way: $(awk -v u="$true_us" 'BEGIN {printf "%.1f", u / 1000}') ms |")
fi

load_after=$(cut -d' ' -f1-3 /proc/loadavg)
echo "Counts equal on both sides: ${#counts_checked[@]} search cases." >&2
{
  echo "Machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n1), $(free -g | awk '/^Mem:/ {print $2}') GiB RAM, $(uname -sr); data on $(df -T "$work" | awk 'NR == 2 {print $2}')"
  echo "Load average before / after: $load_before / $load_after. Warm page cache; $rounds rounds, medians; LC_ALL=C.UTF-8."
  echo
  echo "| Case | Vantor | Reference | Ref. time | Ratio | Goal | Met | Vantor peak memory | CPU Vantor / ref. |"
  echo "|---|---|---|---|---|---|---|---|---|"
  for name in "${cases[@]}"; do
    key=$(echo "$name" | tr -c 'A-Za-z0-9\n' '_')
    v=$(median "$work/times/$key.vantor")
    r=$(median "$work/times/$key.ref")
    mem=$(maximum "$work/times/$key.vantor.mem")
    ratio=$(awk -v v="$v" -v r="$r" 'BEGIN {printf "%.2f", v / r}')
    if [ "${goal[$name]}" = mem ]; then
      g="≤ 32 MiB"; met=$(awk -v m="$mem" 'BEGIN {print (m <= 32768) ? "yes" : "no"}')
    elif [ "${goal[$name]}" = report ]; then
      g="report"; met="–"
    else
      g="≤ ${goal[$name]}"; met=$(awk -v x="$ratio" -v y="${goal[$name]}" 'BEGIN {print (x <= y) ? "yes" : "no"}')
    fi
    printf '| %s | %.0f ms | %s | %.0f ms | %s | %s | %s | %.1f MiB | %s / %s ms |\n' "$name" \
      "$(awk -v v="$v" 'BEGIN {print v / 1000}')" "\`${ref_name[$name]}\`" "$(awk -v r="$r" 'BEGIN {print r / 1000}')" \
      "$ratio" "$g" "$met" "$(awk -v m="$mem" 'BEGIN {print m / 1024}')" \
      "$(median "$work/times/$key.vantor.cpu")" "$(median "$work/times/$key.ref.cpu")"
  done
  if [ ${#gui_lines[@]} -gt 0 ]; then
    echo
    echo "| Main window (offscreen unless it says X11), vantor-batch start-up | Median | |"
    echo "|---|---|---|"
    printf '%s\n' "${gui_lines[@]}"
  fi
} | tee "$work/table.md"
[ -z "$out_file" ] || cp "$work/table.md" "$out_file"
