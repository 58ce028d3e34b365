#!/usr/bin/env python3
"""Layout test of the real program at several window sizes and shapes (run it under Xvfb).

    layout_check.py ORVANTHE RENDER_CHECKER ASSETS

For each window size below, the main scene in French (the longest labels) and the consent scene
in Spanish, measured through the program's own `locate` and `ad_view` answers and screenshots:
  - the banner's rect and the figure's head do not meet, nor the banner and the reading sheet;
  - no home button meets the ring of cards, and the question box does not meet the piles;
  - every home label lies inside its button, and body text is at least 14 pixels high;
  - the yes/no sheet's answer opens its meaning as a headline;
  - the privacy link's active area is the body's last line alone;
  - Tab puts the focus ring on the first answer button, and the ring stands out from the panel
    behind it (contrast at least 3:1).
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from render_harness import check, contrast, inside, json_lines, overlap, render_checker, report, run_script  # noqa: E402

SIZES = [(800, 600), (1280, 720), (1920, 1080), (2560, 1080)]
HOME = ["cross", "love", "yes_no", "day", "spell", "again", "music", "privacy"]


def bounds(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return [min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)]


def run(orvanthe, assets, workdir, args, lines):
    return json_lines(run_script(orvanthe, assets, workdir, args, lines))


def main_scene(orvanthe, assets, workdir, size):
    tag = f"{size[0]}x{size[1]}"
    lines = ["wait 6", "ad_view", "locate gitana"]
    lines += [f"locate deck/card_{n:02d}" for n in range(78)]
    for name in HOME:
        lines += [f"locate ui/home/{name}", f"locate ui/home/{name}/label"]
    lines += ["press ui/home/yes_no", "wait 7"]
    lines += [f"locate piles/pile_{p}" for p in range(3)] + ["locate ui/question/box", "locate ui/question/prompt"]
    lines += ["tap piles/pile_1", "wait 6", "ad_view", "locate sheet", "locate ui/sheet_panel/meaning",
              "locate ui/sheet_panel/card_name"]
    answers = iter(run(orvanthe, assets, workdir, ["--size", tag, "--scene", "main", "--seed", "7", "--lang", "fr",
                                                   "--ads", "interstitial=fail"], lines))
    banner = next(answers)["ad_view"]["banner_rect"]
    head = next(answers).get("head")
    check(head is not None, f"{tag}: locate gitana reports no head")
    check(banner is not None, f"{tag}: no banner shows on the home screen")
    if head and banner:
        check(not overlap(banner, head), f"{tag}: the banner {banner} covers the figure's head {head}")
    ring = bounds([v for _ in range(78) for v in next(answers)["vertices"][:4]])
    for name in HOME:
        rect = next(answers)["rect"]
        label = next(answers)
        check(not overlap(rect, ring), f"{tag}: the {name} button {rect} meets the ring of cards {ring}")
        check(inside(label["text_extent"], rect, 4.0),
              f"{tag}: the {name} label {label['text_extent']} does not fit its button {rect}")
        check(label["type_px"] >= 14, f"{tag}: the {name} label is {label['type_px']} px high")
    piles = [next(answers)["collider_bounds"] for _ in range(3)]
    box, prompt = next(answers)["rect"], next(answers)
    for p, pile in enumerate(piles):
        check(not overlap(box, pile), f"{tag}: the question box {box} meets pile {p} at {pile}")
    check(prompt["type_px"] >= 14, f"{tag}: the question is {prompt['type_px']} px high")
    banner = next(answers)["ad_view"]["banner_rect"]
    sheet = next(answers)["rect"]
    meaning, name = next(answers), next(answers)
    if banner:
        check(not overlap(banner, sheet), f"{tag}: the banner {banner} covers the sheet {sheet}")
    check(meaning["type_px"] >= 14, f"{tag}: the meaning is {meaning['type_px']} px high")
    # The yes/no answer opens the meaning as a headline well above the body's size.
    check(meaning.get("lead_px", 0) >= 1.8 * meaning["type_px"], f"{tag}: the yes/no answer does not stand out: {meaning}")
    check(inside(name["text_extent"], sheet) and inside(meaning["text_extent"], sheet),
          f"{tag}: the sheet's texts leave the sheet {sheet}")


def consent_scene(orvanthe, checker, assets, workdir, size):
    tag = f"{size[0]}x{size[1]}"
    shot = os.path.join(workdir, f"consent_{tag}.png")
    answers = run(orvanthe, assets, workdir, ["--size", tag, "--scene", "GDPR", "--lang", "es"],
                  ["frames 3", "locate consent/mainText", "locate consent/privacy_link", "locate consent/yesPanel",
                   "locate consent/mainPanel", "keypress tab", "frames 2", f"screenshot {shot}"])
    body, link, yes, panel = answers[:4]
    check(body["type_px"] >= 14, f"{tag}: the consent body is {body['type_px']} px high")
    extent, area = body["text_extent"], link["rect"]
    line = extent[3] / body["lines"]
    # The link paragraph is the body's last line: the active area covers it and nothing above it.
    check(abs((area[1] + area[3]) - (extent[1] + extent[3])) < 0.5 * line and area[3] < 1.5 * line,
          f"{tag}: the privacy link's area {area} is not the body's last line (body {extent}, {body['lines']} lines)")
    # The ring around the yes button: its two bands against the panel's cream just outside them.
    r = yes["rect"]
    scale = size[1] / 720 if size[0] / size[1] > 1000 / 720 else size[0] / 1000
    band = max(2.0, 3.0 * scale)
    y = r[1] + r[3] / 2
    at = lambda name, x: {"kind": "mean_colour", "name": name, "at": [x, y], "radius": 0}
    ring = [at("light", r[0] - scale - 0.5 * band), at("dark", r[0] - scale - 1.5 * band),
            at("behind", r[0] - scale - 2 * band - 4)]
    m = {a["name"]: a["rgb"] for a in render_checker(checker, shot, ring, workdir, f"ring_{tag}")}
    best = max(contrast(m["light"], m["behind"]), contrast(m["dark"], m["behind"]))
    check(best >= 3.0, f"{tag}: the focus ring's contrast with the panel is {best:.2f}: {m}")
    check(inside([r[0] - 2 * band - 4, r[1], 1, 1], panel["rect"]), f"{tag}: the yes button's ring leaves the panel")


def main():
    orvanthe, checker, assets = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as workdir:
        for size in SIZES:
            main_scene(orvanthe, assets, workdir, size)
            consent_scene(orvanthe, checker, assets, workdir, size)
    return report("layout check")


if __name__ == "__main__":
    sys.exit(main())
