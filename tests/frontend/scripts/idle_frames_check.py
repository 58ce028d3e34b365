#!/usr/bin/env python3
"""A window draws a frame only when what it shows changes (run it under Xvfb).

    idle_frames_check.py ORVANTHE

The consent screen holds still: its frames after the first are not drawn at all, a Tab that
moves the keyboard focus (its ring shows) draws again, and then it is still again. A screenshot
of the still screen is the picture of its last drawn frame. The table, where the fortune-teller
breathes and the cards are dealt, draws every frame but only where it changed (well under half
its pixels), and what it shows then is exactly the frame drawn whole. Counts come from the
runner's frame_time; "screenshot FILE shown" saves the frame as shown, which Mesa's software
renderer under Xvfb keeps in the back buffer.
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


def same_files(a, b):
    if not (os.path.exists(a) and os.path.exists(b)):
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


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
        check(same_files(first, later), "a screenshot after undrawn frames differs from the last drawn frame")

        # During the deal and after it, with the candles flickering and the figure breathing.
        shown, whole = os.path.join(workdir, "shown.png"), os.path.join(workdir, "whole.png")
        shown_late, whole_late = os.path.join(workdir, "shown_late.png"), os.path.join(workdir, "whole_late.png")
        answers = run(orvanthe, "main", ["frames 2", "frame_time 20", f"screenshot {shown} shown",
                                         f"screenshot {whole}", "wait 5", "frame_time 10",
                                         f"screenshot {shown_late} shown", f"screenshot {whole_late}"], workdir)
        timed = [a for a in answers if "drawn_frames" in a]
        check([a["drawn_frames"] for a in timed] == [20, 10], f"the moving table drew {drawn(answers)} of 20 and 10 frames")
        if len(timed) == 2:
            check(timed[1]["drawn_pixel_share"] < 0.5,
                  f"the laid-out table drew {timed[1]['drawn_pixel_share']:.2f} of its pixels a frame")
        check(same_files(shown, whole), "during the deal, the frames drawn in places differ from the whole frame")
        check(same_files(shown_late, whole_late), "on the laid-out table, the frames drawn in places differ from the "
                                                  "whole frame")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
