"""A font of the assets that cannot be read: the window opens, so the exit is 7 (a damaged asset),
not 5 (no window), and the message names the font.

usage: damaged_font_check.py ORVANTHE ASSETS_DIR
"""

import os
import subprocess
import sys
import tempfile

orvanthe, assets = sys.argv[1], sys.argv[2]
with tempfile.TemporaryDirectory() as tmp:
    copy = os.path.join(tmp, "assets")
    os.mkdir(copy)
    # The real assets, but for the fonts.
    for name in os.listdir(assets):
        if name != "fonts":
            os.symlink(os.path.join(assets, name), os.path.join(copy, name))
    os.mkdir(os.path.join(copy, "fonts"))
    for name in os.listdir(os.path.join(assets, "fonts")):
        with open(os.path.join(copy, "fonts", name), "wb") as f:
            f.write(b"\x00\x01\x00\x00" + b"not a font" * 20)
    p = subprocess.run([orvanthe, "--assets", copy, "--scene", "main", "--frames", "5", "--prefs",
                        os.path.join(tmp, "p.json"), "--journal", os.path.join(tmp, "j.sqlite3")],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    err = p.stderr.decode(errors="replace")
    if p.returncode != 7 or "font" not in err:
        print(f"a damaged font: exit {p.returncode}, expected 7 with the font named\n{err}")
        sys.exit(1)
print("a damaged font exits 7: " + err.strip().splitlines()[-1])
