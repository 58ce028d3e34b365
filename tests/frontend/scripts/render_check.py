#!/usr/bin/env python3
"""Render test of the real program in a real window (run it under Xvfb).

    render_check.py ORVANTHE RENDER_CHECKER ASSETS

Opens the main scene windowed and drives it through the runner on a pipe, one command at a
time: the positions to click come from the program's own `locate` answers, and every click is a
real mouse event that goes through the window's event queue. Screenshots are measured by
render_checker (brightness spread, texture correlation, ink), never compared with stored images.

  1. The table after the home fan is laid out: the frame is not blank, and the figure stands
     where the camera puts it (her face and robe show at her bones' screen positions, in the
     upper middle of the view).
  2. A click on the cross reading's home button reaches `boton`; the full-screen ad it brings is
     closed with its close control; a click at a pile's screen position reaches that pile's
     `click` (the table records the pile).
  3. The spread laid out on the table: the cards of its staff show their faces from the atlas.
  4. The first card at the sheet: the sheet card shows its face, and the sheet's texts hold ink.
  5. Space (a real key press) moves the reading on to the next card.
  6. The key "a" writes Screenshot.png into the data folder and says where; Escape quits.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from render_harness import Window, centre, check, check_clean_exit, keep_for_a_look, measure, report  # noqa: E402,F401


def close_ad_if_shown(window):
    """A reading starts with an interstitial: close it with its control once it may be closed."""
    for _ in range(20):
        ads = window.ask("ad_view")["ad_view"]
        if not ads or not ads["full_screen"]:
            return
        if ads["can_close"]:
            window.click(*centre(ads["close"]))
            window.send("frames 2")
        else:
            window.send("wait 0.5")
    check(False, "the full-screen ad never closed")


def main():
    orvanthe, checker, assets = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as workdir:
        w = Window(orvanthe, assets, workdir)
        size = None
        try:
            # 1. The table after the home fan is laid out.
            w.send("wait 6")
            fan = os.path.join(workdir, "fan.png")
            shot = w.ask(f"screenshot {fan}")
            size = (shot["width"], shot["height"])
            bones = w.ask("locate gitana")["bones"]
            head, chest = bones["head"], bones["chest"]
            check(0.35 * size[0] < head[0] < 0.65 * size[0] and 0.1 * size[1] < head[1] < 0.5 * size[1],
                  f"the figure's head is at {head}, not in the upper middle of the view")
            check(head[1] < chest[1] < bones["hips"][1], f"the figure is not upright on screen: {bones}")
            face, robe = measure(checker, fan, [
                {"kind": "not_blank"},
                {"kind": "mean_colour", "name": "face", "at": head, "radius": 3},
                {"kind": "mean_colour", "name": "robe", "at": chest, "radius": 3},
            ], workdir, "fan")[1:]
            r, g, b = face["rgb"]
            check(r > 120 and r > b + 30, f"no skin at the figure's head: {face['rgb']}")
            r, g, b = robe["rgb"]
            check(b > r and b > g, f"no robe at the figure's chest: {robe['rgb']}")

            # 2. A click on a home button reaches `boton`; a click on a pile reaches its `click`.
            cross = w.ask("locate ui/home/cross")
            w.click(*centre(cross["rect"]))
            w.send("frames 2")
            check(w.ask("dump ui/home/cross")["components"]["button"]["presses"] == 1,
                  "the click on the cross reading's button did not press it")
            check(w.ask("dump table")["components"]["principal"]["max_cartas"] == 10,
                  "the press did not reach boton(0): the spread's card count is not 10")
            close_ad_if_shown(w)
            w.send("wait 6")   # gathering and dealing the three piles
            table = w.ask("dump table")["components"]["principal"]
            check(table["clicable"], "the piles are not open to taps after dealing")
            pile = w.ask("locate piles/pile_2")["collider"]
            w.click(*pile)
            w.send("frames 2")
            table = w.ask("dump table")["components"]["principal"]
            check(table["escojido"] == 2 and not table["clicable"],
                  f"the click on pile 2 did not reach its click: escojido {table['escojido']}")

            # 3. The spread laid out on the table shows the cards' faces.
            faces = os.path.join(assets, "textures", "faces.png")
            w.send("wait 7")   # the other piles go back, the chosen one walks into the cross
            spread = os.path.join(workdir, "spread.png")
            w.ask(f"screenshot {spread}")
            checks = []
            # The cards of the cross's staff (its positions 7 to 10) lie apart from the others.
            poses = [w.ask(f"dump poses/cross/pos_{i}")["position"] for i in (6, 7, 8, 9)]
            for n in range(78):
                d = w.ask(f"dump deck/card_{n:02d}")
                if any(sum((a - b) ** 2 for a, b in zip(d["position"], p)) < 1e-4 for p in poses):
                    corners = w.ask(f"locate deck/card_{n:02d}")["vertices"][:4]
                    checks.append({"kind": "texture_quad", "name": f"card_{n:02d} on the table", "texture": faces,
                                   "corners": corners, "uvs": d["components"]["mesh_holder"]["uvs"][:4],
                                   "min_correlation": 0.5})
            check(len(checks) == 4, f"found {len(checks)} of the 4 cards of the staff on the table")
            measure(checker, spread, checks, workdir, "spread")

            # 4. The first card at the sheet: its face, and the sheet's texts hold ink.
            w.send("wait 3")
            sheet = os.path.join(workdir, "sheet.png")
            w.ask(f"screenshot {sheet}")
            # The face on the sheet is the read card's own, drawn from its large picture.
            x, y, fw, fh = w.ask("locate ui/sheet_panel/face")["rect"]
            face = w.ask("dump ui/sheet_panel/face")["components"]["image"]
            read = w.ask("dump table")["components"]["principal"]["carta_actual"]
            check(face["texture"] == f"textures/faces_large/face_{read:02d}.png",
                  f"the sheet shows {face['texture']} for card {read}")
            checks = [{"kind": "texture_quad", "name": "sheet card", "texture": os.path.join(assets, face["texture"]),
                       "corners": [[x, y + fh], [x + fw, y + fh], [x, y], [x + fw, y]],
                       "uvs": [[0, 0], [1, 0], [0, 1], [1, 1]], "min_correlation": 0.7}]
            for text in ("card_name", "meaning"):
                rect = w.ask(f"locate ui/sheet_panel/{text}")["rect"]
                checks.append({"kind": "ink", "name": text, "rect": rect, "min_fraction": 0.02})
            measure(checker, sheet, checks, workdir, "sheet")

            # 5. Space presses the next control, as a click on it would.
            w.send("keypress space")
            w.send("wait 5")
            check(w.ask("dump table")["components"]["principal"]["ncarta"] == 1,
                  "Space did not move the reading on to the next card")

            # 6. The key "a" captures the screen into the data folder; Escape quits.
            w.send("keypress a")
            w.send("frames 2")
            w.send("keypress escape")
            w.send("frames 2")
        finally:
            log = check_clean_exit(w)
        capture = os.path.join(workdir, "data", "orvanthe", "Screenshot.png")
        check(capture in log, f"the log does not say where the capture went:\n{log[-2000:]}")
        if check(os.path.exists(capture), "the key 'a' wrote no Screenshot.png"):
            measure(checker, capture, [{"kind": "not_blank"}], workdir, "capture")
        keep_for_a_look(workdir)

    return report("render check")


if __name__ == "__main__":
    sys.exit(main())
