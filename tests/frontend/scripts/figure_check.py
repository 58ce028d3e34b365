#!/usr/bin/env python3
"""Render test of the fortune-teller in a real window (run it under Xvfb).

    figure_check.py ORVANTHE RENDER_CHECKER ASSETS

Drives the main scene in a real window, as render_check.py does, and measures screenshots at her
bones' screen positions:

  1. At the home table her hands show skin at their knuckles and her face skin at her head.
  2. The ritual: once the spell starts, the air between her joined hands glows, bright and violet,
     where it was dim before.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from render_harness import Window, check, check_clean_exit, keep_for_a_look, luminance, measure, report  # noqa: E402


def main():
    orvanthe, checker, assets = sys.argv[1:4]
    os.environ["ORVANTHE_ADS"] = "all=fail"   # no banner or full-screen ad over her
    with tempfile.TemporaryDirectory() as workdir:
        w = Window(orvanthe, assets, workdir)

        def shot(name):
            path = os.path.join(workdir, name + ".png")
            w.ask(f"screenshot {path}")
            return path

        def colours(image, points, name):
            return [a["rgb"] for a in measure(checker, image, [{"kind": "mean_colour", "at": p, "radius": 2}
                                                               for p in points], workdir, name)]

        try:
            # 1. Skin where her knuckles and her face are.
            w.send("wait 5")
            bones = w.ask("locate gitana")["bones"]
            home = shot("home")
            knuckles = [bones["middle_1_l"], bones["middle_1_r"]]
            head = w.ask("locate gitana")["head"]
            face = [head[0] + head[2] / 2, head[1] + head[3] * 0.45]
            for where, rgb in zip(["left knuckles", "right knuckles", "face"],
                                  colours(home, knuckles + [face], "skin")):
                r, g, b = rgb
                check(r > 110 and r > b + 30, f"no skin at her {where}: {rgb}")

            # 2. The ritual glows between her hands.
            w.send("send table hechizo")
            w.send("wait 2")
            bones = w.ask("locate gitana")["bones"]
            between = [(bones["hand_l"][0] + bones["hand_r"][0]) / 2, (bones["hand_l"][1] + bones["hand_r"][1]) / 2]
            before = colours(home, [between], "before")[0]
            glowing = colours(shot("ritual"), [between], "ritual")[0]
            check(luminance(glowing) > luminance(before) + 25 and glowing[2] > glowing[1],
                  f"no violet glow between her hands: {glowing} against {before} before")
            w.send("keypress escape")
            w.send("frames 2")
        finally:
            check_clean_exit(w)
        keep_for_a_look(workdir)

    return report("figure check")


if __name__ == "__main__":
    sys.exit(main())
