#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Idempotent; run as root (or through sudo).
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev
  libicu-dev
  libpcre2-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n locales
  xvfb xauth xdotool x11-apps x11-utils imagemagick openbox
  at-spi2-core python3-pyatspi dbus-x11
  poppler-utils fonts-dejavu-core fonts-noto-mono
  cups printer-driver-cups-pdf
  dosfstools git
  desktop-file-utils appstream dpkg-dev file lintian
  clang libclang-rt-14-dev
  jq ripgrep bash-completion
  python3 dbus-daemon
  g++-mingw-w64-x86-64-posix wine64 googletest zip groff-base
  "$@"
)
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
