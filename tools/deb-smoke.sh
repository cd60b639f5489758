#!/usr/bin/env bash
# Builds the Debian package, installs it with apt, starts the installed program on
# the offscreen platform under a scratch home folder and removes the package again.
# Proves that Vantor runs from where the package puts it, outside portable mode, with
# its settings folder under the user's home. Run as root (or through sudo).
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

echo
echo "deb-smoke: OK: $(basename "$deb") installs, runs from /usr/bin and keeps its settings under the home folder."
