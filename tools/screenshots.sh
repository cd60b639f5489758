#!/usr/bin/env bash
# Starts Vantor on a virtual display (Xvfb) on a small fixture folder, walks a few
# options with xdotool as a user would, and saves screenshots of every window to
# docs/images/ (or the folder given as $1).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/images}"
binary="${VANTOR_BINARY:-build/src/app/vantor}"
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
head -c 250000 /dev/zero > "$fixture/photo.jpg"
printf '[MainForm]\r\nDirectory=%s\r\nLbls=*.txt;*.bat\r\n[CopyForm_1]\r\nDirectory2=%s\r\n' \
  "$fixture" "$work/copies" > "$work/home/.config/Brenta/Vantor/settings.ini"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY="$display"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb "$binary" &
app_pid=$!

window_of() {  # the newest visible window with this exact title
  timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | tail -n 1
}
shot() {  # window title, file name
  local id
  id="$(window_of "$1")"
  sleep 0.4
  import -window "$id" "$out/$2"
  echo "saved $out/$2"
}
click() {  # x y in screen pixels
  xdotool mousemove "$1" "$2" click 1
  sleep 0.4
}

main="$(window_of Vantor)"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
left=$X; top=$Y
# The design is for a client area 600 pixels high; the controls below the folder
# list keep their distance to the bottom edge.
shift=$((HEIGHT - 600))
shot Vantor main-window.png

# Find in Files: type the search text, press OK; the lines go to the result viewer.
click $((left + 60)) $((top + shift + 508))
xdotool type --delay 40 "total"
xdotool key Return
sleep 1
viewer="$(xdotool search --onlyvisible --name '^Vantor$' | grep -v "^$main\$" | tail -n 1)"
import -window "$viewer" "$out/result-viewer.png" && echo "saved $out/result-viewer.png"

# Replace String shows the Replace dialog; OK rewrites the files and says so.
click $((left + 20)) $((top + shift + 297 + 8))
dialog="$(window_of Replace)"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
click $((X + 60)) $((Y + 33))
xdotool type --delay 40 "Grand total"
click $((X + 60)) $((Y + 71))
xdotool type --delay 40 "Sum"
shot Replace replace-dialog.png
click $((left + 340)) $((top + shift + 520 + 66))
shot Message message-window.png

# Copy Selected Files shows the "Copy to" window.
click $((left + 20)) $((top + shift + 384 + 8))
shot "Copy to" copy-window.png

# F1 shows the About box.
click $((left + 100)) $((top + shift + 520 + 19))
xdotool key F1
shot Ardo about-box.png
xdotool key Escape
sleep 0.3
kill "$app_pid" 2>/dev/null || true
