#!/usr/bin/env bash
# Shows that check-platform-includes.sh fails where it should: on each kind of
# break, naming the file, and passes on a tree that keeps every rule. Each case
# is a small made-up tree of its own.
set -uo pipefail
check="${1:?usage: check-platform-includes-test.sh <check-platform-includes.sh>}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# write <tree> <file> <text>
write() {
    mkdir -p "$(dirname "$1/$2")"
    printf '%s\n' "$3" >"$1/$2"
}

# A tree that keeps every rule.
clean() {
    write "$1" src/core/platform/RegexEngine.cpp $'#include <pcre2.h>\n#include <cstring>'
    write "$1" src/core/platform/windows/Files.cpp $'#include <windows.h>\n#include <cerrno>\nint Code() { return errno; }'
    write "$1" src/core/platform/posix/Files.cpp $'#include <unistd.h>\n#include <cerrno>\n#include <unicode/uchar.h>\n#include "util/Text.h"\nint Code() { return errno; }'
    write "$1" src/core/util/Text.h $'#include <string>\n#include <emmintrin.h>\n#include "util/Bytes.h"'
    write "$1" src/core/undo/Undo.cpp $'#include "operations/Run.h"\n#include "platform/Files.h"'
    write "$1" src/gui/app/Window.cpp $'#include <QString>\n#include <QtWidgets/QLabel>\n#include "operations/Run.h"'
    write "$1" src/core/platform/PerThread.h $'template <typename T> T& PerThread() { thread_local T object; return object; }'
    write "$1" src/core/platform/posix/Case.cpp $'int& Built() { thread_local int built = 0; return built; }'
    write "$1" src/core/operations/Match.cpp $'// not a thread_local object: PerThread\nint Spans();'
}

tree="$scratch/clean"
clean "$tree"
if ! out=$("$check" "$tree"); then
    echo "FAIL: a clean tree was refused: $out"
    failures=$((failures + 1))
fi

# case name | file | text
while IFS='|' read -r name file text; do
    [[ -z "$name" ]] && continue
    tree="$scratch/$name"
    clean "$tree"
    write "$tree" "$file" "$text"
    if out=$("$check" "$tree"); then
        echo "FAIL: $name passed the check"
        failures=$((failures + 1))
    elif [[ "$out" != *"$file"* ]]; then
        echo "FAIL: $name: the file is not named: $out"
        failures=$((failures + 1))
    fi
done <<'CASES'
util includes platform|src/core/util/Summary.cpp|#include "platform/Folder.h"
util includes operations|src/core/util/Summary.h|  #  include "operations/RunBatch.h"
platform includes operations|src/core/platform/Trash.cpp|#include "operations/Options.h"
platform includes undo|src/core/platform/Trash.h|#include "undo/UndoJournal.h"
core includes the GUI|src/core/operations/Run.cpp|#include "app/Dialogs.h"
POSIX header in operations|src/core/operations/Copy.cpp|#include <unistd.h>
POSIX header in the GUI|src/gui/widgets/List.cpp|#include <sys/stat.h>
ICU header in util|src/core/util/Case.cpp|#include <unicode/uchar.h>
cerrno in undo|src/core/undo/Journal.cpp|#include <cerrno>
errno.h in util|src/core/util/Errors.cpp|#include <errno.h>
errno used in operations|src/core/operations/Replace.cpp|int Code() { return errno; }
POSIX header in a shared platform source|src/core/platform/Paths.cpp|#include <sys/stat.h>
Windows header in a shared platform header|src/core/platform/File.h|#include <windows.h>
PCRE2 header in another shared platform source|src/core/platform/Folder.cpp|#include <pcre2.h>
thread_local in operations|src/core/operations/Search.cpp|    thread_local std::vector<int> spans;
thread_local in the Windows platform layer|src/core/platform/windows/Case.cpp|static thread_local Table table;
CASES

if ((failures > 0)); then
    exit 1
fi
echo "The layering check refuses every kind of break and passes a clean tree."
