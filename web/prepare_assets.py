#!/usr/bin/env python3
"""The lighter copies of the assets the page downloads in place of the desktop's.

    python3 web/prepare_assets.py --assets assets --code src --out build/web/page_assets

- The large opaque pictures (the face atlas, the parchment, the full-screen ads) with a palette of
  256 colours chosen for each (median cut), still PNG under the same names: these flat
  illustrations and soft gradients lose nothing one sees, and the files shrink to a third. A
  picture with an alpha channel is refused: its edges would need the palette's transparency.
- The two fonts cut down to the characters the page can be asked to draw: every character of the
  texts, scenes and ads in the assets and of the program's own strings (--code), and the Latin
  letters and punctuation a note in Spanish, English or French may be typed with or the
  browser's dates and numbers written with. Same file names and format (TrueType).

Needs Pillow and fontTools (Debian's python3-pil and python3-fonttools). Each output is written
to a temporary name and renamed into place, so an interrupted run leaves no half-written file.
"""

import argparse
import json
import re
import os
import pathlib
import sys

from PIL import Image
from fontTools import subset

PICTURES = ["textures/faces.png", "textures/parchment.png", "ads/interstitial.png", "ads/rewarded.png"]
PALETTE_COLOURS = 256
FONTS = ["fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf"]
# Where the characters the interface may draw come from.
TEXT_FOLDERS = ["texts", "scenes", "ads"]
TEXT_SUFFIXES = {".txt", ".json"}
CODE_SUFFIXES = {".cpp", ".h"}
# What a note may be typed with beyond those: printable ASCII, Latin-1, Latin Extended-A, the
# typographic punctuation keyboards and autocorrect put in (dashes, quotes, ellipsis, bullets) and
# the spaces the browser writes French dates and numbers with, and the euro sign.
TYPED_RANGES = [(0x20, 0x7E), (0xA0, 0xFF), (0x100, 0x17F), (0x2000, 0x206F), (0x20AC, 0x20AC)]


def replace_into(path, write):
    path.parent.mkdir(parents=True, exist_ok=True)
    temporary = path.with_name(path.name + ".part")
    write(temporary)
    os.replace(temporary, path)


def palette_of(source, target):
    image = Image.open(source)
    if image.mode not in ("RGB", "L"):
        raise SystemExit(f"prepare_assets: {source} is {image.mode}; only opaque pictures get a palette")
    reduced = image.convert("RGB").quantize(colors=PALETTE_COLOURS, method=Image.Quantize.MEDIANCUT)
    replace_into(target, lambda p: reduced.save(p, "PNG", optimize=True))


def characters_of(assets, code):
    chars = set()
    for path in sorted(code.rglob("*")):
        if path.suffix in CODE_SUFFIXES and path.is_file():
            source = path.read_text(encoding="utf-8")
            chars.update(c for c in source if ord(c) > 0x7E)
            # Characters the code spells as escapes ("\u2190") are drawn too.
            chars.update(chr(int(m.group(1) or m.group(2), 16))
                         for m in re.finditer(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})", source))
    for folder in TEXT_FOLDERS:
        for path in sorted((assets / folder).rglob("*")):
            if path.suffix not in TEXT_SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8")
            if path.suffix == ".json":
                text = json.dumps(json.loads(text), ensure_ascii=False)  # escapes as the characters they stand for
            chars.update(text)
    for low, high in TYPED_RANGES:
        chars.update(chr(c) for c in range(low, high + 1))
    return {c for c in chars if ord(c) >= 0x20}


def subset_font(source, target, chars):
    options = subset.Options()
    options.layout_features = ["*"]  # kerning and the rest the shaper may use
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False  # the page draws the outlines at any size unhinted
    options.drop_tables += ["FFTM"]  # the font editor's time stamps
    font = subset.load_font(str(source), options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=[ord(c) for c in chars])
    cutter.subset(font)
    replace_into(target, lambda p: font.save(str(p)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--assets", required=True, type=pathlib.Path)
    parser.add_argument("--code", required=True, type=pathlib.Path)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    args = parser.parse_args()
    for picture in PICTURES:
        palette_of(args.assets / picture, args.out / picture)
    chars = characters_of(args.assets, args.code)
    for font in FONTS:
        subset_font(args.assets / font, args.out / font, chars)
    return 0


if __name__ == "__main__":
    sys.exit(main())
