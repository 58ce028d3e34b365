#!/usr/bin/env python3
"""Settings hold whatever the environment gives: an ad unit and a test-device id that are not
UTF-8 must reach the `ads` record as U+FFFD, and the program must go on and exit 0. An ad unit
with a line break, quoted in the status lines, may not split a log line.

usage: check_bad_bytes.py ORVANTHE
"""
import json
import os
import subprocess
import sys
import tempfile

SCRIPT = b"wait 5\nads\n"   # the ad controller asks for its ads 3 s after the table starts


def main():
    orvanthe = sys.argv[1]
    with tempfile.TemporaryDirectory() as home:
        env = {k: v for k, v in os.environb.items() if not k.startswith(b"ORVANTHE_")}
        env.update({b"XDG_CONFIG_HOME": home.encode(), b"XDG_DATA_HOME": home.encode(),
                    b"ORVANTHE_AD_UNIT_BANNER": b"unit-\xff", b"ORVANTHE_TEST_DEVICE_ID": b"\xc3",
                    b"ORVANTHE_AD_UNIT_INTERSTITIAL": b"unit\r\nforged line"})
        p = subprocess.run([orvanthe, "--headless", "--scene", "main", "--seed", "3",
                            "--prefs", os.path.join(home, "prefs.json"), "--script", "-"],
                           input=SCRIPT, capture_output=True, env=env, timeout=120)
    problems = []
    if p.returncode != 0:
        problems.append(f"exit {p.returncode}: {p.stderr.decode(errors='replace')[-400:]}")
    lines = [l for l in p.stdout.decode().splitlines() if l.strip()]
    if len(lines) != 1:
        problems.append(f"expected one ads line, got {lines!r}")
    else:
        record = json.loads(lines[0])
        units = [r["unit"] for r in record["requests"] if r["format"] == "banner"]
        if units != ["unit-\ufffd"]:
            problems.append(f"banner units {units!r}")
        if "\ufffd" not in record["configuration"]["test_devices"]:
            problems.append(f"test devices {record['configuration']['test_devices']!r}")
    log = p.stderr.decode(errors="replace").splitlines()
    if any(line.startswith("forged line") for line in log):
        problems.append("a line break in an ad unit split a log line")
    if not any("unit\\r\\nforged line" in line for line in log):
        problems.append("the ad unit is not quoted with its line break spelled out")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
