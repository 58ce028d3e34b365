#!/usr/bin/env python3
"""A window draws a frame only when what it shows changes (run it under Xvfb).

    idle_frames_check.py ORVANTHE

The consent screen holds still: its frames after the first are not drawn at all, a Tab that
moves the keyboard focus (its ring shows) draws again, and then it is still again. The table,
where the fortune-teller breathes, draws every frame. A screenshot of the still screen is the
picture of its last drawn frame. Counts come from the runner's frame_time.
"""

import json
import os
import subprocess
import sys
import tempfile

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(orvanthe, scene, lines, workdir):
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(workdir, "data"))
    cmd = [orvanthe, "--scene", scene, "--seed", "1", "--lang", "en", "--prefs", os.path.join(workdir, "prefs.txt"),
           "--script", "-"]
    result = subprocess.run(cmd, input="\n".join(lines) + "\n", capture_output=True, text=True, env=env, timeout=300)
    check(result.returncode == 0, f"{scene}: orvanthe exited with {result.returncode}:\n{result.stderr[-3000:]}")
    return [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]


def drawn(answers):
    return [a["drawn_frames"] for a in answers if "drawn_frames" in a]


def main():
    orvanthe = sys.argv[1]
    with tempfile.TemporaryDirectory() as workdir:
        first, later = os.path.join(workdir, "first.png"), os.path.join(workdir, "later.png")
        counts = drawn(run(orvanthe, "GDPR", ["frames 2", f"screenshot {first}", "frame_time 30",
                                             f"screenshot {later}", "keypress tab", "frame_time 3", "frame_time 30"],
                           workdir))
        check(len(counts) == 3, f"consent screen: expected three frame_time answers, got {counts}")
        if len(counts) == 3:
            check(counts[0] == 0, f"a still consent screen drew {counts[0]} of 30 frames")
            check(counts[1] >= 1, "a Tab that moves the focus ring drew no frame")
            check(counts[2] == 0, f"the consent screen, still again after the Tab, drew {counts[2]} of 30 frames")
        if os.path.exists(first) and os.path.exists(later):
            with open(first, "rb") as a, open(later, "rb") as b:
                check(a.read() == b.read(), "a screenshot after undrawn frames differs from the last drawn frame")
        else:
            check(False, "the consent screen's screenshots are missing")

        counts = drawn(run(orvanthe, "main", ["frames 2", "frame_time 5"], workdir))
        check(counts == [5], f"the table, where the figure moves, drew {counts} of 5 frames")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
