#!/usr/bin/env python3
"""With no display the windowed program says so, points to --headless and exits with 5.

    no_display_check.py ORVANTHE
"""

import os
import subprocess
import sys
import tempfile

env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
with tempfile.TemporaryDirectory() as tmp:
    result = subprocess.run([sys.argv[1], "--frames", "3", "--prefs", os.path.join(tmp, "prefs.txt")],
                            capture_output=True, text=True, env=env, timeout=60)
ok = result.returncode == 5 and "--headless" in result.stderr and "display" in result.stderr
if not ok:
    print(f"exit {result.returncode}, stderr:\n{result.stderr}")
print("no-display check:", "passed" if ok else "failed")
sys.exit(0 if ok else 1)
