#!/usr/bin/env python3
"""Render test of the interface elements in a real window (run it under Xvfb).

    interface_check.py ORVANTHE RENDER_CHECKER ASSETS PROBE_SCENE

Runs the real program windowed on a small scene of interface elements (tests/frontend/data/
interface_probe.json, placed in a copy of the assets folder made of links) and measures its
screenshots with render_checker: an image's alpha and rounded corners, rich-text colour and
bold type, centring, word wrap, a button's hover look after a real pointer move, and the focus
ring after Tab. The canvas is 1280 x 720, the window too, so canvas units are pixels here.
"""

import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
from render_harness import check, luminance, render_checker, report, run_script  # noqa: E402


def run(orvanthe, assets, lines, workdir):
    result = run_script(orvanthe, assets, workdir, ["--seed", "1", "--lang", "en"], lines)
    errors = [line for line in result.stderr.splitlines() if line.startswith(("error:", "warning:"))]
    check(not errors, "the log holds errors or warnings:\n" + "\n".join(errors[:20]))


def measure(checker, image, checks, workdir, name):
    """render_checker's answers by their names (the checks' own verdicts are not used here)."""
    return {a["name"]: a for a in render_checker(checker, image, checks, workdir, name)}


def main():
    orvanthe, checker, real_assets, probe = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as workdir:
        assets = os.path.join(workdir, "assets")
        os.makedirs(os.path.join(assets, "scenes"))
        for entry in os.listdir(real_assets):
            if entry != "scenes":
                os.symlink(os.path.join(real_assets, entry), os.path.join(assets, entry))
        with open(probe) as f, open(os.path.join(assets, "scenes", "interface_probe.json"), "w") as out:
            out.write(f.read())
        with open(os.path.join(assets, "scenes", "build.json"), "w") as f:
            json.dump({"scenes": ["interface_probe"]}, f)

        still, hovered, focused = (os.path.join(workdir, n + ".png") for n in ("still", "hovered", "focused"))
        run(orvanthe, assets, ["frames 3", f"screenshot {still}",
                               "click 1000 540", "frames 2", f"screenshot {hovered}",
                               "keypress tab", "frames 2", f"screenshot {focused}"], workdir)

        def colour(name, x, y, r=2):
            return {"kind": "mean_colour", "name": name, "at": [x, y], "radius": r}

        def ink(name, rect):
            return {"kind": "ink", "name": name, "rect": rect, "min_fraction": 0.0}

        m = measure(checker, still, [
            {"kind": "not_blank", "name": "frame"},
            colour("veil middle", 200, 150), colour("veil corner", 102, 102, 1), colour("veil top edge", 200, 103, 1),
            ink("red word", [100, 300, 125, 60]), ink("bold word", [260, 300, 400, 60]),
            ink("centred", [700, 100, 400, 200]),
            ink("regular", [100, 450, 500, 60]), ink("bold", [600, 450, 500, 60]),
            ink("wrapped", [100, 540, 500, 180]),
            colour("knob", 1000, 540, 4),
        ], workdir, "still")

        # Half-transparent white over black, with rounded corners cut away.
        middle = m["veil middle"]["rgb"]
        check(all(abs(c - 128) < 14 for c in middle), f"50% white over black is not mid grey: {middle}")
        check(max(m["veil corner"]["rgb"]) < 12, f"the rounded corner is not cut: {m['veil corner']['rgb']}")
        check(abs(m["veil top edge"]["rgb"][0] - 128) < 20, f"the straight edge is cut: {m['veil top edge']['rgb']}")
        # Rich text: the coloured span is red, the rest of the line keeps the element's white.
        red = m["red word"].get("ink_rgb", [0, 0, 0])
        check(red[0] > 170 and red[1] < 70 and red[2] < 70, f"<color=#ff0000> ink is not red: {red}")
        rest = m["bold word"].get("ink_rgb", [0, 0, 0])
        check(min(rest) > 170, f"text after the colour tag is not white: {rest}")
        # Bold type has heavier strokes than regular type of the same size.
        check(m["bold"]["fraction"] > 1.15 * m["regular"]["fraction"] > 0,
              f"bold ({m['bold']['fraction']:.3f}) is not heavier than regular ({m['regular']['fraction']:.3f})")
        # Centred in both directions.
        box = m["centred"].get("bbox", [0, 0, 0, 0])
        cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        check(abs(cx - 900) < 4 and abs(cy - 200) < 6, f"centred text's ink is centred at ({cx}, {cy}), not (900, 200)")
        # Wrapped inside its 300-wide rect over several lines.
        box = m["wrapped"].get("bbox", [0, 0, 0, 0])
        check(box[2] <= 401 and box[3] - box[1] > 60, f"the long text is not wrapped in its rect: ink at {box}")

        # The pointer over the button brightens its image; Tab puts a ring around it.
        h = measure(checker, hovered, [colour("knob", 1000, 540, 4)], workdir, "hovered")
        check(luminance(h["knob"]["rgb"]) > luminance(m["knob"]["rgb"]) + 8,
              f"hovering did not brighten the button: {m['knob']['rgb']} -> {h['knob']['rgb']}")
        f = measure(checker, focused, [colour("ring", 897, 540, 0), colour("outside ring", 880, 540, 0)], workdir,
                    "focused")
        ring = f["ring"]["rgb"]
        check(ring[0] > 180 and ring[1] > 130 and ring[2] < 160, f"no focus ring around the button: {ring}")
        check(max(f["outside ring"]["rgb"]) < 12, f"the ring spills: {f['outside ring']['rgb']}")

    return report("interface check")


if __name__ == "__main__":
    sys.exit(main())
