#!/usr/bin/env bash
# Makes the locales the translated-window tests run under (German and Finnish),
# when the system does not have them yet. Needs the Debian package locales; run
# as root (or through sudo).
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
for locale in de_DE fi_FI; do
  if ! locale -a 2>/dev/null | grep -qix "${locale}.utf-\?8"; then
    $SUDO localedef -i "$locale" -f UTF-8 "${locale}.UTF-8"
  fi
done
