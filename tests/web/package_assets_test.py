#!/usr/bin/env python3
"""The page's two asset packages (web/package_assets.py) from a small assets folder: every file
is in exactly one package with its own bytes (a prepared copy in place of its original, the
excluded left out), the first holds what was asked for, and a first scene that names a file of
the second stops the build, naming both.

    package_assets_test.py
"""

import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

WEB = pathlib.Path(__file__).resolve().parents[2] / "web"
sys.path.insert(0, str(WEB))
import package_assets  # noqa: E402


def write(root, name, data):
    path = root / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data if isinstance(data, bytes) else data.encode("utf-8"))


class PackageAssetsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        root = pathlib.Path(self.dir.name)
        self.assets, self.prepared, self.out = root / "assets", root / "prepared", root / "page"
        write(self.assets, "scenes/launch.json", json.dumps({"objects": [{"texture": "textures/icon.png"}]}))
        write(self.assets, "scenes/main.json", json.dumps({"objects": [{"texture": "textures/faces.png"}]}))
        write(self.assets, "textures/icon.png", b"\x89PNG icon")
        write(self.assets, "textures/faces.png", b"\x89PNG full size faces")
        write(self.assets, "textures/faces_large/face_00.png", b"large")
        write(self.assets, "texts/strings_en.json", "{}")
        write(self.assets, "texts/strings_fr.json", "{}")
        write(self.assets, "audio/empty.ogg", b"")
        write(self.assets, "fonts/LICENSE", "not packaged: the fonts come prepared")
        write(self.prepared, "textures/faces.png", b"\x89PNG light faces")
        write(self.prepared, "fonts/Sans.ttf", b"cut font")

    def tearDown(self):
        self.dir.cleanup()

    def package(self, *first):
        return subprocess.run(
            [sys.executable, str(WEB / "package_assets.py"), "--assets", str(self.assets), "--prepared",
             str(self.prepared), "--folders", "scenes", "textures", "texts", "audio", "--exclude",
             "textures/faces_large/*", "--first", *first, "--out-first", str(self.out / "first.data"),
             "--out-rest", str(self.out / "rest.data")], capture_output=True, text=True)

    def test_every_file_in_one_package_with_its_bytes(self):
        run = self.package("scenes/launch.json", "textures/icon.png", "texts/strings_*.json", "fonts/*")
        self.assertEqual(run.returncode, 0, run.stderr)
        first = package_assets.read_package(self.out / "first.data")
        rest = package_assets.read_package(self.out / "rest.data")
        self.assertEqual(sorted(first), ["fonts/Sans.ttf", "scenes/launch.json", "texts/strings_en.json",
                                         "texts/strings_fr.json", "textures/icon.png"])
        self.assertEqual(sorted(rest), ["audio/empty.ogg", "scenes/main.json", "textures/faces.png"])
        self.assertEqual(rest["textures/faces.png"], b"\x89PNG light faces")
        self.assertEqual(rest["audio/empty.ogg"], b"")
        self.assertEqual(first["textures/icon.png"], (self.assets / "textures/icon.png").read_bytes())
        self.assertEqual(first["scenes/launch.json"], (self.assets / "scenes/launch.json").read_bytes())

    def test_refused_splits(self):
        cases = [
            # A first scene that names a file of the second package: it would start without it.
            (("scenes/launch.json", "scenes/main.json"), ["scenes/main.json: textures/faces.png"]),
            # A name for the first package that matches nothing is a mistake in the list.
            (("scenes/launch.json", "textures/icon.png", "textures/missing.png"), ["textures/missing.png"]),
        ]
        for first, named in cases:
            with self.subTest(first=first):
                run = self.package(*first)
                self.assertNotEqual(run.returncode, 0)
                for n in named:
                    self.assertIn(n, run.stderr)
                self.assertFalse((self.out / "first.data").exists(), "a refused split writes no package")

    def test_a_file_that_is_not_a_package_is_refused(self):
        write(self.out, "other.data", b"PK\x03\x04 not ours")
        with self.assertRaises(ValueError):
            package_assets.read_package(self.out / "other.data")


if __name__ == "__main__":
    unittest.main()
