#!/usr/bin/env python3
"""Runs the same runner scripts with the desktop program and with the browser build under node,
headless, with the same seed and settings, and checks that both print the same lines (the dump
JSON of every object asked for, the scene, the preferences, the ad record...).

The two builds use different maths libraries (glibc's and musl's sines and cosines), so a float
may differ in its last bits; numbers in JSON lines are compared to within 1e-5 (relative, or
absolute near zero). Euler angles are the exception: near a pitch of 90 degrees the angle is
taken from an arcsine close to 1, which turns a last-bit difference in the quaternion (about
6e-8) into some 0.02 degrees, so they are compared to within 0.05 degrees. Everything else (texts, names, integers, flags, the shape of each line, the
lines that are not JSON) must be the same byte for byte.

    compare_runs.py --desktop ORVANTHE --root SOURCE_DIR --node NODE --web ORVANTHE_JS
    compare_runs.py --desktop ORVANTHE --root SOURCE_DIR --describe NAME
        one JSON line: the script and options of the run NAME (for the browser test)
    compare_runs.py --desktop ORVANTHE --root SOURCE_DIR --run NAME --lines FILE
        compares the lines in FILE (the page's output for that run) with the desktop's
"""
import argparse
import difflib
import json
import math
import os
import subprocess
import sys
import tempfile

# (name, script under the source tree, options): a first launch through the consent screen and
# the splash, and whole readings whose sheets show long dates, in two languages and seeds.
RUNS = [
    ("first launch", "tests/launch/scripts/first_run.txt", ["--lang", "en"]),
    ("day reading", "tests/reading/scripts/day_reading.txt",
     ["--scene", "main", "--seed", "3", "--lang", "es", "--now", "2026-12-23T10:00:00"]),
    ("love reading", "tests/reading/scripts/love_reading.txt",
     ["--scene", "main", "--seed", "11", "--lang", "fr", "--now", "2026-12-23T10:00:00"]),
]


EULER_KEYS = {"euler", "local_euler"}
EULER_DEGREES = 0.05


def alike(a, b, tolerance=None):
    if tolerance is not None and isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(
            isinstance(x, (int, float)) and isinstance(y, (int, float)) and abs(x - y) <= tolerance
            for x, y in zip(a, b))
    if isinstance(a, bool) or isinstance(b, bool) or isinstance(a, int) and isinstance(b, int):
        return type(a) is type(b) and a == b
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return math.isclose(a, b, rel_tol=1e-5, abs_tol=1e-5)
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(
            alike(a[k], b[k], EULER_DEGREES if k in EULER_KEYS else None) for k in a)
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(alike(x, y) for x, y in zip(a, b))
    return type(a) is type(b) and a == b


def same_line(a, b):
    if a == b:
        return True
    if not (a.startswith("{") and b.startswith("{")):
        return False
    try:
        return alike(json.loads(a), json.loads(b))
    except ValueError:
        return False


def run(command, script, options, assets):
    with tempfile.TemporaryDirectory() as tmp:
        cmd = command + ["--headless", "--assets", assets, "--prefs", os.path.join(tmp, "prefs.json")] + options + [
            "--script", script]
        env = dict(os.environ, TZ="UTC")
        result = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=600)
    if result.returncode != 0:
        sys.exit(f"{' '.join(cmd)} exited with {result.returncode}:\n{result.stderr[-3000:]}")
    return result.stdout.splitlines()


def compare(name, desktop, web):
    """Prints how the two outputs compare; True when they are alike."""
    dumps = sum(1 for line in desktop if line.startswith("{"))
    if dumps == 0:
        print(f"{name}: the desktop run printed no JSON lines")
        return False
    if len(desktop) != len(web) or not all(same_line(a, b) for a, b in zip(desktop, web)):
        print(f"{name}: the runs differ")
        sys.stdout.writelines(line + "\n" for line in
                              list(difflib.unified_diff(desktop, web, "desktop", "web", lineterm=""))[:80])
        return False
    exact = sum(1 for a, b in zip(desktop, web) if a == b)
    print(f"{name}: {len(desktop)} lines alike, {dumps} of them JSON; {exact} byte for byte")
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--desktop", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--node")
    parser.add_argument("--web")
    parser.add_argument("--describe")
    parser.add_argument("--run")
    parser.add_argument("--lines")
    args = parser.parse_args()
    runs = {name: (script, options) for name, script, options in RUNS}
    if args.describe:
        script, options = runs[args.describe]
        print(json.dumps({"script": os.path.join(args.root, script), "options": options}))
        return
    if not os.access(args.desktop, os.X_OK):
        sys.exit(f"the desktop program {args.desktop} is missing: build the default preset first")
    assets = os.path.join(args.root, "assets")
    if args.run:
        script, options = runs[args.run]
        with open(args.lines, encoding="utf-8") as f:
            page = f.read().splitlines()
        desktop = run([args.desktop], os.path.join(args.root, script), options, assets)
        sys.exit(0 if compare(args.run, desktop, page) else 1)
    failed = False
    for name, script, options in RUNS:
        path = os.path.join(args.root, script)
        desktop = run([args.desktop], path, options, assets)
        web = run([args.node, "--no-experimental-fetch", args.web], path, options, assets)
        failed = not compare(name, desktop, web) or failed
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
