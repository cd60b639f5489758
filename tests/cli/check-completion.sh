#!/usr/bin/env bash
# vantor-batch's bash completion: the options first, then the switches the
# chosen option takes, the formats after --format.
# usage: check-completion.sh COMPLETION_FILE
set -uo pipefail
completion=${1:?usage: check-completion.sh COMPLETION_FILE}
library=/usr/share/bash-completion/bash_completion
[ -r "$library" ] || { echo "SKIP: bash-completion is not installed (tools/install-packages.sh)"; exit 77; }
# shellcheck disable=SC1090
source "$library"
# shellcheck disable=SC1090
source "$completion"
failures=0
complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _vantor_batch vantor-batch "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' '
}
expect() {
    local want=$1
    shift
    local got
    got=$(complete_line "$@")
    [ "$got" = "$want" ] || { echo "FAIL: '$*': got '$got', expected '$want'"; failures=$((failures + 1)); }
}
expect "find find-names first-upper " vantor-batch f
expect "replace replace-names " vantor-batch rep
expect "--dry-run --exclude --format --ignore-case --ignore-files --label --new --old --regex --subfolders --word --yes " \
    vantor-batch replace -
expect "--dry-run --exclude --format --ignore-files --label --subfolders --yes " vantor-batch lower -
expect "--subfolders " vantor-batch numbers --text x --sub
# No file names after --exclude: it takes masks.
expect " " vantor-batch find -r --exclude ""
expect "--text " vantor-batch find --t
expect "csv json text " vantor-batch find --format ""
expect "--format --list " vantor-batch undo -
expect "jobs " vantor-batch jo
[ "$failures" -eq 0 ] || exit 1
echo "completion: all cases complete as expected"
