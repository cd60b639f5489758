#!/usr/bin/env bash
# A test program started by hand, without CTest's environment, keeps away from
# the user's home and XDG folders: end_to_end_test's deletion (which trashes a
# file) and its closing (which saves settings) run with HOME and XDG_DATA_HOME
# at a stand-in for the real ones, which must stay empty.
set -uo pipefail
test_program=${1:?usage: own-home-outside-ctest.sh <end_to_end_test>}
real=$(mktemp -d)
trap 'rm -rf "$real"' EXIT
mkdir -p "$real/home" "$real/data"
env -u VANTOR_TEST_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
  HOME="$real/home" XDG_DATA_HOME="$real/data" \
  "$test_program" deleteSelectedFilesBySelection \
  closingTheMainWindowSavesItsKeysAndTheViewersButNotTheCopyWindows >"$real/log" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
  cat "$real/log"
  echo "FAIL: the test program failed ($status)"
  exit 1
fi
left=$(find "$real/home" "$real/data" -mindepth 1 | head -n 5)
if [ -n "$left" ]; then
  echo "FAIL: the test program wrote into the user's folders:"
  echo "$left"
  exit 1
fi
grep -q '^vantor test: home folder ' "$real/log" || { cat "$real/log"; echo "FAIL: no home folder of its own"; exit 1; }
echo "PASS: nothing written into the user's home or data folder"
