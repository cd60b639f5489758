#!/usr/bin/env bash
# Starts Vantor on a virtual display (Xvfb) on a small fixture folder, walks a few
# options with xdotool as a user would, and saves screenshots of every window to
# docs/images/ (or the folder given as $1).
#
# QT_SCALE_FACTOR=2 tools/screenshots.sh takes the same pictures as a desktop
# that scales by 2 shows them, saved as <name>-scale2.png. Only whole factors.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/images}"
binary="${VANTOR_BINARY:-build/src/app/vantor}"
scale="${QT_SCALE_FACTOR:-1}"
[[ "$scale" =~ ^[1-9]$ ]] || { echo "QT_SCALE_FACTOR must be a whole number from 1 to 9" >&2; exit 1; }
suffix=""
[ "$scale" = 1 ] || suffix="-scale$scale"
mkdir -p "$out"
[ -x "$binary" ] || { echo "build first: $binary is missing" >&2; exit 1; }

work="$(mktemp -d)"
trap 'kill "${app_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
fixture="$work/Reports 2026"
mkdir -p "$fixture/archive" "$work/copies" "$work/home/.config/Brenta/Vantor"
printf 'Quarterly total: 1 200\r\nNotes\r\nGrand total: 4 800\r\n' > "$fixture/summary.txt"
printf 'total = 17\r\n' > "$fixture/Budget.TXT"
printf 'echo total\r\n' > "$fixture/build.bat"
printf 'x\r\n' > "$fixture/readme.txt"
printf 'Minutes of the meeting\r\n' > "$fixture/Minutes.txt"
printf 'Plan\r\n' > "$fixture/Q3 Plan.txt"
head -c 250000 /dev/zero > "$fixture/photo.jpg"
printf '[MainForm]\r\nDirectory=%s\r\nLbls=*.txt;*.bat\r\n[CopyForm_1]\r\nDirectory2=%s\r\n' \
  "$fixture" "$work/copies" > "$work/home/.config/Brenta/Vantor/settings.ini"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 "$((1024 * scale))x$((768 * scale))x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY="$display"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" "$binary" &
app_pid=$!

window_of() {  # the newest visible window with this exact title
  timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | tail -n 1
}
shot() {  # window title, file name without .png
  local id
  id="$(window_of "$1")"
  sleep 0.4
  import -window "$id" "$out/$2$suffix.png"
  echo "saved $out/$2$suffix.png"
}
click() {  # x y in the window's unscaled pixels, relative to the screen point $3 $4
  xdotool mousemove "$(($3 + $1 * scale))" "$(($4 + $2 * scale))" click 1
  sleep 0.4
}

main="$(window_of Vantor)"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
left=$X; top=$Y
# The layout is for a client area 600 pixels high; the controls below the folder
# list keep their distance to the bottom edge.
shift=$((HEIGHT / scale - 600))
shot Vantor main-window

# Find in Files: type the search text, press OK; the lines go to the result viewer.
click 60 $((shift + 508)) "$left" "$top"
xdotool type --delay 40 "total"
xdotool key Return
sleep 1
viewer="$(xdotool search --onlyvisible --name '^Vantor$' | grep -v "^$main\$" | tail -n 1)"
import -window "$viewer" "$out/result-viewer$suffix.png" && echo "saved $out/result-viewer$suffix.png"

# Replace String shows the Replace dialog; OK rewrites the files and says so.
click 20 $((shift + 297 + 8)) "$left" "$top"
dialog="$(window_of Replace)"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
click 60 33 "$X" "$Y"
xdotool type --delay 40 "Grand total"
click 60 71 "$X" "$Y"
xdotool type --delay 40 "Sum"
shot Replace replace-dialog
click 340 $((shift + 520 + 66)) "$left" "$top"
shot Message message-window

# Copy Selected Files shows the "Copy to" window.
click 20 $((shift + 384 + 8)) "$left" "$top"
shot "Copy to" copy-window

# Modified after Date shows the date picker in place of the text field.
# The result viewer shows as well; it is moved off the main window, which is
# then taken by its id (the two windows share a title).
click 20 $((shift + 367 + 8)) "$left" "$top"
xdotool windowmove "$viewer" $((600 * scale)) $((248 * scale))
sleep 0.4
import -window "$main" "$out/main-window-date$suffix.png" && echo "saved $out/main-window-date$suffix.png"

# File Names LowerCase asks first, with the list of the names that change.
click 20 $((shift + 331 + 8)) "$left" "$top"
click 340 $((shift + 520 + 66)) "$left" "$top"
shot Confirm confirm-preview
xdotool key alt+y
sleep 1
# Undo is now on; a click on it gives the old names back.
import -window "$main" "$out/main-window-undo$suffix.png" && echo "saved $out/main-window-undo$suffix.png"
click 118 $((shift + 520 + 66)) "$left" "$top"
sleep 1

# F1 shows the About box.
click 100 $((shift + 520 + 19)) "$left" "$top"
xdotool key F1
shot Ardo about-box
xdotool key Escape
sleep 0.3
kill "$app_pid" 2>/dev/null || true
