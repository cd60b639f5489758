#!/usr/bin/python3
# The result text area through the accessibility bus, as a screen reader reads
# it: with a million found lines, the line at the caret is the displayed row,
# the caret moves and the next line is read, characters have real rectangles,
# and an edit is told as text inserted. Prints each query's time and the
# helper's peak memory; fails when an answer is wrong or memory passes 150 MB.
# Run inside a D-Bus session with an X server and the AT-SPI bus (see
# run-atspi-test.sh); argument: the helper program, and the number of lines.
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

helper = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
process = subprocess.Popen([helper, str(count)], stdout=subprocess.PIPE, text=True, env=env)
failures = []


def check(what, condition):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def timed(what, call):
    start = time.perf_counter()
    result = call()
    print("     %s took %.2f ms" % (what, (time.perf_counter() - start) * 1000), flush=True)
    return result


try:
    check("the helper started", process.stdout.readline().strip() == "ready")
    area = None
    deadline = time.time() + 60
    while area is None and time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is not None and application.name == "vantor_viewer_helper":
                area = pyatspi.findDescendant(application, lambda a: a is not None and a.name == "Results")
                if area is None and application.name == "vantor_viewer_helper":
                    area = application[0] if application.childCount and application[0].name == "Results" else None
        if area is None:
            time.sleep(0.2)
    check("the text area is on the bus", area is not None)
    if area is None:
        sys.exit(1)
    text = area.queryText()
    middle = count // 2
    line = "found line %d: the quick brown fox jumps over the lazy dog" % middle

    caret = timed("caret offset", lambda: text.caretOffset)
    row, start, end = timed("line at the caret", lambda: text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START))
    check("the line at the caret is the caret's displayed row, not the whole line: %r" % row,
          line.startswith(row) and 10 < len(row) < len(line))
    check("the caret is in that row", start <= caret < end)
    extents = timed("character rectangle", lambda: text.getCharacterExtents(caret, pyatspi.DESKTOP_COORDS))
    check("the character at the caret has a rectangle: %r" % (tuple(extents),), extents[2] > 0 and extents[3] > 0)
    character = timed("character at the caret", lambda: text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_CHAR))
    check("the character at the caret: %r" % (character[0],), character[0] == line[6])
    word = timed("word at the caret", lambda: text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_WORD_START))
    check("the word at the caret: %r" % (word[0],), word[0].startswith("line"))
    characters = timed("character count", lambda: text.characterCount)
    check("the character count", characters > count * 50)

    # Move to the next line and read again.
    next_start = caret - 6 + len(line) + 1
    timed("move the caret", lambda: text.setCaretOffset(next_start))
    moved = timed("caret offset", lambda: text.caretOffset)
    check("the caret moved to the next line", moved == next_start)
    row, start, end = timed("line at the caret", lambda: text.getTextAtOffset(moved, pyatspi.TEXT_BOUNDARY_LINE_START))
    check("the next line is read: %r" % row, ("found line %d:" % (middle + 1)).startswith(row[:len("found line %d:" % (middle + 1))]) and start == next_start)

    # An edit is told as text inserted, with its offset.
    events = []

    def on_event(event):
        events.append((event.type, event.detail1, event.any_data))

    pyatspi.Registry.registerEventListener(on_event, "object:text-changed:insert")
    pyatspi.Registry.registerEventListener(on_event, "object:text-selection-changed")

    def edit():
        area.queryEditableText().insertText(next_start, "NEW", 3)
        text.setSelection(0, next_start, next_start + 5)
        return False

    def stop():
        pyatspi.Registry.stop()
        return False

    GLib.timeout_add(200, edit)
    GLib.timeout_add(2500, stop)
    pyatspi.Registry.start()
    check("the insertion is told: %r" % (events,), any(e[0] == "object:text-changed:insert" and e[1] == next_start and e[2] == "NEW" for e in events))
    check("the selection change is told", any(e[0] == "object:text-selection-changed" for e in events))

    with open("/proc/%d/status" % process.pid) as status:
        peak = next(int(l.split()[1]) for l in status if l.startswith("VmHWM:"))
    print("     helper peak memory %.1f MB" % (peak / 1024), flush=True)
    check("peak memory within 150 MB", peak < 150 * 1024)
finally:
    process.terminate()
    process.wait()
sys.exit(1 if failures else 0)
