#!/usr/bin/env python3
"""Types a note in a real window through SDL's own events, as a keyboard and an input method send
them: composition, committed text with accents, Shift+arrows, Ctrl+A, Ctrl+X and Ctrl+V through
the clipboard, a letter key that must not act as a shortcut, Ctrl+Enter to save.

    note_window_check.py ORVANTHE ASSETS FIXTURE
"""

import json
import os
import subprocess
import sys
import tempfile


def main():
    orvanthe, assets, fixture = sys.argv[1:4]
    failures = []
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
        script = os.path.join(tmp, "script.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        cmd = [orvanthe, "--scene", "main", "--seed", "2", "--lang", "fr_FR", "--now", "2026-12-23T10:00:00",
               "--prefs", os.path.join(tmp, "prefs.json"), "--journal", os.path.join(tmp, "journal.sqlite3"),
               "--script", script]
        env = dict(os.environ, ORVANTHE_ASSETS=assets, XDG_DATA_HOME=tmp)
        result = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=300)
        if result.returncode != 0:
            failures.append(f"orvanthe exited with {result.returncode}: {result.stderr[-1500:]}")
        out = [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
        states = [o["components"]["journal_screen"] for o in out if o.get("path") == "ui/journal"]
        entries = [o for o in out if "uid" in o and "cards" in o]
        screenshots = [n for _, _, names in os.walk(tmp) for n in names if n.endswith(".png")]
    if len(states) != 3:
        failures.append(f"expected three dumps of the screen, got {len(states)}")
    else:
        if states[0].get("composition") != "´":
            failures.append(f"the composition did not reach the note: {states[0].get('composition')!r}")
        if states[1].get("note_text") != "Él vino à l":
            failures.append(f"typing and Shift+Left, Ctrl+X gave {states[1].get('note_text')!r}")
        if states[2].get("note_text") != "’heureÉl vino à l":
            failures.append(f"Home and Ctrl+V gave {states[2].get('note_text')!r}")
    if screenshots:
        failures.append(f"a letter typed into the note acted as a shortcut: {screenshots}")
    notes = [e["note"] for e in entries if e["uid"].endswith("000000000003")]
    if notes != ["’heureÉl vino à l"]:
        failures.append(f"Ctrl+Enter did not save the note: {notes}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
