#!/usr/bin/env bash
# Brings every translations/vantor_<language>.ts up to date with the texts of the
# user interface (lupdate over src/gui and the option table): new texts are
# added unfinished, texts no longer used are dropped. A new language: tools/update-translations.sh xx
# creates translations/vantor_xx.ts. Translate with Qt Linguist (linguist-qt6) or
# any text editor, then build; the build compiles the .qm files.
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-$(command -v lupdate6 || command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}
[ -x "$LUPDATE" ] || { echo "lupdate not found: install qt6-l10n-tools" >&2; exit 1; }
ts_files=(translations/vantor_*.ts)
for language in "$@"; do
  ts_files+=("translations/vantor_${language}.ts")
done
# The option table's texts are in the Qt-free core, marked TRANSLATABLE.
"$LUPDATE" src/gui src/core/operations/Options.cpp -tr-function-alias QT_TRANSLATE_NOOP+=TRANSLATABLE \
  -extensions cpp,h -locations relative -no-obsolete -ts "${ts_files[@]}"
