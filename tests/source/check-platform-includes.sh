#!/usr/bin/env bash
# Keeps every operating-system call inside the platform layer: no file under src/
# outside src/core/platform may include the POSIX headers that declare them, nor
# the ICU headers (Unicode case rules stay behind platform/CaseRules).
set -euo pipefail
source_root="${1:?usage: check-platform-includes.sh <source root>}"
cd "$source_root"
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd\.h|fcntl\.h|dirent\.h|sys/[^>]*|unicode/[^>]*)>'
offenders=$(grep -rnE "$pattern" src --include='*.h' --include='*.cpp' | grep -v '^src/core/platform/' || true)
if [[ -n "$offenders" ]]; then
    echo "Operating-system or ICU headers outside src/core/platform:"
    echo "$offenders"
    exit 1
fi
echo "No operating-system headers outside src/core/platform."
