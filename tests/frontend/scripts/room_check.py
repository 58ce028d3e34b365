#!/usr/bin/env python3
"""Render test of what the table shows about itself (run it under Xvfb).

    room_check.py ORVANTHE RENDER_CHECKER ASSETS

Drives the main scene in a real window, as render_check.py does, and measures screenshots:

  1. The music control's icon: on and off differ in shape, not only in opacity.
  2. A pile is marked under the pointer only while the piles can be chosen.
  3. The cloth beside a candle is brighter than the cloth between the candles, nearer the lamp.
  4. The reading says where it is ("1 / 10", then "2 / 10"); the next control has a name and
     shows it as a tooltip under the pointer.
  5. "a" shows a short note that goes again; F1 shows the key help and Escape closes it
     without leaving the table.
  6. The window is multisampled (Mesa offers 4 samples under Xvfb), so no edge is jagged.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from render_harness import Window, centre, check, check_clean_exit, keep_for_a_look, luminance, measure, report  # noqa: E402


def main():
    orvanthe, checker, assets = sys.argv[1:4]
    os.environ["ORVANTHE_ADS"] = "all=fail"   # no full-screen ad in the way
    with tempfile.TemporaryDirectory() as workdir:
        # 6. Multisampling, in a window of its own that asks for it (the render tests' X server
        # runs every other window plain): the drawable has 4 samples a pixel.
        multisampled = Window(orvanthe, assets, workdir, ORVANTHE_MSAA="4")
        try:
            samples = multisampled.ask("frame_time 1")["samples"]
            check(samples >= 4, f"the window has {samples} samples a pixel, not 4")
        finally:
            check_clean_exit(multisampled)

        w = Window(orvanthe, assets, workdir)

        def shot(name):
            path = os.path.join(workdir, name + ".png")
            w.ask(f"screenshot {path}")
            return path

        def component(path, kind):
            return w.ask(f"dump {path}")["components"][kind]

        def project(x, y, z):
            return w.ask(f"project {x} {y} {z}")["project"]

        def key_shows(key, name, before, rect, ink_rect, min_ink):
            """Presses `key` and checks the rect now shows something new, with ink in `ink_rect`."""
            w.send(f"keypress {key}")
            w.send("frames 2")
            measure(checker, shot(name), [{"kind": "shape_differs", "name": name, "other": before, "rect": rect,
                                           "min_difference": 0.1},
                                          {"kind": "ink", "name": name + " text", "rect": ink_rect,
                                           "min_fraction": min_ink}], workdir, name)

        def shows_as_before(name, before, rect, what):
            """Takes a screenshot and checks the rect shows what it showed in `before`."""
            now = shot(name)
            answer = measure(checker, now, [{"kind": "shape_differs", "other": before, "rect": rect,
                                             "min_difference": 0.0}], workdir, name)[0]
            check(answer["difference"] < 0.05, f"{what}: {answer}")

        try:
            # 1. The horn: music is on after the first start; the control turns it off.
            w.send("wait 5")
            horn = w.ask("locate ui/home/music/horn")["rect"]
            on = shot("horn_on")
            w.send("press ui/home/music")
            w.send("frames 2")
            check(abs(component("ui/home/music/horn", "image")["color"][3] - 0.3) < 1e-4, "the horn is not dimmed to 0.3")
            off = shot("horn_off")
            measure(checker, off, [{"kind": "shape_differs", "name": "horn off vs on", "other": on, "rect": horn,
                                    "min_difference": 0.08}], workdir, "horn")

            # 2. The pile under the pointer: not marked while dealing, marked once piles can be chosen.
            w.send("press ui/home/cross")
            w.send("wait 1")
            pile = w.ask("locate piles/pile_1")["collider"]
            w.send(f"point {pile[0]} {pile[1]}")
            w.send("frames 2")
            check(not component("piles/pile_1", "box_collider")["hovered"], "a pile is marked before it can be chosen")
            w.send("wait 6")
            check(component("table", "principal")["clicable"], "the piles are not open after dealing")
            w.send(f"point {pile[0]} {pile[1]}")
            w.send("frames 2")
            check(component("piles/pile_1", "box_collider")["hovered"], "the pile under the pointer is not marked")
            marked = shot("pile_marked")
            w.send("point 640 150")
            w.send("frames 2")
            check(not component("piles/pile_1", "box_collider")["hovered"], "the mark stays after the pointer left")
            plain = shot("pile_plain")
            beside = project(0.06, 0.9214, 1.0)   # inside the glow, just beside the pile's cards
            near_candle = project(-0.69, 0.92, 0.39)
            between = project(0.3, 0.92, 0.39)
            a = measure(checker, marked, [{"kind": "mean_colour", "at": beside, "radius": 2}], workdir, "marked")[0]
            b, c, d = measure(checker, plain, [{"kind": "mean_colour", "at": p, "radius": 4}
                                               for p in (beside, near_candle, between)], workdir, "plain")
            check(luminance(a["rgb"]) > luminance(b["rgb"]) + 25,
                  f"the marked pile does not glow: {a['rgb']} against {b['rgb']}")

            # 3. A candle lights its surroundings.
            check(luminance(c["rgb"]) > 1.15 * luminance(d["rgb"]),
                  f"the cloth beside the candle {c['rgb']} is not brighter than between the candles {d['rgb']}")

            # 4. Where the reading is, and the next control's name.
            w.send("keypress 2")
            w.send("wait 9")
            check(component("ui/sheet_panel/counter", "text")["text"] == "1 / 10", "the first card is not 1 / 10")
            nxt = w.ask("locate ui/sheet_panel/next")
            check(nxt.get("name") == "Next card", f"the next control's name is {nxt.get('name')!r}")
            counter = w.ask("locate ui/sheet_panel/counter")["rect"]
            w.send("point 20 20")
            w.send("frames 2")
            untipped = shot("untipped")
            measure(checker, untipped, [{"kind": "ink", "name": "counter", "rect": counter, "min_fraction": 0.03}],
                    workdir, "counter")
            w.send(f"point {centre(nxt['rect'])[0]} {centre(nxt['rect'])[1]}")
            w.send("frames 2")
            tipped = shot("tipped")
            r = nxt["rect"]
            above = [r[0] - 40, r[1] - 44, r[2] + 80, 38]
            measure(checker, tipped, [{"kind": "shape_differs", "name": "tooltip", "other": untipped, "rect": above,
                                       "min_difference": 0.1}], workdir, "tooltip")
            w.send("keypress space")
            w.send("wait 5")
            check(component("ui/sheet_panel/counter", "text")["text"] == "2 / 10", "the second card is not 2 / 10")

            # 5. The screenshot note comes and goes; the key help opens and closes.
            before = shot("before_note")
            note = [470, 634, 340, 48]
            key_shows("a", "note", before, note, [520, 645, 240, 26], 0.05)
            w.send("wait 3")
            shows_as_before("note_gone", before, note, "the note is still there after 3 s")
            gone = os.path.join(workdir, "note_gone.png")
            rows = [330, 250, 620, 260]
            key_shows("f1", "help", gone, rows, rows, 0.04)
            w.send("keypress escape")
            w.send("frames 2")
            shows_as_before("help_closed", gone, rows, "Escape did not close the help")
            check(w.ask("scene")["name"] == "main", "Escape with the help open left the table")
            w.send("keypress escape")
            w.send("frames 2")
        finally:
            check_clean_exit(w)
        keep_for_a_look(workdir)

    return report("room check")


if __name__ == "__main__":
    sys.exit(main())
