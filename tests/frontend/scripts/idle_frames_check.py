#!/usr/bin/env python3
"""A window draws a frame only when what it shows changes (run it under Xvfb).

    idle_frames_check.py ORVANTHE

The consent screen holds still: its frames after the first are not drawn at all, a Tab that
moves the keyboard focus (its ring shows) draws again, and then it is still again. A screenshot
of the still screen is the picture of its last drawn frame. The table, where the fortune-teller
breathes and the cards are dealt, draws every frame but only where it changed (well under half
its pixels), and what it shows then is exactly the frame drawn whole. Once the cards lie still,
only her slow motion and the candles' flicker change, and those are drawn every other frame;
the shuffle too is drawn only where it changes.
The room kept in buffers of its own (and painted again when the window's size or the view
changes) gives exactly the frames of a run that shades it every time, the reading sheet's too. Counts come from the
runner's frame_time; "screenshot FILE shown" saves the frame as shown,
which Mesa's software renderer under Xvfb keeps in the back buffer.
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
        # The run is driven a line at a time: while slow changes are held back the screen shows
        # them as last drawn, so the comparison with a whole frame waits for a frame showing all.
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(workdir, "data"))
        cmd = [orvanthe, "--scene", "main", "--seed", "1", "--lang", "en", "--prefs",
               os.path.join(workdir, "prefs.txt"), "--script", "-"]
        app = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)

        def say(line, answered=True):
            app.stdin.write(line + "\n")
            app.stdin.flush()
            while answered:
                out = app.stdout.readline()
                if not out:
                    raise SystemExit(f"orvanthe stopped before answering {line!r}")
                if out.startswith("{"):
                    return json.loads(out)
            return None

        def compare_after_a_drawn_frame(what):
            for _ in range(4):
                if not say("frame_time 1")["holding_slow_changes"]:
                    break
            shown, whole = os.path.join(workdir, f"{what}_shown.png"), os.path.join(workdir, f"{what}_whole.png")
            say(f"screenshot {shown} shown")
            say(f"screenshot {whole}")
            check(same_files(shown, whole), f"{what}: the frames drawn in places differ from the whole frame")

        try:
            say("frames 2", answered=False)
            dealing = say("frame_time 20")
            check(dealing["drawn_frames"] >= 10, f"during the deal the table drew {dealing['drawn_frames']} of 20 frames")
            compare_after_a_drawn_frame("deal")
            say("wait 8", answered=False)  # the last cards of the deal settle into the ring
            still = say("frame_time 10")
            check(still["drawn_frames"] == 5,
                  f"the laid-out table, where only she and the flames move, drew {still['drawn_frames']} of 10 frames")
            # Her breath redraws her, not her lap under the table nor the ring of cards before it.
            check(still["drawn_pixel_share"] < 0.1,
                  f"the laid-out table drew {still['drawn_pixel_share']:.2f} of its pixels a frame")
            compare_after_a_drawn_frame("laid_out")
            # The shuffle: the ring's cards gather while sparks and glows come and go.
            say("press ui/home/again", answered=False)
            say("wait 0.5", answered=False)
            shuffle = say("frame_time 10")
            check(shuffle["drawn_pixel_share"] < 0.5,
                  f"the shuffle drew {shuffle['drawn_pixel_share']:.2f} of its pixels a frame")
            compare_after_a_drawn_frame("shuffle")
        finally:
            app.stdin.close()
            code = app.wait(timeout=120)
        check(code == 0, f"main: orvanthe exited with {code}")

        # The kept room against the room shaded every frame: the same frames, on the still table,
        # after a resize (painted again, once the size holds), as the cards gather into piles and
        # at the reading sheet. The first frames after the undrawn wait: one drawn whole (all moved
        # since), then in places, which keep the room, grown until it takes in all that moves; then
        # it stays.
        lines = ["wait 7", "frame_time 10", "frame_time 10", f"screenshot {{}}/still.png shown", "resize 1000 600", "frame_time 10",
                 f"screenshot {{}}/resized.png shown", "press ui/home/cross", "frame_time 40",
                 f"screenshot {{}}/piles.png shown", "wait 6", "tap piles/pile_1", "wait 10", "frame_time 2",
                 f"screenshot {{}}/sheet.png shown"]
        answers = {}
        for keep in ("1", "0"):
            folder = os.path.join(workdir, f"keep_{keep}")
            os.makedirs(folder)
            # The room is kept beside the multisampled buffers, so those are asked for.
            env = dict(os.environ, XDG_DATA_HOME=os.path.join(folder, "data"), ORVANTHE_KEEP_ROOM=keep,
                       ORVANTHE_MSAA="4")
            # No interstitial before the reading sheet, whose parchment stands in the view.
            cmd = [orvanthe, "--scene", "main", "--seed", "1", "--lang", "en", "--ads", "all=fail", "--prefs",
                   os.path.join(folder, "prefs.txt"), "--script", "-"]
            result = subprocess.run(cmd, input="\n".join(line.format(folder) for line in lines) + "\n",
                                    capture_output=True, text=True, env=env, timeout=300)
            check(result.returncode == 0, f"keep room {keep}: orvanthe exited with {result.returncode}")
            answers[keep] = [json.loads(line) for line in result.stdout.splitlines() if '"room_paints"' in line]
        kept = [a["room_paints"] for a in answers["1"]]  # paints so far, at each frame_time
        check(len(kept) == 5 and kept[0] >= 1, f"the table never kept its room: {kept}")
        check(len(kept) == 5 and kept[1] == kept[0], f"the still table painted its kept room again: {kept}")
        check(len(kept) == 5 and kept[2] > kept[1], f"the resized window did not paint its kept room again: {kept}")
        check(all(a["room_paints"] == 0 for a in answers["0"]), "a room shaded every frame was kept")
        for name in ("still", "resized", "piles", "sheet"):
            check(same_files(os.path.join(workdir, "keep_1", f"{name}.png"), os.path.join(workdir, "keep_0", f"{name}.png")),
                  f"{name}: the frame with the kept room differs from the room shaded anew")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
