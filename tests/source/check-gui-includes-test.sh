#!/usr/bin/env bash
# Shows that check-gui-includes.sh fails where it should: it is run on small
# made-up trees, one well layered and one for each fault it looks for.
set -euo pipefail
checker="${1:?usage: check-gui-includes-test.sh <check-gui-includes.sh>}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# tree <name> <file>:<included>... — a tree whose files include the given headers.
tree() {
    local root="$work/$1"
    shift
    local pair file included
    for pair in "$@"; do
        file="$root/src/gui/${pair%%:*}"
        included="${pair#*:}"
        mkdir -p "$(dirname "$file")"
        touch "$file"
        [[ -z "$included" ]] || echo "#include \"$included\"" >>"$file"
    done
}

failures=0
# expect <tree> <pass|fail> <text the checker must print>...
expect() {
    local name="$1" outcome="$2" output status=0 text wrong=0
    shift 2
    output=$("$checker" "$work/$name" 2>&1) || status=$?
    if [[ "$outcome" == pass && "$status" -ne 0 ]] || [[ "$outcome" == fail && "$status" -eq 0 ]]; then
        wrong=1
    fi
    for text in "$@"; do
        [[ "$output" == *"$text"* ]] || wrong=1
    done
    if [[ "$wrong" -ne 0 ]]; then
        echo "tree '$name': expected to $outcome with: $*; got status $status:"
        echo "$output"
        failures=1
    fi
}

tree layered app/A.h: app/A.cpp:app/A.h widgets/L.h:app/A.h windows/W.h:widgets/L.h \
    windows/W.cpp:QWidget run/R.cpp:windows/W.h mainwindow/M.cpp:run/R.h run/R.h: \
    mainwindow/M.h:operations/Options.h
expect layered pass "No include circles"

tree upward app/A.h: app/A.cpp:windows/W.h windows/W.h:app/A.h
expect upward fail "src/gui/app/A includes windows/W.h: app/ may not include windows/"

tree circle widgets/X.h: widgets/X.cpp:widgets/Y.h widgets/Y.h: widgets/Y.cpp:widgets/X.h
expect circle fail "An include circle" "widgets/X" "widgets/Y"

tree unplaced app/A.h: extra/E.h:app/A.h
expect unplaced fail "src/gui/extra has no place"

if [[ "$failures" -ne 0 ]]; then
    exit 1
fi
echo "check-gui-includes.sh passes the layered tree and fails each faulty one."
