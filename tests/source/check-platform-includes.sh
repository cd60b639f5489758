#!/usr/bin/env bash
# Keeps the layers of src/core in one direction and every operating-system call
# inside the platform layer:
#   util/       the portable base: includes only util/ headers;
#   platform/   the operating system: includes only platform/ and util/ headers;
#               its headers (platform/*.h) are the interface every platform
#               implements, and the operating system's own headers appear only in
#               its platform/posix/ and platform/windows/ sources (PCRE2's, a
#               library of both, in platform/RegexEngine.cpp);
#   operations/, undo/   above both; nothing in src/core includes the GUI.
# Outside src/core/platform no file may include a header other than the C++
# standard library's, Qt's or the compiler's vector intrinsics (so no POSIX or
# ICU header, and no <cerrno>), nor use errno.
# No thread_local object in src/core outside platform/PerThread.h (which makes
# per-thread objects safe on Windows too) and the Linux-only platform/posix/:
# with mingw-w64's emulated TLS their destructors are not safe at thread exit.
set -uo pipefail
source_root="${1:?usage: check-platform-includes.sh <source root>}"
cd "$source_root" || exit 2

directive='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
# "file:line:text" for every line of the C++ files under the folders that matches.
lines() {
    local pattern=$1
    shift
    local folders=()
    for folder in "$@"; do
        [[ -d $folder ]] && folders+=("$folder")
    done
    ((${#folders[@]})) && grep -rnE --include='*.h' --include='*.cpp' "$pattern" "${folders[@]}"
}
outside_platform() { grep -v '^src/core/platform/'; }
# The lines of the platform layer's shared files (not its posix/ or windows/ ones).
platform_shared() { grep -E '^src/core/platform/[^/]+:' | grep -vE '^src/core/platform/RegexEngine\.cpp:[0-9]+:[^<]*<pcre2\.h>'; }
# The project includes ("folder/name.h") of the folders that name no allowed folder.
layer() {
    local allowed=$1
    shift
    lines "${directive}\"[^\"]*/" "$@" | grep -vE "^[^:]*:[0-9]+:${directive#^}\"($allowed)/" \
        | sed "s|\$|   <- this layer includes only ${allowed//|/, } headers|"
}

offenders=$(
    layer 'util' src/core/util
    layer 'platform|util' src/core/platform
    layer 'platform|util|operations|undo' src/core/operations src/core/undo
    # The C++ standard library (no ".h", no folder; <cerrno> aside), Qt and the
    # vector intrinsics only.
    lines "${directive}<" src | outside_platform \
        | grep -vE ":${directive#^}<([a-z_]+|Qt?[A-Za-z]*(/[A-Za-z]+)?|[a-z]*intrin\.h|arm_neon\.h)>" \
        | sed 's|$|   <- a system header outside src/core/platform|'
    lines "${directive}<cerrno>" src | outside_platform | sed 's|$|   <- a system header outside src/core/platform|'
    lines '\berrno\b' src | outside_platform | sed 's|$|   <- errno outside src/core/platform|'
    lines '^[^/]*\bthread_local\b' src/core | grep -vE '^src/core/platform/(PerThread\.h|posix/)' \
        | sed 's|$|   <- thread_local outside platform/PerThread.h (not safe on Windows)|'
    # Inside the platform layer, its shared headers and sources take the C++
    # standard library only; the system's headers belong to posix/ or windows/.
    lines "${directive}<" src/core/platform | platform_shared \
        | grep -vE ":${directive#^}<[a-z_]+>" \
        | sed 's|$|   <- a system header in the shared platform layer, not in posix/ or windows/|'
)
if [[ -n "$offenders" ]]; then
    echo "Layering or operating-system use broken:"
    echo "$offenders"
    exit 1
fi
echo "Layers in one direction; no operating-system headers or errno outside src/core/platform; no thread_local outside platform/PerThread.h."
