#!/usr/bin/env bash
# vantor-batch from the shell: a table of command lines (option x switch), each
# run on a fresh copy of a small folder, with its expected output, exit status
# and the folder's state afterwards; every JSON line read by jq; bad command
# lines, each leaving everything as it was; saved jobs and the undo history.
# usage: check-cli.sh VANTOR_BATCH
set -uo pipefail
batch=${1:?usage: check-cli.sh VANTOR_BATCH}
command -v jq >/dev/null || { echo "SKIP: jq is not installed (tools/install-packages.sh)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/state
export XDG_DATA_HOME=$work/home/data LC_ALL=C.UTF-8 TZ=UTC
mkdir -p "$HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The fixture: four files, one of them in upper case, one not matching *.txt.
make_fixture() {
    rm -rf "$work/f" "$work/t"
    mkdir -p "$work/f" "$work/t"
    printf 'alpha\nBeta line\ngamma\n' > "$work/f/a.txt"
    printf 'beta\n' > "$work/f/B.TXT"
    printf 'nothing here\n' > "$work/f/c.md"
    printf 'x\nbeta beta\n' > "$work/f/d.txt"
    printf 'old\n' > "$work/t/d.txt"
    touch -d '2020-01-01 10:00:00' "$work/f/a.txt" "$work/f/B.TXT" "$work/f/c.md"
    touch -d '2024-06-01 12:00:00' "$work/f/d.txt"
}
# The folder's names and contents, one "name=content" each (line ends as |).
state() {
    local dir=$1 name
    for name in $(ls -A "$dir" | LC_ALL=C sort); do
        printf '%s=%s;' "$name" "$(tr '\n' '|' < "$dir/$name")"
    done
}
initial='B.TXT=beta|;a.txt=alpha|Beta line|gamma|;c.md=nothing here|;d.txt=x|beta beta|;'

# run_case NAME STATUS EXPECTED_STDOUT EXPECTED_STATE ARGS...  ("@F" in ARGS
# and in the expectations is the fixture folder, "@T" the target folder).
run_case() {
    local name=$1 want_status=$2 want_out=$3 want_state=$4
    shift 4
    make_fixture
    local args=() arg
    for arg in "$@"; do arg=${arg//@F/$work/f}; args+=("${arg//@T/$work/t}"); done
    want_out=${want_out//@F/$work/f}; want_out=${want_out//@T/$work/t}
    local out status got_state
    out=$("$batch" "${args[@]}" 2>"$work/stderr")
    status=$?
    got_state=$(state "$work/f")
    # stderr is a file here: no progress lines on it.
    ! grep -q $'\r' "$work/stderr" || fail "$name: progress written to a stderr that is no terminal"
    [ "$status" = "$want_status" ] || fail "$name: exit status $status, expected $want_status ($(head -c 300 "$work/stderr"))"
    [ "$out" = "$want_out" ] || fail "$name: output
--- got:
$out
--- expected:
$want_out"
    [ "$got_state" = "$want_state" ] || fail "$name: folder state
  got:      $got_state
  expected: $want_state"
    if [[ " ${args[*]} " == *" --format json "* ]]; then
        # Every line one JSON object; the last one the summary, with the status.
        local lines objects
        lines=$(printf '%s\n' "$out" | grep -c .)
        objects=$(printf '%s\n' "$out" | jq -c . 2>"$work/jq" | grep -c .)
        [ "$lines" = "$objects" ] || fail "$name: $lines lines but $objects JSON objects ($(cat "$work/jq"))"
        [ "$(printf '%s\n' "$out" | tail -n 1 | jq -r '.type + " " + (.status|tostring)')" = "summary $want_status" ] \
            || fail "$name: the last JSON line is not the summary with status $want_status"
    fi
}

# bad_case NAME ARGS...: status 2, one line on stderr, nothing touched (the
# folder, the target, the home folder).
bad_case() {
    local name=$1
    shift
    make_fixture
    local args=() arg
    for arg in "$@"; do arg=${arg//@F/$work/f}; args+=("${arg//@T/$work/t}"); done
    local before_home out status
    before_home=$(find "$HOME" | LC_ALL=C sort)
    out=$("$batch" "${args[@]}" 2>"$work/stderr")
    status=$?
    [ "$status" = 2 ] || fail "$name: exit status $status, expected 2"
    [ -z "$out" ] || fail "$name: wrote to stdout: $out"
    [ "$(wc -l < "$work/stderr")" = 1 ] && grep -q '^vantor-batch: ' "$work/stderr" \
        || fail "$name: not one error line: $(cat "$work/stderr")"
    [ "$(state "$work/f")" = "$initial" ] || fail "$name: the folder changed"
    [ "$(state "$work/t")" = "d.txt=old|;" ] || fail "$name: the target changed"
    [ "$(find "$HOME" | LC_ALL=C sort)" = "$before_home" ] || fail "$name: the home folder changed"
}
nl=$'\n' cr=$'\r'
# On a home folder where nothing of Vantor exists yet, reading and refused
# command lines create nothing there: no settings folder, no documents folder.
bad_case "unknown job, fresh home" --job nothing
make_fixture
"$batch" find --text beta "$work/f" >/dev/null 2>&1
"$batch" jobs >/dev/null 2>&1
[ -z "$(ls -A "$HOME")" ] || fail "reading runs created $(ls -A "$HOME") in the home folder"
# --- Reading options ---
run_case "find text" 0 "Beta line${nl}a.txt${nl}beta${nl}B.TXT${nl}beta beta${nl}d.txt${nl}3 lines found" "$initial" \
    find --text beta @F
run_case "find label" 0 "Beta line${nl}a.txt${nl}beta beta${nl}d.txt${nl}2 lines found" "$initial" \
    find --text BETA --label '*.txt' @F
run_case "find files" 0 "beta beta${nl}d.txt${nl}1 lines found" "$initial" find -t beta @F d.txt c.md
run_case "find nothing" 1 "0 lines found" "$initial" find --text zebra @F
run_case "find dry-run" 0 "would-read: a.txt${nl}would-read: B.TXT${nl}would-read: c.md${nl}would-read: d.txt" "$initial" \
    find --text beta --dry-run @F
run_case "find json" 0 '{"type":"match","file":"a.txt","line":2,"text":"Beta line"}
{"type":"match","file":"B.TXT","line":1,"text":"beta"}
{"type":"match","file":"d.txt","line":2,"text":"beta beta"}
{"type":"summary","command":"find","folder":"@F","results":3,"changes":0,"skips":0,"files":4,"preview":false,"cancelled":false,"message":"3 lines found","error":null,"status":0}' \
    "$initial" find --text beta --format json @F
run_case "find csv" 0 "type,file,line,text,to${cr}${nl}match,a.txt,2,Beta line,${cr}${nl}match,d.txt,2,beta beta,${cr}${nl}summary,@F,2,2 lines found,${cr}" \
    "$initial" find --text 'beta' --label '*.txt' --format csv @F
run_case "find-names" 0 "B.TXT${nl}1 files found" "$initial" find-names --text b @F
run_case "numbers" 0 "2: Beta line${nl}1: beta${nl}2: beta beta" "$initial" numbers --text beta @F
run_case "numbers json" 0 '{"type":"match","file":"d.txt","line":2,"text":"beta beta"}
{"type":"summary","command":"numbers","folder":"@F","results":1,"changes":0,"skips":0,"files":1,"preview":false,"cancelled":false,"message":"Task performed","error":null,"status":0}' \
    "$initial" numbers --text beta --format json @F d.txt
run_case "line" 0 "3: gamma" "$initial" line --line 3 @F a.txt
run_case "line beyond" 1 "" "$initial" line --line 9 @F a.txt
run_case "find-names json" 0 '{"type":"name","file":"a.txt","line":null,"text":""}
{"type":"summary","command":"find-names","folder":"@F","results":1,"changes":0,"skips":0,"files":4,"preview":false,"cancelled":false,"message":"1 files found","error":null,"status":0}' \
    "$initial" find-names --text A --format json @F
run_case "after-date" 0 "d.txt          06/01/2024  12:00:00" "$initial" after-date --date '2023-12-31 23:59' @F
run_case "after-date json" 0 '{"type":"modified","file":"d.txt","line":null,"text":"d.txt          06/01/2024  12:00:00","modified":"2024-06-01 12:00:00"}
{"type":"summary","command":"after-date","folder":"@F","results":1,"changes":0,"skips":0,"files":4,"preview":false,"cancelled":false,"message":"Task performed","error":null,"status":0}' \
    "$initial" after-date --date 2023-12-31 --format json @F
run_case "after-date none" 1 "" "$initial" after-date --date 2025-01-01 @F
# The label filters the list without regard to case, as the window's file list does.
run_case "list" 0 "@F${nl}a.txt        1 KB  01/01/2020${nl}B.TXT        1 KB  01/01/2020${nl}d.txt        1 KB  06/01/2024${nl}3" \
    "$initial" list --label '*.txt' @F
run_case "list json" 0 '{"type":"file","file":"c.md","line":null,"text":"1 KB","size":13,"modified":"2020-01-01 10:00:00"}
{"type":"summary","command":"list","folder":"@F","results":1,"changes":0,"skips":0,"files":1,"preview":false,"cancelled":false,"message":"","error":null,"status":0}' \
    "$initial" list --format json @F c.md
run_case "line" 0 "3: gamma" "$initial" line --line 3 @F a.txt
run_case "line hex" 0 "2: beta beta" "$initial" line --line 0x2 @F d.txt
run_case "line beyond" 1 "" "$initial" line --line 9 @F a.txt
run_case "numbers" 0 "2: Beta line${nl}1: beta${nl}2: beta beta" "$initial" numbers --text beta @F
run_case "numbers json" 0 '{"type":"match","file":"d.txt","line":2,"text":"beta beta"}
{"type":"summary","command":"numbers","folder":"@F","results":1,"changes":0,"skips":0,"files":1,"preview":false,"cancelled":false,"message":"Task performed","error":null,"status":0}' \
    "$initial" numbers --text beta --format json @F d.txt

# --- Changing options: a preview without --yes, the change with it ---
run_case "lower preview" 0 "would-rename: B.TXT -> b.txt" "$initial" lower @F
run_case "lower dry-run yes" 0 "would-rename: B.TXT -> b.txt" "$initial" lower --dry-run --yes @F
run_case "lower preview json" 0 '{"type":"would-rename","file":"B.TXT","line":null,"text":"","to":"b.txt","clashes":false}
{"type":"summary","command":"lower","folder":"@F","results":1,"changes":0,"skips":0,"files":4,"preview":true,"cancelled":false,"message":"","error":null,"status":0}' \
    "$initial" lower --format json @F
run_case "lower yes" 0 "renamed: B.TXT -> b.txt" "a.txt=alpha|Beta line|gamma|;b.txt=beta|;c.md=nothing here|;d.txt=x|beta beta|;" \
    lower --yes @F
run_case "lower nothing" 1 "" "$initial" lower --yes @F a.txt
run_case "first-upper yes" 0 "renamed: a.txt -> A.txt" "A.txt=alpha|Beta line|gamma|;B.TXT=beta|;c.md=nothing here|;d.txt=x|beta beta|;" \
    first-upper -y @F a.txt
run_case "replace-names preview" 0 "would-rename: B.TXT -> B.md" "$initial" replace-names --old .TXT --new .md --label '*.TXT' @F
run_case "replace-names yes json" 0 '{"type":"renamed","file":"d.txt","line":null,"text":"","to":"e.txt"}
{"type":"summary","command":"replace-names","folder":"@F","results":1,"changes":1,"skips":0,"files":1,"preview":false,"cancelled":false,"message":"Task performed","error":null,"status":0}' \
    "B.TXT=beta|;a.txt=alpha|Beta line|gamma|;c.md=nothing here|;e.txt=x|beta beta|;" \
    replace-names --old d --new e --yes --format json @F d.txt
run_case "group preview" 0 "would-rename: a.txt -> Picxt${nl}would-rename: d.txt -> Picxt1" "$initial" group -g Pic @F a.txt d.txt
run_case "group yes" 0 "Picxt${nl}Picxt1" "B.TXT=beta|;Picxt=alpha|Beta line|gamma|;Picxt1=x|beta beta|;c.md=nothing here|;" \
    group -g Pic -y @F a.txt d.txt
run_case "replace preview" 0 "would-replace: B.TXT${nl}would-replace: d.txt" "$initial" replace --old beta --new X @F
run_case "replace preview any case" 0 "would-replace: a.txt${nl}would-replace: B.TXT${nl}would-replace: d.txt" "$initial" \
    replace --old BETA --new X -i @F
run_case "replace preview nothing" 1 "" "$initial" replace --old zebra --new X @F
run_case "replace yes exact case" 0 "rewritten: B.TXT${nl}rewritten: d.txt" \
    "B.TXT=X|;a.txt=alpha|Beta line|gamma|;c.md=nothing here|;d.txt=x|X X|;" replace --old beta --new X --yes @F
run_case "replace yes any case" 0 "rewritten: a.txt${nl}rewritten: B.TXT${nl}rewritten: d.txt" \
    "B.TXT=X|;a.txt=alpha|X line|gamma|;c.md=nothing here|;d.txt=x|X X|;" replace --old BETA --new X -i -y @F
run_case "replace nothing" 1 "" "$initial" replace --old zebra --new X -y @F
run_case "copy preview" 0 "would-copy: a.txt -> @T/a.txt${nl}would-skip: d.txt (present in the target)" "$initial" \
    copy --target @T @F a.txt d.txt
run_case "copy yes json" 0 '{"type":"copied","file":"a.txt","line":null,"text":"","to":"@T/a.txt"}
{"type":"summary","command":"copy","folder":"@F","results":1,"changes":1,"skips":0,"files":1,"preview":false,"cancelled":false,"message":"* 1 files copied *","error":null,"status":0}' \
    "$initial" copy --target @T --yes --format json @F a.txt
[ "$(state "$work/t")" = "a.txt=alpha|Beta line|gamma|;d.txt=old|;" ] || fail "copy: target is $(state "$work/t")"
run_case "copy skip json" 1 '{"type":"skip","file":"d.txt","line":null,"text":"* Fresh file found, no copy *"}
{"type":"summary","command":"copy","folder":"@F","results":0,"changes":0,"skips":1,"files":1,"preview":false,"cancelled":false,"message":"* 0 files copied *","error":null,"status":1}' \
    "$initial" copy --target @T --yes --format json @F d.txt
[ "$(state "$work/t")" = "d.txt=old|;" ] || fail "copy skip: target is $(state "$work/t")"
run_case "delete preview" 0 "would-delete: c.md" "$initial" delete @F c.md
trashed="$XDG_DATA_HOME/Trash/files/c.md"
run_case "delete yes" 0 "deleted: c.md -> $trashed" "B.TXT=beta|;a.txt=alpha|Beta line|gamma|;d.txt=x|beta beta|;" delete --yes @F c.md
[ -f "$trashed" ] || fail "delete: c.md is not in the trash"
rm -rf "$XDG_DATA_HOME/Trash"

# --- Bad command lines: status 2, one line on stderr, nothing touched ---
bad_case "no option"
bad_case "unknown option" frob @F
bad_case "unknown switch" lower --frob -y @F
bad_case "switch the option does not use" lower --text x -y @F
bad_case "missing folder operand" lower -y
bad_case "missing folder" lower -y @F/nowhere
bad_case "a file, not a folder" lower -y @F/a.txt
bad_case "missing text" find @F
bad_case "missing value" find --text
bad_case "text twice" find -t a -t b @F
bad_case "bad line number" line --line 3x @F a.txt
bad_case "line number too large" line --line 4294967296 @F a.txt
bad_case "invalid date" after-date --date 2026-02-30 @F
bad_case "missing target" copy --target @F/none -y @F
bad_case "replace without --new" replace --old a -y @F
bad_case "label and files" delete --label '*.md' -y @F c.md
bad_case "unlisted file" delete -y @F c.md nope.md
bad_case "hidden file" delete -y @F .hidden
bad_case "file with a path" delete -y @F ../f/c.md
bad_case "bad format" lower -y --format xml @F
bad_case "value for a flag" lower --yes=1 @F
bad_case "job with switches" --job x --label '*'
bad_case "jobs with an operand" jobs extra

# --- Trees (--subfolders) and patterns (--word, --regex) ---
# A tree: a file at the top, a subfolder with its own subfolder, a build folder
# to exclude, a hidden folder the walk never enters.
make_tree() {
    rm -rf "$work/r"
    mkdir -p "$work/r/sub/deep" "$work/r/build" "$work/r/.hid"
    printf 'key=1\n' > "$work/r/a.txt"
    printf 'beta=2 gamma=3\nbetamax\n' > "$work/r/sub/b.txt"
    printf 'beta\n' > "$work/r/sub/deep/c.md"
    printf 'beta\n' > "$work/r/build/out.txt"
    printf 'beta\n' > "$work/r/.hid/h.txt"
    find "$work/r" -type f -exec touch -d '2020-01-01 10:00:00' {} +
}
# Every file of the tree, "path=content" (line ends as |).
tree_state() {
    local path
    while IFS= read -r path; do
        printf '%s=%s;' "${path#"$work/r/"}" "$(tr '\n' '|' < "$path")"
    done < <(find "$work/r" -type f | LC_ALL=C sort)
}
tree_initial='.hid/h.txt=beta|;a.txt=key=1|;build/out.txt=beta|;sub/b.txt=beta=2 gamma=3|betamax|;sub/deep/c.md=beta|;'
# tree_case NAME STATUS EXPECTED_STDOUT EXPECTED_STDERR EXPECTED_TREE ARGS... ("@R": the tree)
tree_case() {
    local name=$1 want_status=$2 want_out=$3 want_err=$4 want_state=$5
    shift 5
    make_tree
    local args=() arg out status
    for arg in "$@"; do args+=("${arg//@R/$work/r}"); done
    want_out=${want_out//@R/$work/r}
    out=$("$batch" "${args[@]}" 2>"$work/stderr")
    status=$?
    [ "$status" = "$want_status" ] || fail "$name: exit status $status, expected $want_status ($(head -c 300 "$work/stderr"))"
    [ "$out" = "$want_out" ] || fail "$name: output
--- got:
$out
--- expected:
$want_out"
    [ "$(cat "$work/stderr")" = "$want_err" ] || fail "$name: stderr
--- got:
$(cat "$work/stderr")
--- expected:
$want_err"
    [ "$(tree_state)" = "$want_state" ] || fail "$name: tree state
  got:      $(tree_state)
  expected: $want_state"
}
hidden_named='vantor-batch: skipped: .hid (hidden)'
tree_case "tree find" 0 "beta${nl}build/out.txt${nl}beta=2 gamma=3${nl}sub/b.txt${nl}betamax${nl}sub/b.txt${nl}beta${nl}sub/deep/c.md${nl}4 lines found" \
    "$hidden_named" "$tree_initial" find --text beta --subfolders @R
tree_case "tree excluded folder json" 0 '{"type":"match","file":"sub/b.txt","line":1,"text":"beta=2 gamma=3"}
{"type":"match","file":"sub/b.txt","line":2,"text":"betamax"}
{"type":"match","file":"sub/deep/c.md","line":1,"text":"beta"}
{"type":"skip","file":".hid","line":null,"text":"hidden"}
{"type":"skip","file":"build","line":null,"text":"excluded"}
{"type":"summary","command":"find","folder":"@R","results":3,"changes":0,"skips":2,"files":3,"preview":false,"cancelled":false,"message":"3 lines found","error":null,"status":0}' \
    "" "$tree_initial" find --text beta -r --exclude 'bu*;node_modules' --format json @R
# A preview lists the tree first, the run walks it itself: the same files.
tree_case "tree find preview" 0 "would-read: a.txt${nl}would-read: sub/b.txt${nl}would-read: sub/deep/c.md${nl}would-skip: .hid (hidden)${nl}would-skip: build (excluded)" \
    "" "$tree_initial" find --text beta -r --dry-run --exclude build @R
tree_case "tree numbers label json" 0 '{"type":"match","file":"sub/deep/c.md","line":1,"text":"beta"}
{"type":"skip","file":".hid","line":null,"text":"hidden"}
{"type":"summary","command":"numbers","folder":"@R","results":1,"changes":0,"skips":1,"files":1,"preview":false,"cancelled":false,"message":"Task performed","error":null,"status":0}' \
    "" "$tree_initial" numbers --text beta -r --label '*.md' --format json @R
tree_case "tree named file" 0 "beta=2 gamma=3${nl}sub/b.txt${nl}betamax${nl}sub/b.txt${nl}2 lines found" "$hidden_named" "$tree_initial" \
    find --text beta -r @R sub/b.txt
tree_case "tree label" 0 "@R${nl}sub/deep/c.md        1 KB  01/01/2020${nl}1" "" "$tree_initial" \
    list -r --label '*.md' @R
tree_case "whole word" 0 "beta${nl}build/out.txt${nl}beta=2 gamma=3${nl}sub/b.txt${nl}beta${nl}sub/deep/c.md${nl}3 lines found" \
    "$hidden_named" "$tree_initial" find --text BETA --word -r @R
tree_case "regex numbers json" 0 '{"type":"match","file":"build/out.txt","line":1,"text":"beta"}
{"type":"match","file":"sub/b.txt","line":2,"text":"betamax"}
{"type":"match","file":"sub/deep/c.md","line":1,"text":"beta"}
{"type":"skip","file":".hid","line":null,"text":"hidden"}
{"type":"summary","command":"numbers","folder":"@R","results":3,"changes":0,"skips":1,"files":4,"preview":false,"cancelled":false,"message":"Task performed","error":null,"status":0}' \
    "" "$tree_initial" numbers --text '^beta(max)?$' --regex -r --label '*.txt;*.md' --format json @R
# The preview surveys with the pattern: no file holds the literal text "(\w+)=(\d)".
tree_case "regex replace preview" 0 "would-replace: a.txt${nl}would-replace: sub/b.txt${nl}would-skip: .hid (hidden)" \
    "vantor-batch: nothing was changed: add --yes to make the changes" "$tree_initial" \
    replace --old '(\w+)=(\d)' --new '$2=$1' -E -r @R
tree_case "regex replace with captures" 0 "rewritten: a.txt${nl}rewritten: sub/b.txt" "$hidden_named${nl}Task performed" \
    '.hid/h.txt=beta|;a.txt=1=key|;build/out.txt=beta|;sub/b.txt=2=beta 3=gamma|betamax|;sub/deep/c.md=beta|;' \
    replace --old '(\w+)=(\d)' --new '$2=$1' --regex --subfolders --yes @R
# "beta=2" holds the word beta, "betamax" does not.
tree_case "whole-word replace" 0 "rewritten: build/out.txt${nl}rewritten: sub/b.txt${nl}rewritten: sub/deep/c.md" \
    "$hidden_named${nl}Task performed" '.hid/h.txt=beta|;a.txt=key=1|;build/out.txt=B|;sub/b.txt=B=2 gamma=3|betamax|;sub/deep/c.md=B|;' \
    replace --old beta --new B -w -r -y @R build/out.txt sub/b.txt sub/deep/c.md
make_tree
printf 'build/\n' > "$work/r/.ignore"
out=$("$batch" find-names --text out -r --ignore-files --label '*.txt' "$work/r" 2>"$work/stderr"); status=$?
[ "$status" = 1 ] && [ "$out" = "0 files found" ] && [ "$(cat "$work/stderr")" = "$hidden_named${nl}vantor-batch: skipped: build (excluded)" ] \
    || fail "ignore files: $status $out $(cat "$work/stderr")"
out=$("$batch" find-names --text out -r --label '*.txt' "$work/r" 2>/dev/null); status=$?
[ "$status" = 0 ] && [ "$out" = "build/out.txt${nl}1 files found" ] || fail "no ignore files: $status $out"
# A tree run skips a file it cannot change, names it, goes on, and ends with status 2.
make_tree
printf 'beta \xe4\n' > "$work/r/sub/deep/latin.txt"   # a single-byte encoding: no room for the new text
out=$("$batch" replace --old beta --new '日' -r -y --label '*.txt' --format json "$work/r" 2>/dev/null); status=$?
[ "$status" = 2 ] \
    && [ "$(printf '%s\n' "$out" | jq -r 'select(.type != "summary") | .type + ":" + .file + ":" + .text' | tr '\n' ' ')" \
        = "skip:sub/deep/latin.txt:encoding not writable skip:.hid:hidden rewritten:build/out.txt: rewritten:sub/b.txt: " ] \
    && [ "$(printf '%s\n' "$out" | tail -n 1 | jq -r '.message + ":" + (.skips|tostring)')" = "Task performed (1 skipped):2" ] \
    && [ "$(cat "$work/r/build/out.txt")" = '日' ] && [ "$(od -An -tx1 "$work/r/sub/deep/latin.txt" | tr -d ' ')" = 6265746120e40a ] \
    || fail "tree skip: $status $out"
# A pattern too complex for one file (a 1 MB line): that file is skipped and
# named, left as it was, and the files after it are still searched and replaced.
rm -rf "$work/p"; mkdir -p "$work/p"
printf 'ok 1\n' > "$work/p/a.txt"
{ printf 'ok big\n'; head -c 1048576 /dev/zero | tr '\0' a; printf 'b\n'; } > "$work/p/big.txt"
printf 'ok 3\n' > "$work/p/c.txt"
big_sum=$(md5sum < "$work/p/big.txt")
out=$("$batch" find --text '^ok|(a+)+$' -E --format json "$work/p" 2>/dev/null); status=$?
[ "$status" = 2 ] \
    && [ "$(printf '%s\n' "$out" | jq -r 'select(.type != "summary") | .type + ":" + .file + ":" + .text' | tr '\n' ' ')" \
        = "match:a.txt:ok 1 match:big.txt:ok big match:c.txt:ok 3 skip:big.txt:pattern too complex " ] \
    && [ "$(printf '%s\n' "$out" | tail -n 1 | jq -r '.message + ":" + (.skips|tostring)')" = "3 lines found (1 skipped):1" ] \
    || fail "pattern too complex, find: $status $out"
out=$("$batch" replace --old '^ok|(a+)+$' --new OK -E -y --format json "$work/p" 2>/dev/null); status=$?
[ "$status" = 2 ] \
    && [ "$(printf '%s\n' "$out" | jq -r 'select(.type != "summary") | .type + ":" + .file' | tr '\n' ' ')" \
        = "skip:big.txt rewritten:a.txt rewritten:c.txt " ] \
    && [ "$(cat "$work/p/a.txt")" = "OK 1" ] && [ "$(cat "$work/p/c.txt")" = "OK 3" ] \
    && [ "$(md5sum < "$work/p/big.txt")" = "$big_sum" ] \
    || fail "pattern too complex, replace: $status $out"
bad_case "bad pattern" replace --old 'a(' --new X --regex -y @F
grep -q 'The pattern "a(" is not valid at character 3' "$work/stderr" || fail "bad pattern: $(cat "$work/stderr")"
bad_case "unknown group" replace --old '(a)' --new '$2' --regex -y @F
bad_case "bad pattern in a search" find --text '[' -E @F
bad_case "bad pattern in names" replace-names --old '*' --new X -E -y @F
bad_case "pattern switch the option does not use" lower --regex -y @F
bad_case "exclude without subfolders" find --text beta --exclude build @F
bad_case "ignore files without subfolders" find --text beta --ignore-files @F
bad_case "tree path without subfolders" delete -y @F sub/x.txt
bad_case "tree file not listed" delete -r -y @F sub/x.txt
bad_case "tree switch for a job" --job x --subfolders

# --- The undo history, shared with the window ---
rm -rf "$XDG_STATE_HOME/Brenta/Vantor/undo"
make_fixture
"$batch" lower --yes "$work/f" >/dev/null 2>&1
"$batch" replace --old beta --new X --yes "$work/f" d.txt >/dev/null 2>&1
list=$("$batch" undo --list --format json)
[ "$(printf '%s\n' "$list" | jq -r 'select(.type=="run") | .option + ":" + (.line|tostring) + ":" + .text' | tr '\n' ' ')" \
    = "replace:1:text replaced in 1 file lower:1:1 name changed to lower case " ] || fail "undo --list: $list"
newest=$(printf '%s\n' "$list" | jq -r 'select(.type=="run") | .id' | head -n 1)
older=$(printf '%s\n' "$list" | jq -r 'select(.type=="run") | .id' | tail -n 1)
out=$("$batch" undo "$older" 2>&1); status=$?
[ "$status" = 0 ] && [ "$out" = "Undone: 1 name changed to lower case" ] || fail "undo RUN: $status $out"
[ "$(state "$work/f")" = "B.TXT=beta|;a.txt=alpha|Beta line|gamma|;c.md=nothing here|;d.txt=x|X X|;" ] || fail "undo RUN: $(state "$work/f")"
out=$("$batch" undo --format json); status=$?
[ "$status" = 0 ] && [ "$(printf '%s\n' "$out" | jq -r '.type + " " + (.changes|tostring) + " " + .message')" \
    = "summary 1 Undone: text replaced in 1 file" ] || fail "undo: $status $out"
[ "$(state "$work/f")" = "$initial" ] || fail "undo: $(state "$work/f")"
out=$("$batch" undo 2>&1); status=$?
[ "$status" = 1 ] && [ "$out" = "Nothing to undo" ] || fail "undo with nothing: $status $out"
bad_case "unknown run" undo "$newest"
bad_case "run and --list" undo --list 1

# --- Saved jobs: listed, run, refused when broken or changed outside ---
jobs_file=$XDG_CONFIG_HOME/Brenta/Vantor/jobs.txt
out=$("$batch" jobs); status=$?
[ "$status" = 1 ] && [ -z "$out" ] || fail "jobs with none: $status $out"
# A job record as the program writes it: its check value is 64-bit FNV-1a.
fnv1a() {
    local hash=-3750763034362895579 byte   # 14695981039346656037 as a signed 64-bit number
    for byte in $(printf '%s' "$1" | od -An -v -tu1); do
        hash=$(( (hash ^ byte) * 1099511628211 ))
    done
    printf '%016x' "$hash"
}
job_line() {
    local line="job	name	$1	option	$2	folder	$3	label	$4	text	$5	old		new		case	0	date		target	"
    printf '%s\tcheck\t%s\n' "$line" "$(fnv1a "$line")"
}
mkdir -p "$(dirname "$jobs_file")"
make_fixture
{ echo "vantor-jobs 1"; job_line "beta in txt" find "$work/f" '*.txt' beta; job_line lower lower "$work/f" '*.*' ''; } > "$jobs_file"
out=$("$batch" jobs); status=$?
[ "$status" = 0 ] && [ "$out" = "beta in txt	find	$work/f${nl}lower	lower	$work/f" ] || fail "jobs: $status $out"
[ "$("$batch" jobs --format json | jq -r 'select(.type=="job") | .text + "=" + .option' | tr '\n' ' ')" = "beta in txt=find lower=lower " ] \
    || fail "jobs json"
out=$("$batch" --job "beta in txt"); status=$?
[ "$status" = 0 ] && [ "$out" = "Beta line${nl}a.txt${nl}beta beta${nl}d.txt${nl}2 lines found" ] || fail "--job find: $status $out"
out=$("$batch" --job lower 2>/dev/null); status=$?
[ "$status" = 0 ] && [ "$out" = "would-rename: B.TXT -> b.txt" ] && [ "$(state "$work/f")" = "$initial" ] || fail "--job preview: $status $out"
out=$("$batch" --job lower --yes --format json | tail -n 1 | jq -r '.changes'); status=$?
[ "$out" = 1 ] && [ -f "$work/f/b.txt" ] || fail "--job --yes: $out"
"$batch" undo >/dev/null 2>&1
# A job with a pattern and a tree (as the window saves one), beside the older ones.
tree_job='job	name	tree	option	replace	folder	'"$work/r"'	label	*.*	text		old	(\w+)=(\d)	new	$2=$1	case	0	date		target		regex	1	subfolders	1	exclude	build'
printf '%s\tcheck\t%s\n' "$tree_job" "$(fnv1a "$tree_job")" >> "$jobs_file"
make_tree
out=$("$batch" --job tree --format json 2>/dev/null | jq -r '.type + ":" + (.file // "")' | tr '\n' ' '); status=$?
[ "$out" = "would-replace:a.txt would-replace:sub/b.txt would-skip:.hid would-skip:build summary: " ] \
    && [ "$(tree_state)" = "$tree_initial" ] || fail "--job tree preview: $out"
out=$("$batch" --job tree --yes 2>/dev/null); status=$?
[ "$status" = 0 ] && [ "$out" = "rewritten: a.txt${nl}rewritten: sub/b.txt" ] \
    && [ "$(tree_state)" = '.hid/h.txt=beta|;a.txt=1=key|;build/out.txt=beta|;sub/b.txt=2=beta 3=gamma|betamax|;sub/deep/c.md=beta|;' ] \
    || fail "--job tree --yes: $status $out $(tree_state)"
bad_case "unknown job" --job nothing --yes
# Changed by hand: the folder of a job that deletes, its check value left alone.
sed -i "s|folder\t$work/f\tlabel\t\\*\\.\\*|folder\t$work/t\tlabel\t*.*|" "$jobs_file"
sed -i 's/\toption\tlower\t/\toption\tdelete\t/' "$jobs_file"
bad_case "changed job" --job lower --yes
grep -q "The job \"lower\" in \"$jobs_file\" was changed outside Vantor and is not used" "$work/stderr" \
    || fail "changed job: $(cat "$work/stderr")"
bad_case "jobs of a changed file" jobs
printf 'vantor-jobs 1\ngarbage\n' > "$jobs_file"
bad_case "broken job file" --job lower
grep -q "The job file \"$jobs_file\" is broken at line 2" "$work/stderr" || fail "broken file: $(cat "$work/stderr")"

# --- Output that cannot be written: a full disk ---
if [ -w /dev/full ]; then
    make_fixture
    "$batch" find --text beta "$work/f" > /dev/full 2>"$work/stderr"
    [ $? = 2 ] && grep -q "cannot write the output" "$work/stderr" || fail "full disk: $(cat "$work/stderr")"
fi

# --- Odd names: bytes that are not UTF-8, quotes, commas and line ends ---
make_fixture
printf 'beta\n' > "$work/f/$(printf 'odd\xff,"q"\nname.txt')"
out=$("$batch" find-names --text odd --format json "$work/f")
[ "$(printf '%s\n' "$out" | head -n 1 | jq -r .file)" = "$(printf 'odd\xef\xbf\xbd,"q"\nname.txt')" ] || fail "odd name json: $out"
out=$("$batch" find-names --text odd --format csv "$work/f")
[ "$out" = "$(printf 'type,file,line,text,to\r\nname,"odd\xff,""q""\nname.txt",,,\r\nsummary,%s,1,1 files found,\r' "$work/f")" ] \
    || fail "odd name csv: $out"

# --- Line numbers of found lines: CR LF, CR and LF each end one line, as
# "numbers" counts them; a UTF-16 file is counted in its characters ---
make_fixture
printf 'a\r\nBeta\r\n\r\nx\rbeta\n\nlast beta' > "$work/f/e.txt"
printf '\xff\xfeb\0\r\0\n\0b\0e\0t\0a\0' > "$work/f/u.txt"
for format in json csv; do
    out=$("$batch" find --text beta --format $format "$work/f" e.txt u.txt)
    if [ $format = json ]; then
        got=$(printf '%s\n' "$out" | jq -r 'select(.type=="match") | .file + ":" + (.line|tostring)' | tr '\n' ' ')
    else
        got=$(printf '%s\n' "$out" | awk -F, '$1=="match" {printf "%s:%s ", $2, $3}')
    fi
    want=$("$batch" numbers --text beta --format json "$work/f" e.txt | jq -r 'select(.type=="match") | "e.txt:" + (.line|tostring)' | tr '\n' ' ')
    [ "$want" = "e.txt:2 e.txt:5 e.txt:7 " ] || fail "numbers on e.txt: $want"
    [ "$got" = "${want}u.txt:2 " ] || fail "find $format line numbers: $got, expected ${want}u.txt:2"
done

# --- Help and version ---
"$batch" --help | grep -q '^usage: vantor-batch OPTION' || fail "--help"
"$batch" --version | grep -q '^vantor-batch [0-9]' || fail "--version"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "vantor-batch: all command lines behave"
