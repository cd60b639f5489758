#!/usr/bin/env bash
# Keeps src/gui free of include circles, at two levels:
# - folders: each folder includes only itself and the folders before it in
#   kLayers: app (what every window uses), widgets, windows, run (a run on a
#   worker thread, shown in the windows), mainwindow (which drives them all);
# - files: a header and its .cpp are one unit, and no unit reaches itself
#   through the units it includes.
set -euo pipefail
source_root="${1:?usage: check-gui-includes.sh <source root>}"
cd "$source_root/src/gui"

kLayers=(app widgets windows run mainwindow)
failed=0

layer_of() {
    local i
    for i in "${!kLayers[@]}"; do
        if [[ "${kLayers[$i]}" == "$1" ]]; then
            echo "$i"
            return
        fi
    done
    echo -1
}

# Every folder holding sources must have its place in the order.
for folder in $(find . -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) -printf '%h\n' | sed 's|^\./||' | sort -u); do
    if [[ "$(layer_of "${folder%%/*}")" -lt 0 ]]; then
        echo "src/gui/$folder has no place in the folder order (${kLayers[*]}): add it to kLayers"
        failed=1
    fi
done

# "unit included-unit included-file" lines, for the includes of src/gui's own files.
edges=$(
    find . -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | sort | while read -r file; do
        sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file" | while read -r included; do
            [[ -f "$included" ]] || continue   # the core's headers and Qt's
            unit="${file%.*}"
            target="${included%.*}"
            [[ "$unit" == "$target" ]] || echo "$unit $target $included"
        done
    done
)

while read -r unit target included; do
    [[ -n "$unit" ]] || continue
    from=$(layer_of "${unit%%/*}")
    to=$(layer_of "${target%%/*}")
    if [[ "$to" -gt "$from" ]]; then
        echo "src/gui/$unit includes $included: ${unit%%/*}/ may not include ${target%%/*}/ (order: ${kLayers[*]})"
        failed=1
    fi
done <<<"$edges"

if ! loop=$(printf '%s\n' "$edges" | cut -d' ' -f1,2 | tsort 2>&1 >/dev/null) || [[ -n "$loop" ]]; then
    echo "An include circle among the files of src/gui (tsort lists each circle's units):"
    echo "$loop" | sed 's/^tsort: //'
    failed=1
fi

if [[ "$failed" -ne 0 ]]; then
    exit 1
fi
echo "No include circles in src/gui (folder order: ${kLayers[*]})."
