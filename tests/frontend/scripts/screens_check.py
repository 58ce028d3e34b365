#!/usr/bin/env python3
"""Every screen at every window size, in one window that is resized between the measurements
(run it under Xvfb with a screen of at least 3840 x 2160).

    screens_check.py ORVANTHE ASSETS [SHOTS_DIR]

One run plays a yes/no reading, opens the deck, a card, the journal and its entry, the key help,
the spell offer and its video, and at each of those screens resizes the window through the sizes
below (4:3, 16:9, 9:16 portrait, 21:9, 4K), reading the program's own `interface` and `ad_view`
answers. At every size on every screen:
  - every control that can be pressed lies inside the window, clear of every other control and
    of the banner;
  - every text is at least 14 px high, its words (as far as a clip lets them show) lie inside the
    window, a control's label inside its control, and no two texts' words meet;
  - the key help and the full-screen ad's close control and countdown lie inside the window, the
    countdown clear of the close control.
On the reading sheet the card's face lies inside the window and clear of the sheet's texts, and
on an upright window it stands above them. The card view and the sheet at 2560 x 1440 show their
face at no more than 1.25 times the texels it is drawn from. With SHOTS_DIR, a screenshot of each screen at each size is kept there.
"""

import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
import render_harness  # noqa: E402
from render_harness import check, report  # noqa: E402

# The run plays at a small size between the measurements: its frames cost the least there.
PLAY_SIZE = (640, 480)
SIZES = [(640, 480), (800, 600), (1024, 768), (1280, 720), (1080, 1920), (2560, 1080), (3840, 2160)]
# The card whose French texts are the longest: the card view must hold it at every size.
LONGEST_FACE = 1


# Rects may touch by half a pixel and reach a pixel past an edge: the layout rounds to pixels.
def overlap(a, b, slack=0.5):
    return render_harness.overlap(a, b, slack)


def inside(inner, outer, slack=1.0):
    return render_harness.inside(inner, outer, -slack)


def Window(orvanthe, assets, workdir):
    return render_harness.Window(orvanthe, assets, workdir, [
        "--size", f"{PLAY_SIZE[0]}x{PLAY_SIZE[1]}", "--scene", "main", "--seed", "7", "--lang", "fr",
        "--ads", "interstitial=fail", "--now", "2026-12-23T10:00:00",
        "--journal", os.path.join(workdir, "journal.sqlite3")])


SHEET_FACE = "ui/sheet_panel/face"


def sheet_face_checks(w, tag, size, texts):
    """The face lies inside the window and clear of every text; upright, above all of them."""
    face = w.ask(f"locate {SHEET_FACE}")["rect"]
    check(inside(face, [0, 0, size[0], size[1]]), f"{tag}: the sheet's face {face} leaves the window")
    for t in texts:
        check(not overlap(face, t["extent"], 1.0), f"{tag}: the sheet's face {face} meets {t['path']} {t['extent']}")
        if size[1] > size[0] and t["path"].startswith("ui/sheet_panel/"):
            check(t["extent"][1] >= face[1] + face[3] - 1.0,
                  f"{tag}: {t['path']} {t['extent']} is not below the face {face}")


