#!/usr/bin/env bash
# The benchmark on tiny data: every subcommand runs once and its result is
# checked against the generator's manifest and the standard tools.
# usage: smoke_test.sh GENERATE_DATA VANTOR_BENCH [GUI_BENCH]
set -euo pipefail
generate=$1
bench=$2
gui=${3:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The value of key=value in the output line of a run.
field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"; }
manifest() { sed -n "s/^$1=//p" "$work/data/manifest.txt"; }

"$generate" "$work/data" --scale 0.001
word=$(manifest word)
other=$(manifest other)
[ "$(manifest text.files)" -ge 2 ] || fail "no text files generated"
[ "$(manifest text.word_lines)" -ge 1 ] || fail "no line holds the word; the checks below would prove nothing"

# The same data again for the same seed.
"$generate" "$work/again" --scale 0.001 --only text
cmp -s "$work/data/text-crlf/doc0001.txt" "$work/again/text-crlf/doc0001.txt" || fail "data differs between runs"
rm -rf "$work/again"

# Find in Files and Number of Line over a tree against grep, and against the
# manifest's counts under the key prefix given.
check_searches() {
  local tree=$1 keys=$2 out grep_count
  out=$("$bench" find "$work/data/$tree")
  grep_count=$(cd "$work/data/$tree" && grep -ciF -- "$word" * | awk -F: '{s += $NF} END {print s}')
  [ "$(field count "$out")" = "$grep_count" ] || fail "find $tree: $out, grep counts $grep_count"
  [ "$(field count "$out")" = "$(manifest $keys.word_lines)" ] || fail "find $tree: $out, manifest says $(manifest $keys.word_lines)"
  [ "$(field items "$out")" = "$(manifest $keys.files)" ] || fail "find $tree visited $(field items "$out") files"

  out=$("$bench" numbers "$work/data/$tree")
  grep_count=$(cd "$work/data/$tree" && grep -niF -- "$word" * | wc -l)
  [ "$(field count "$out")" = "$grep_count" ] || fail "numbers $tree: $out, grep -n gives $grep_count lines"
}

# Both line-end styles.
for tree in text-crlf text-lf; do
  check_searches "$tree" text
done

# The mixes: sizes from 200 B to 2 MiB with CR LF, LF or both, and many small
# files (some empty); the same bytes again for the same seed.
"$generate" "$work/again" --scale 0.001 --only mix,small
diff -r "$work/data/mix" "$work/again/mix" >/dev/null || fail "mix differs between runs"
diff -r "$work/data/small" "$work/again/small" >/dev/null || fail "small differs between runs"
rm -rf "$work/again"
for tree in mix small; do
  [ "$(manifest $tree.word_lines)" -ge 1 ] || fail "no line of $tree holds the word"
  check_searches "$tree" "$tree"
done
[ -n "$(find "$work/data/small" -empty -name '*.txt' -print -quit)" ] || fail "no empty file among the small ones"

# The UTF-8 tree (letters beyond ASCII, the word among them) against grep in a
# UTF-8 locale; the UTF-16 tree holds the same text, so it must give the same.
uword=$(manifest utf8.word)
[ "$(manifest utf16.word)" = "$uword" ] || fail "the UTF-8 and UTF-16 trees name different words"
[ "$(manifest utf8.word_lines)" -ge 1 ] || fail "no line of text-utf8 holds the word"
utf8_count=$(cd "$work/data/text-utf8" && LC_ALL=C.UTF-8 grep -ciF -- "$uword" * | awk -F: '{s += $NF} END {print s}')
[ "$utf8_count" = "$(manifest utf8.word_lines)" ] || fail "grep counts $utf8_count lines in text-utf8, manifest says $(manifest utf8.word_lines)"
iconv -f UTF-16 -t UTF-8 "$work/data/text-utf16/doc0001.txt" | cmp -s - "$work/data/text-utf8/doc0001.txt" \
  || fail "text-utf16 does not hold the text of text-utf8"
for tree in text-utf8 text-utf16; do
  out=$("$bench" find "$work/data/$tree" "$uword")
  [ "$(field count "$out")" = "$utf8_count" ] || fail "find $tree: $out, grep counts $utf8_count"
  [ "$(field items "$out")" = "$(manifest utf8.files)" ] || fail "find $tree visited $(field items "$out") files"
  out=$("$bench" numbers "$work/data/$tree" "$uword")
  [ "$(field count "$out")" = "$utf8_count" ] || fail "numbers $tree: $out, grep counts $utf8_count lines"
done
# Upper case in the key finds the same lines.
out=$("$bench" find "$work/data/text-utf8" "$(LC_ALL=C.UTF-8 sed 's/.*/\U&/' <<<"$uword")")
[ "$(field count "$out")" = "$utf8_count" ] || fail "find with the word in capitals: $out"

# Replace String gives the same bytes as sed on a CR LF tree.
cp -r "$work/data/text-crlf" "$work/vantor-replace"
cp -r "$work/data/text-crlf" "$work/sed-replace"
out=$("$bench" replace "$work/vantor-replace")
(cd "$work/sed-replace" && sed -i "s/$word/$other/g" -- *)
diff -rq "$work/vantor-replace" "$work/sed-replace" >/dev/null || fail "replace differs from sed"
with_word=$(cd "$work/data/text-crlf" && grep -lF -- "$word" * | wc -l)
[ "$(field count "$out")" = "$with_word" ] || fail "replace rewrote $(field count "$out") files, $with_word hold the word"
! grep -rqF -- "$word" "$work/vantor-replace" || fail "the word is left after replace"

# Opening the names folder: count and summary line.
names=$(manifest names.files)
out=$("$bench" open "$work/data/names")
[ "$(field items "$out")" = "$names" ] || fail "open: $out, expected $names names"
grep -qF "summary=\"$names files  (0 KB)\"" <<<"$out" || fail "open: summary in $out"

# File Names LowerCase: every name lowered, none lost.
expected=$(ls "$work/data/names" | tr 'A-Z' 'a-z' | LC_ALL=C sort)
out=$("$bench" lower "$work/data/names")
[ "$(ls "$work/data/names" | LC_ALL=C sort)" = "$expected" ] || fail "lower: names differ from the lowered originals"

# Copy into an empty folder, then again: nothing is copied twice.
mkdir "$work/copied"
out=$("$bench" copy "$work/data/copy" "$work/copied")
[ "$(field count "$out")" = "$(manifest copy.files)" ] || fail "copy: $out"
for f in "$work/data/copy"/*; do
  cmp -s "$f" "$work/copied/$(basename "$f")" || fail "copy: $(basename "$f") differs"
done
out=$("$bench" copy "$work/data/copy" "$work/copied")
[ "$(field count "$out")" = 0 ] || fail "second copy: $out"

# Find in Files over the one big file, with its peak memory.
out=$("$bench" findmem "$work/data/big/big.txt")
[ "$(field count "$out")" = "$(manifest big.word_lines)" ] || fail "findmem: $out, manifest says $(manifest big.word_lines)"
[ "$(field peak_kib "$out")" -gt 0 ] || fail "findmem: no peak memory in $out"

# Bad input: a missing folder is an error, not a crash or a silent success.
if "$bench" find "$work/no-such-folder" 2>/dev/null; then fail "find on a missing folder succeeded"; fi

if [ -n "$gui" ]; then
  out=$("$gui" startup "$(date +%s%N)")
  [ -n "$(field from_launch_ms "$out")" ] || fail "gui startup: $out"
  out=$("$gui" open "$work/data/names" 2)
  [ "$(field items "$out")" = "$names" ] || fail "gui open: $out"
  [ -n "$(field median_ms "$out")" ] || fail "gui open: $out"
fi
# The folder trees: the walk lists every file, the searches over it find what
# grep -r finds, and with ignore files what the .ignore file leaves in.
out=$("$bench" tree-open "$work/data/tree-names")
[ "$(field items "$out")" = "$(manifest tree-names.files)" ] || fail "tree-open: $out, manifest says $(manifest tree-names.files)"
[ "$(find "$work/data/tree-names" -type f | wc -l)" = "$(manifest tree-names.files)" ] || fail "find sees another number of files"
if [ -n "$gui" ]; then
  out=$("$gui" tree-open "$work/data/tree-names" 2)
  [ "$(field items "$out")" = "$(manifest tree-names.files)" ] || fail "gui tree-open: $out, manifest says $(manifest tree-names.files)"
  [ -n "$(field peak_rss_mib "$out")" ] || fail "gui tree-open: $out"
fi
out=$("$bench" tree-find "$work/data/tree")
grep_count=$(grep -rciF -- "$word" "$work/data/tree" | awk -F: '{s += $NF} END {print s}')
[ "$(field count "$out")" = "$grep_count" ] || fail "tree-find: $out, grep -r counts $grep_count"
[ "$(field count "$out")" = "$(manifest tree.word_lines)" ] || fail "tree-find: $out, manifest says $(manifest tree.word_lines)"
[ "$(field items "$out")" = "$(manifest tree.files)" ] || fail "tree-find visited $(field items "$out") files"
out=$("$bench" tree-find-listed "$work/data/tree")
[ "$(field count "$out")" = "$grep_count" ] || fail "tree-find-listed: $out, grep -r counts $grep_count"
[ "$(field items "$out")" = "$(manifest tree.files)" ] || fail "tree-find-listed visited $(field items "$out") files"
out=$("$bench" tree-walk "$work/data/tree")
[ "$(field items "$out")" = "$(manifest tree.files)" ] || fail "tree-walk: $out, manifest says $(manifest tree.files)"
out=$("$bench" tree-numbers "$work/data/tree")
grep_count=$(grep -rniF -- "$word" "$work/data/tree" | wc -l)
[ "$(field count "$out")" = "$grep_count" ] || fail "tree-numbers: $out, grep -rn gives $grep_count lines"
out=$("$bench" tree-find-ignore "$work/data/tree")
[ "$(field count "$out")" = "$(manifest tree.word_lines_not_ignored)" ] \
  || fail "tree-find-ignore: $out, manifest says $(manifest tree.word_lines_not_ignored)"
[ "$(field items "$out")" = "$(( $(manifest tree.files) - $(manifest tree.ignored_files) ))" ] \
  || fail "tree-find-ignore visited $(field items "$out") files"

echo "bench smoke test passed"
