#!/usr/bin/env bash
# Builds the Debian package, installs it with apt, starts the installed program on
# the offscreen platform under a scratch home folder and removes the package again.
# Proves that Vantor runs from where the package puts it, outside portable mode, with
# its settings folder under the user's home; runs the installed vantor-batch (a find
# and a replace --dry-run on a small folder) and checks its manual page and bash
# completion. Run as root (or through sudo).
# The build folder is build-deb (or $VANTOR_DEB_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
root_dir=$(pwd)
build_dir="${VANTOR_DEB_BUILD_DIR:-build-deb}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

step() { echo; echo "== $*"; }
die() { echo "deb-smoke: FAILED: $*" >&2; exit 1; }

step "Packages for building and packaging"
tools/install-packages.sh

step "Release build in $build_dir"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVANTOR_BUILD_TESTS=OFF
cmake --build "$build_dir" -j "$(nproc)"

step "Debian package"
rm -f "$build_dir"/vantor_*.deb
(cd "$build_dir" && cpack -G DEB)
debs=("$build_dir"/vantor_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || die "expected one vantor_*.deb in $build_dir"
deb="$root_dir/${debs[0]}"
dpkg-deb --info "$deb"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libc6 libqt6core6 libqt6widgets6; do
  grep -qE "(^|[ ,])$lib" <<<"$depends" || die "Depends lacks $lib (did dpkg-shlibdeps run?): $depends"
done

scratch_home=$(mktemp -d /tmp/vantor-deb-smoke.XXXXXX)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then
    step "Removing the package"
    $SUDO apt-get remove -y -q vantor || echo "deb-smoke: could not remove vantor" >&2
  fi
  rm -rf "$scratch_home"
}
trap cleanup EXIT

step "Installing $(basename "$deb") with apt"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -q "$deb"
installed=1
dpkg -L vantor
for f in /usr/bin/vantor \
         /usr/share/applications/org.brenta.Vantor.desktop \
         /usr/share/metainfo/org.brenta.Vantor.metainfo.xml \
         /usr/share/icons/hicolor/48x48/apps/org.brenta.Vantor.png \
         /usr/share/icons/hicolor/scalable/apps/org.brenta.Vantor.svg; do
  [ -e "$f" ] || die "the package did not install $f"
done
[ ! -e /usr/bin/portable.ini ] || die "/usr/bin/portable.ini exists: the installed program would run in portable mode"
stray_settings=0
[ ! -e /usr/bin/settings.ini ] || stray_settings=1

step "Starting /usr/bin/vantor offscreen for 5 seconds (HOME=$scratch_home)"
mkdir -m 700 "$scratch_home/runtime"
set +e
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_DOCUMENTS_DIR \
    HOME="$scratch_home" XDG_RUNTIME_DIR="$scratch_home/runtime" QT_QPA_PLATFORM=offscreen \
    timeout 5 /usr/bin/vantor >"$scratch_home/vantor.log" 2>&1
status=$?
set -e
cat "$scratch_home/vantor.log"
# 124: timeout had to stop it, so the program was still running its event loop.
[ "$status" -eq 124 ] || die "/usr/bin/vantor ended by itself with exit code $status"

# The run is ended by a signal, so settings.ini itself may not be written yet;
# start-up must have made the folders.
[ -d "$scratch_home/.config/Brenta/Vantor" ] || die "no settings folder ~/.config/Brenta/Vantor under $scratch_home"
[ -d "$scratch_home/Documents/Brenta/Poldaren" ] || die "no folder ~/Documents/Brenta/Poldaren under $scratch_home"
if [ "$stray_settings" -eq 0 ] && [ -e /usr/bin/settings.ini ]; then
  die "the installed program wrote /usr/bin/settings.ini (portable mode)"
fi
echo "Settings folder: $(cd "$scratch_home" && find .config/Brenta -print | tr '\n' ' ')"

step "vantor-batch from /usr/bin on a small folder (HOME=$scratch_home)"
batch=/usr/bin/vantor-batch
manual=/usr/share/man/man1/vantor-batch.1.gz
completion=/usr/share/bash-completion/completions/vantor-batch
for f in "$batch" "$manual" "$completion"; do
  [ -e "$f" ] || die "the package did not install $f"
done
gzip -t "$manual" || die "$manual is not a valid gzip file"
zcat "$manual" | grep -q '^\.TH VANTOR-BATCH 1' || die "$manual is not vantor-batch's manual page"
man -l "$manual" >/dev/null 2>&1 || die "man cannot format $manual"
# The installed completion completes as the tests expect it to.
tests/cli/check-completion.sh "$completion" || die "the installed completion does not complete as expected"
folder="$scratch_home/batch"
mkdir "$folder"
printf 'alpha\r\nthe Key here\r\nomega\r\n' >"$folder/a.txt"
printf 'nothing to see\n' >"$folder/b.txt"
printf 'one\ntwo\nkey three\n' >"$folder/c.log"
before=$(cd "$folder" && sha256sum -- *)
# The installed program outside portable mode, with the scratch home's folders.
batch_env=(env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$scratch_home")
set +e
"${batch_env[@]}" "$batch" find --text key "$folder" >"$scratch_home/find.out" 2>"$scratch_home/find.err"
status=$?
set -e
cat "$scratch_home/find.out" "$scratch_home/find.err"
[ "$status" -eq 0 ] || die "vantor-batch find ended with exit code $status"
expected_find=$(printf 'the Key here\na.txt\nkey three\nc.log\n2 lines found')
[ "$(cat "$scratch_home/find.out")" = "$expected_find" ] || die "vantor-batch find wrote other lines than expected"
"${batch_env[@]}" "$batch" find --format json --text key "$folder" >"$scratch_home/find.json" \
  || die "vantor-batch find --format json failed"
jq -e -s '.[0].type == "match" and .[0].file == "a.txt" and .[0].line == 2 and .[1].file == "c.log" and .[1].line == 3
          and .[2].type == "summary" and .[2].results == 2 and .[2].status == 0' \
  "$scratch_home/find.json" >/dev/null || die "vantor-batch's JSON Lines are not as expected: $(cat "$scratch_home/find.json")"
set +e
"${batch_env[@]}" "$batch" replace --old key --new lock --dry-run "$folder" >"$scratch_home/replace.out" 2>&1
status=$?
set -e
cat "$scratch_home/replace.out"
[ "$status" -eq 0 ] || die "vantor-batch replace --dry-run ended with exit code $status"
# Replace String minds case unless told otherwise: "Key" in a.txt stays.
[ "$(cat "$scratch_home/replace.out")" = "would-replace: c.log" ] \
  || die "vantor-batch replace --dry-run did not name the file it would rewrite"
[ "$(cd "$folder" && sha256sum -- *)" = "$before" ] || die "vantor-batch replace --dry-run changed a file"
[ ! -e "$scratch_home/.local/state/Brenta/Vantor/undo" ] || die "vantor-batch replace --dry-run wrote an undo history"

echo
echo "deb-smoke: OK: $(basename "$deb") installs, runs from /usr/bin and keeps its settings under the home folder; vantor-batch finds and previews a replace, its manual page and completion are in place."