def survey(w, screen, shots, full_screen_ad=False):
    """Resizes through SIZES and checks the screen at each; ends at the small size the run plays at."""
    for size in SIZES:
        got = w.ask(f"resize {size[0]} {size[1]}")["resized"]
        tag = f"{screen} at {size[0]}x{size[1]}"
        if not check(got == list(size), f"{tag}: the window became {got}"):
            continue
        ui = w.ask("interface")
        window = [0, 0, size[0], size[1]]
        buttons, texts, banner = ui["buttons"], ui["texts"], ui["banner"]
        for b in buttons:
            check(inside(b["rect"], window), f"{tag}: {b['path']} {b['rect']} leaves the window")
            if banner:
                check(not overlap(b["rect"], banner), f"{tag}: {b['path']} {b['rect']} meets the banner {banner}")
        for i, a in enumerate(buttons):
            for b in buttons[i + 1:]:
                check(not overlap(a["rect"], b["rect"]),
                      f"{tag}: {a['path']} {a['rect']} meets {b['path']} {b['rect']}")
        by_path = {b["path"]: b["rect"] for b in buttons}
        shown = [t for t in texts if t["extent"][2] > 0]
        for t in shown:
            check(t["type_px"] >= 14 - 1e-3, f"{tag}: {t['path']} is {t['type_px']:.1f} px high")
            check(inside(t["extent"], window), f"{tag}: {t['path']}'s words {t['extent']} leave the window")
            parent = t["path"].rsplit("/", 1)[0]
            if parent in by_path:
                check(inside(t["extent"], by_path[parent], 2.0),
                      f"{tag}: {t['path']}'s words {t['extent']} leave their control {by_path[parent]}")
            if banner:
                check(not overlap(t["extent"], banner), f"{tag}: {t['path']}'s words meet the banner {banner}")
        for i, a in enumerate(shown):
            for b in shown[i + 1:]:
                check(not overlap(a["extent"], b["extent"], 1.0),
                      f"{tag}: the words of {a['path']} {a['extent']} meet those of {b['path']} {b['extent']}")
        if screen == "sheet":
            sheet_face_checks(w, tag, size, shown)
        if ui["help"]:
            check(inside(ui["help"], window), f"{tag}: the key help {ui['help']} leaves the window")
        if full_screen_ad:
            ads = w.ask("ad_view")["ad_view"]
            if check(ads["full_screen"], f"{tag}: the video is not up"):
                check(inside(ads["close"], window), f"{tag}: the ad's close control {ads['close']} leaves the window")
                if ads["countdown_rect"]:
                    check(inside(ads["countdown_rect"], window) and not overlap(ads["countdown_rect"], ads["close"]),
                          f"{tag}: the countdown {ads['countdown_rect']} leaves the window or meets {ads['close']}")
        if shots:
            w.ask(f"screenshot {os.path.join(shots, f'{screen}_{size[0]}x{size[1]}.png')}")
    w.ask(f"resize {PLAY_SIZE[0]} {PLAY_SIZE[1]}")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def sharp_enough(w, assets, card):
    """The card drawn large at 2560 x 1440 shows its face at most 1.25 times its texel size."""
    w.ask("resize 2560 1440")
    shown = w.ask(f"locate {card}")["rect"]
    image = w.ask(f"dump {card}")["components"]["image"]
    width, height = png_size(os.path.join(assets, image["texture"]))
    region = image["region"]
    texels = height * (region[3] - region[1])
    check(shown[3] <= 1.25 * texels + 0.5,
          f"the large card is {shown[3]:.0f} px high from {texels:.0f} texels of {image['texture']}")
    w.ask(f"resize {PLAY_SIZE[0]} {PLAY_SIZE[1]}")


def main():
    orvanthe, assets = sys.argv[1:3]
    shots = sys.argv[3] if len(sys.argv) > 3 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    with tempfile.TemporaryDirectory() as workdir:
        w = Window(orvanthe, assets, workdir)
        try:
            w.send("wait 6")
            survey(w, "home", shots)
            w.send("keypress f1")
            w.send("frames 1")
            survey(w, "help", shots)
            w.send("keypress f1")
            w.send("press ui/home/yes_no")
            w.send("wait 7")
            survey(w, "piles", shots)
            w.send("tap piles/pile_1")
            w.send("wait 6")
            survey(w, "sheet", shots)
            sharp_enough(w, assets, SHEET_FACE)
            w.send("press ui/sheet_panel/next")
            for _ in range(20):  # the answer's gesture, then the home fan
                if w.ask("dump ui/home")["active"]:
                    break
                w.send("wait 1")
            w.send("press ui/home/deck")
            w.send("frames 2")
            survey(w, "deck", shots)
            w.send("scroll 400")
            w.send("frames 2")
            survey(w, "deck_scrolled", shots)
            w.send(f"send ui/deck show_card {LONGEST_FACE}")
            w.send("frames 2")
            survey(w, "card", shots)
            sharp_enough(w, assets, "ui/deck/panel/detail/card")
            w.send("key escape")
            w.send("frames 1")
            w.send("key escape")
            w.send("frames 1")
            w.send("press ui/home/journal")
            w.send("frames 2")
            survey(w, "journal", shots)
            w.send("press ui/journal/panel/list/row_0")
            w.send("frames 2")
            survey(w, "entry", shots)
            w.send("key escape")
            w.send("frames 1")
            w.send("key escape")
            w.send("frames 1")
            w.send("press ui/home/spell")
            w.send("frames 2")
            survey(w, "offer", shots)
            w.send("press ui/offer/accept")
            w.send("frames 30")
            survey(w, "video", shots, full_screen_ad=True)
            w.proc.stdin.close()
            code = w.proc.wait(timeout=300)
            check(code == 0, f"orvanthe exited with {code}")
        except Exception as e:
            check(False, f"the run broke off: {e}")
            w.proc.kill()
        w.log.close()
        if render_harness.failures:
            with open(os.path.join(workdir, "log.txt")) as f:
                print(f.read()[-3000:])
    return report("screens check")


if __name__ == "__main__":
    sys.exit(main())
