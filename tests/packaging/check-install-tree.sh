#!/usr/bin/env bash
# Installs the desktop files into a scratch root with the project's own install
# rules and checks what a desktop sees there: the AppStream tree (metainfo and the
# desktop entry it launches), the entry itself, the icon at every hicolor size with
# the right pixel size, and that the entry starts the program the build installs.
# Usage: check-install-tree.sh DIST_INSTALL_SCRIPT SCRATCH_DIR EXECUTABLE_NAME
set -euo pipefail
install_script="$1"
scratch="$2"
executable="$3"
app_id=org.brenta.Vantor
sizes=(16 32 48 64 128 256)

for tool in appstreamcli:appstream desktop-file-validate:desktop-file-utils file:file; do
  if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
    echo "SKIPPED: ${tool%%:*} is not installed (apt-get install ${tool#*:})"
    exit 77
  fi
done

rm -rf "$scratch"
mkdir -p "$scratch"
DESTDIR="$scratch" cmake -DCMAKE_INSTALL_PREFIX=/usr -P "$install_script" >/dev/null
share="$scratch/usr/share"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

desktop="$share/applications/$app_id.desktop"
metainfo="$share/metainfo/$app_id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry at ${desktop#$scratch}"
[ -f "$metainfo" ] || fail "no metainfo at ${metainfo#$scratch}"
[ "$failures" -eq 0 ] || exit 1

validation=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$validation" ] ||
  fail "desktop-file-validate rejects the installed entry: $validation"
appstreamcli validate-tree --no-net "$scratch" || fail "appstreamcli validate-tree rejects the installed tree"

icon=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon" = "$app_id" ] || fail "Icon=$icon, expected $app_id"
for size in "${sizes[@]}"; do
  png="$share/icons/hicolor/${size}x${size}/apps/$icon.png"
  if [ ! -f "$png" ]; then
    fail "missing ${png#$scratch}"
  elif ! file -b "$png" | grep -q "PNG image data, $size x $size,"; then
    fail "${png#$scratch} is not a $size x $size PNG: $(file -b "$png")"
  fi
done
svg="$share/icons/hicolor/scalable/apps/$icon.svg"
if [ ! -f "$svg" ]; then
  fail "missing ${svg#$scratch}"
elif ! grep -q "<svg" "$svg"; then
  fail "${svg#$scratch} is not an SVG drawing"
fi

exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = "$executable" ] || fail "Exec=$exec_line, but the installed program is $executable"
grep -q "<binary>$executable</binary>" "$metainfo" || fail "metainfo does not provide the binary $executable"

# vantor-batch's manual page and its bash completion, where man and bash-completion look.
for page in vantor vantor-batch; do
  man_page="$share/man/man1/$page.1.gz"
  if [ ! -f "$man_page" ]; then
    fail "missing ${man_page#$scratch}"
  elif ! gzip -dc "$man_page" | grep -q "^\.TH ${page^^} 1"; then
    fail "${man_page#$scratch} is not the manual page of $page"
  fi
done
completion="$share/bash-completion/completions/vantor-batch"
if [ ! -f "$completion" ]; then
  fail "missing ${completion#$scratch}"
elif ! bash -n "$completion" || ! grep -q "^complete -F _vantor_batch vantor-batch" "$completion"; then
  fail "${completion#$scratch} is not vantor-batch's bash completion"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "Installed desktop files are complete and valid."
