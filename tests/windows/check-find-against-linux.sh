#!/usr/bin/env bash
# vantor-batch.exe under Wine, on a folder reached through a drive letter (Wine's
# Z: is the Unix root), gives the same results as the Linux build on the same
# files: the same lines, names and counts (line ends aside: the Windows program
# writes CR LF to its console).
#   check-find-against-linux.sh <linux vantor-batch> <vantor-batch.exe> <wine>
set -uo pipefail
linux=${1:?usage: check-find-against-linux.sh <linux vantor-batch> <vantor-batch.exe> <wine>}
windows=${2:?}
wine=${3:?}
[[ -x $linux ]] || { echo "no Linux vantor-batch at $linux"; exit 77; }
tree=$(mktemp -d)
trap 'rm -rf "$tree" "$tree.linux-errors" "$tree.windows-errors"' EXIT

mkdir -p "$tree/sub/deeper" "$tree/.hidden" "$tree/Ääkköset"
printf 'one invoice\ntwo\nInvoice three\r\nINVOICE four\n' >"$tree/a.txt"
printf 'nothing here\n' >"$tree/b.txt"
printf 'invoice deep\ninvoices\n' >"$tree/sub/c.txt"
printf 'last invoice\n' >"$tree/sub/deeper/d.md"
printf 'invoice hidden\n' >"$tree/.hidden/e.txt"
printf 'invoice in a hidden file\n' >"$tree/.f.txt"
printf 'y\xc3\xb6 invoice\n' >"$tree/Ääkköset/ö.txt"
printf 'invoice\n' >"$tree/no-newline-at-end.log"
printf 'invoice' >>"$tree/no-newline-at-end.log"

drive_path="Z:${tree//\//\\}"
failures=0
# Each case: the command line after the program's name, FOLDER standing for the tree.
while IFS= read -r line; do
    [[ -z $line ]] && continue
    read -r -a arguments <<<"$line"
    linux_arguments=() windows_arguments=()
    for argument in "${arguments[@]}"; do
        if [[ $argument == FOLDER ]]; then
            linux_arguments+=("$tree") windows_arguments+=("$drive_path")
        else
            linux_arguments+=("${argument//\'/}") windows_arguments+=("${argument//\'/}")
        fi
    done
    expected=$("$linux" "${linux_arguments[@]}" 2>"$tree.linux-errors"; echo "status $?")
    actual=$("$wine" "$windows" "${windows_arguments[@]}" 2>"$tree.windows-errors" | tr -d '\r'; echo "status ${PIPESTATUS[0]}")
    expected_errors=$(cat "$tree.linux-errors") actual_errors=$(tr -d '\r' <"$tree.windows-errors")
    rm -f "$tree.linux-errors" "$tree.windows-errors"
    if [[ "$expected" != "$actual" || "$expected_errors" != "$actual_errors" ]]; then
        echo "FAIL: $line"
        diff <(printf '%s\n' "$expected" "$expected_errors") <(printf '%s\n' "$actual" "$actual_errors") | head -20
        failures=$((failures + 1))
    elif [[ $line != *nowhere* && $(wc -l <<<"$expected") -lt 3 ]]; then
        echo "FAIL: $line: the Linux build found nothing to compare: $expected"
        failures=$((failures + 1))
    fi
done <<'CASES'
find --text invoice --label *.txt FOLDER
find --text invoice --label *.* -r FOLDER
find --text INVOICE -w --label *.txt;*.md -r FOLDER
find-names --text c -r FOLDER
numbers --text invoice -r FOLDER
find --text nowhere-at-all -r FOLDER
CASES

if ((failures > 0)); then
    exit 1
fi
echo "vantor-batch.exe under Wine gives the Linux build's results."
