#!/usr/bin/env python3
"""The page's lighter assets (web/prepare_assets.py) against the originals: every picture keeps
its size and looks the same (no pixel far off, the mean error small), is still an opaque PNG, and
is much smaller; the fonts still draw every character of the texts, scenes and the program's
strings, and the Latin letters a Spanish or French note is typed with.

    page_assets_test.py --assets assets --code src --prepared build/web/page_assets
"""

import argparse
import pathlib
import sys
import unittest

from PIL import Image, ImageChops, ImageStat
from fontTools.ttLib import TTFont

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "web"))
import prepare_assets  # noqa: E402

ARGS = None


class PageAssetsTest(unittest.TestCase):
    def test_pictures_look_the_same_and_weigh_less(self):
        for name in prepare_assets.PICTURES:
            with self.subTest(name):
                original = Image.open(ARGS.assets / name).convert("RGB")
                light = Image.open(ARGS.prepared / name)
                self.assertEqual(light.format, "PNG")
                self.assertNotIn("transparency", light.info)
                self.assertEqual(light.size, original.size)
                difference = ImageChops.difference(original, light.convert("RGB"))
                worst = max(high for _, high in difference.getextrema())
                mean = sum(ImageStat.Stat(difference).mean) / 3
                self.assertLess(worst, 64, "a pixel far from the original's colour")
                self.assertLess(mean, 3.0, "the picture as a whole moved from the original")
                size = (ARGS.prepared / name).stat().st_size
                self.assertLess(size, 0.7 * (ARGS.assets / name).stat().st_size)

    def test_fonts_keep_every_character_the_page_draws(self):
        wanted = prepare_assets.characters_of(ARGS.assets, ARGS.code)
        # The texts' own letters, and what a note is typed with, are among them.
        self.assertTrue({"ñ", "¿", "é", "ç", "œ", "«", "»", "●", "✕", "▶"} <= wanted)
        # A character the code spells as an escape: the journal's back arrow ("\u2190").
        self.assertIn("←", wanted)
        for name in prepare_assets.FONTS:
            with self.subTest(name):
                full = set(TTFont(ARGS.assets / name).getBestCmap())
                cut = set(TTFont(ARGS.prepared / name).getBestCmap())
                missing = sorted(c for c in wanted if ord(c) in full and ord(c) not in cut)
                self.assertEqual(missing, [], "characters the page draws are not in the page's font")
                self.assertLess(len(cut), len(full) / 4)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("--assets", "--code", "--prepared"):
        parser.add_argument(option, required=True, type=pathlib.Path)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
