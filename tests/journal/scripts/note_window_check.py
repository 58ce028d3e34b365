#!/usr/bin/env python3
"""Types a note in a real window through SDL's own events, as a keyboard and an input method send
them: composition, committed text with accents, Shift+arrows, Ctrl+A, Ctrl+X and Ctrl+V through
the clipboard, a letter key that must not act as a shortcut, Ctrl+Enter to save.

    note_window_check.py ORVANTHE ASSETS FIXTURE
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from render_harness import check, json_lines, report, run_script  # noqa: E402


def main():
    orvanthe, assets, fixture = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        lines = [
            "wait 6", f"journal_import {fixture}", "press ui/home/journal", "frames 2",
            "press ui/journal/panel/list/row_3", "frames 2", "press ui/journal/panel/entry/note_control", "frames 2",
            "compose ´", "frames 2", "dump ui/journal",
            "compose", "textinput Él vino à l’heure", "frames 2",
            "keypress left shift", "frames 1", "keypress left shift", "frames 1", "keypress left shift", "frames 1",
            "keypress left shift", "frames 1", "keypress left shift", "frames 1", "keypress left shift", "frames 1",
            "keypress x ctrl", "frames 2", "dump ui/journal",
            "keypress home", "frames 1", "keypress v ctrl", "frames 2",
            "keypress a", "frames 2", "dump ui/journal",
            "keypress return ctrl", "frames 2", "journal",
        ]
        result = run_script(orvanthe, assets, tmp, [
            "--scene", "main", "--seed", "2", "--lang", "fr_FR", "--now", "2026-12-23T10:00:00",
            "--journal", os.path.join(tmp, "journal.sqlite3")], lines)
        out = json_lines(result)
        states = [o["components"]["journal_screen"] for o in out if o.get("path") == "ui/journal"]
        entries = [o for o in out if "uid" in o and "cards" in o]
        screenshots = [n for _, _, names in os.walk(tmp) for n in names if n.endswith(".png")]
    if check(len(states) == 3, f"expected three dumps of the screen, got {len(states)}"):
        check(states[0].get("composition") == "´",
              f"the composition did not reach the note: {states[0].get('composition')!r}")
        check(states[1].get("note_text") == "Él vino à l",
              f"typing and Shift+Left, Ctrl+X gave {states[1].get('note_text')!r}")
        check(states[2].get("note_text") == "’heureÉl vino à l", f"Home and Ctrl+V gave {states[2].get('note_text')!r}")
    check(not screenshots, f"a letter typed into the note acted as a shortcut: {screenshots}")
    notes = [e["note"] for e in entries if e["uid"].endswith("000000000003")]
    check(notes == ["’heureÉl vino à l"], f"Ctrl+Enter did not save the note: {notes}")
    return report("note window check")


if __name__ == "__main__":
    sys.exit(main())
