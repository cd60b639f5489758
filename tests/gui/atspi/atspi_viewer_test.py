#!/usr/bin/python3
# The result text area through the accessibility bus, as a screen reader reads
# it: with a million found lines, the line at the caret is the displayed row,
# the caret moves and the next line is read, characters have real rectangles,
# and edits are told as text inserted and removed. Prints each query's time
# and the helper's peak memory; fails when an answer is wrong or memory passes
# 150 MB. Then reads a short text beside a QPlainTextEdit and compares the
# answers (see the end).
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

    # A removal is told as text removed.
    events.clear()
    pyatspi.Registry.registerEventListener(on_event, "object:text-changed:delete")

    def remove():
        area.queryEditableText().deleteText(next_start, next_start + 3)
        return False

    GLib.timeout_add(200, remove)
    GLib.timeout_add(2500, stop)
    pyatspi.Registry.start()
    check("the removal is told: %r" % (events,), any(e[0] == "object:text-changed:delete" and e[1] == next_start and e[2] == "NEW" for e in events))

    with open("/proc/%d/status" % process.pid) as status:
        peak = next(int(l.split()[1]) for l in status if l.startswith("VmHWM:"))
    print("     helper peak memory %.1f MB" % (peak / 1024), flush=True)
    check("peak memory within 150 MB", peak < 150 * 1024)
finally:
    process.terminate()
    process.wait()

# The text area beside a QPlainTextEdit with the same short text, font and size:
# the character, word, line and sentence at every offset, and the caret's line
# and column wherever the caret is put, must read the same through the bus.
# Left out, as the reference answers them wrongly: text before and after an
# offset (it gives the unit at the offset), rectangles below a line's first row
# (it places every line at the top), and offsets past the end.
compare = subprocess.Popen([helper, "--compare"], stdout=subprocess.PIPE, text=True, env=env)
try:
    check("the comparison helper started", compare.stdout.readline().strip() == "ready")
    found = {}
    deadline = time.time() + 60
    while len(found) < 2 and time.time() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == "vantor_viewer_helper":
                for name in ("Results", "Reference"):
                    widget = pyatspi.findDescendant(application, lambda a, n=name: a is not None and a.name == n)
                    if widget is not None:
                        found[name] = widget
        if len(found) < 2:
            time.sleep(0.2)
    check("both text areas are on the bus", len(found) == 2)
    if len(found) == 2:
        ours = found["Results"].queryText()
        theirs = found["Reference"].queryText()
        count = theirs.characterCount
        check("the same character count: %d, %d" % (ours.characterCount, count), ours.characterCount == count)
        boundaries = [("character", pyatspi.TEXT_BOUNDARY_CHAR), ("word", pyatspi.TEXT_BOUNDARY_WORD_START),
                      ("word end", pyatspi.TEXT_BOUNDARY_WORD_END), ("line", pyatspi.TEXT_BOUNDARY_LINE_START),
                      ("line end", pyatspi.TEXT_BOUNDARY_LINE_END), ("sentence", pyatspi.TEXT_BOUNDARY_SENTENCE_START)]
        differences = []
        for offset in range(count + 1):
            for name, boundary in boundaries:
                if offset == count and boundary == pyatspi.TEXT_BOUNDARY_CHAR:
                    continue
                got = tuple(ours.getTextAtOffset(offset, boundary))
                expected = tuple(theirs.getTextAtOffset(offset, boundary))
                if got != expected:
                    differences.append((name, offset, got, expected))
        check("the units at every offset are the reference's: %r" % (differences[:5],), not differences)

        # The caret's line and column, put where a user puts it.
        carets = []
        for offset in (0, 7, 28, 29, 30, 57, 58, 59, 100, 116, count - 3, count):
            ours.setCaretOffset(offset)
            theirs.setCaretOffset(offset)
            got, expected = ours.caretOffset, theirs.caretOffset
            line_got = ours.getTextAtOffset(got, pyatspi.TEXT_BOUNDARY_LINE_START)
            line_expected = theirs.getTextAtOffset(expected, pyatspi.TEXT_BOUNDARY_LINE_START)
            if (got, line_got[0], got - line_got[1]) != (expected, line_expected[0], expected - line_expected[1]):
                carets.append((offset, got, tuple(line_got), expected, tuple(line_expected)))
        check("the caret's line and column are the reference's: %r" % (carets,), not carets)

        # Reading line after line goes through the whole text, each row once.
        rows, at, steps = [], 0, 0
        row = ours.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)
        while steps < 100:
            rows.append(row[0])
            row = ours.getTextAfterOffset(row[1], pyatspi.TEXT_BOUNDARY_LINE_START)
            steps += 1
            if row[1] >= count or row[1] == row[2] == count:
                break
        text = ours.getText(0, -1)
        check("line after line reads every row in order: %r" % (rows,),
              "".join(rows).replace(" ", "") == text.replace("\n", "").replace(" ", "") and steps < 100)

        # Rectangles: the first row's characters where the reference has them,
        # and every row below the one before.
        ours_origin = found["Results"].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        theirs_origin = found["Reference"].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        first_row = theirs.getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)
        places = []
        for offset in range(first_row[1], first_row[2]):
            a = ours.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            b = theirs.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            if abs((a[0] - ours_origin.x) - (b[0] - theirs_origin.x)) > 1 or a[3] != b[3]:
                places.append((offset, tuple(a), tuple(b)))
        check("the first row's characters are where the reference has them: %r" % (places[:3],), not places)
        tops, order = [], []
        offset = 0
        while offset < count:
            row = ours.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
            tops.append(ours.getCharacterExtents(row[1], pyatspi.DESKTOP_COORDS)[1])
            following = ours.getTextAfterOffset(row[1], pyatspi.TEXT_BOUNDARY_LINE_START)
            if following[1] <= offset:
                break
            offset = following[1]
        check("each row's rectangle is below the row before: %r" % (tops,),
              len(tops) > 3 and all(b > a for a, b in zip(tops, tops[1:])))
finally:
    compare.terminate()
    compare.wait()
sys.exit(1 if failures else 0)
