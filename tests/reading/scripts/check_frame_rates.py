#!/usr/bin/env python3
"""Plays the same seeded reading headless at several frame rates and compares when things happen.

    check_frame_rates.py ORVANTHE ASSETS [--fps 10 15 20 30 60]

The script is the same at every rate: choose a love reading, tap a pile, read the three sheets
with the next control, back to the home screen. Every fifth of a second of scene time (a whole number of frames
at each rate) it looks at the table: whether the piles can be chosen, the fortune-teller's clip, the
sheet and the home screen, the card on the sheet and where the sheet's card is. An event is a
change of one of these; the events and their times must be the same at every rate as at 60 fps,
and the sheet's card must be where it is at 60 fps at every look. Prints each rate's event times.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

POLL = 0.2  # a whole number of frames at every rate compared
STATE = ["table", "gitana", "ui/sheet_panel", "ui/sheet_panel/card_name", "ui/home", "piles"]
LOOKS = STATE + [f"deck/card_{i:02d}" for i in range(78)]


def reading_script():
    lines = ["wait 6"]  # the start-up fan
    t = 0.0
    # (scene seconds after choosing the reading, command): the same moments at every rate.
    actions = [(0.0, "press ui/home/love"), (7.0, "tap piles/pile_1"), (18.0, "press ui/sheet_panel/next"),
               (24.0, "press ui/sheet_panel/next"), (30.0, "press ui/sheet_panel/next")]
    end = 40.0
    polls = round(end / POLL)
    queue = list(actions)
    for k in range(polls + 1):
        now = k * POLL
        while queue and queue[0][0] <= now + 1e-9:
            lines.append(queue.pop(0)[1])
        lines += [f"dump {path}" for path in LOOKS]
        lines.append(f"wait {POLL}")
    return "\n".join(lines) + "\n"


def run(orvanthe, assets, fps, script):
    with tempfile.TemporaryDirectory() as tmp:
        cmd = [orvanthe, "--headless", "--fps", str(fps), "--scene", "main", "--seed", "7", "--lang", "en",
               "--now", "2026-12-23T10:00:00", "--prefs", os.path.join(tmp, "prefs.json"),
               "--journal", os.path.join(tmp, "journal.sqlite3"), "--ads", "latency=100", "--script", "-"]
        result = subprocess.run(cmd, input=script, capture_output=True, text=True, timeout=600,
                                env=dict(os.environ, ORVANTHE_ASSETS=assets))
    if result.returncode != 0:
        sys.exit(f"orvanthe at {fps} fps exited with {result.returncode}:\n{result.stderr[-2000:]}")
    dumps = [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
    return [dumps[i:i + len(LOOKS)] for i in range(0, len(dumps), len(LOOKS))]


def observe(look):
    table, gitana, sheet, card_name, home, piles = look[:len(STATE)]
    state = {
        "piles can be chosen": table["components"]["principal"]["clicable"],
        "clip": gitana["components"]["animator"].get("current_clip"),
        "sheet shown": sheet["active"],
        "card on the sheet": card_name["components"]["text"]["text"] if sheet["active"] else "",
        "home shown": home["active"],
        "piles shown": piles["active"],
    }
    return state, [p for card in look[len(STATE):] for p in card["position"]]


def events(looks):
    out, before = [], {}
    for k, look in enumerate(looks):
        state, _ = observe(look)
        for key, value in state.items():
            if before.get(key) != value:
                out.append((round(k * POLL, 1), key, value))
        before = state
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("orvanthe")
    ap.add_argument("assets")
    ap.add_argument("--fps", type=int, nargs="+", default=[10, 15, 20, 30, 60])
    a = ap.parse_args()
    script = reading_script()
    runs = {fps: run(a.orvanthe, a.assets, fps, script) for fps in sorted(set(a.fps) | {60})}
    reference = events(runs[60])
    failures = []
    wanted = ["piles can be chosen", "sheet shown", "home shown"]
    for fps, looks in sorted(runs.items()):
        got = events(looks)
        times = {key: [t for t, k, v in got if k == key and v not in (False, "")] for key in wanted}
        print(f"{fps:>2} fps: " + "; ".join(f"{key} at {', '.join(f'{t:.1f}' for t in ts) or 'never'} s"
                                            for key, ts in times.items()))
        if got != reference:
            first = next((i for i, (x, y) in enumerate(zip(got, reference)) if x != y), min(len(got), len(reference)))
            failures.append(f"{fps} fps: events differ from 60 fps from event {first}: "
                            f"{got[first:first + 3]} against {reference[first:first + 3]}")
        for k, (look, ref) in enumerate(zip(looks, runs[60])):
            p, q = observe(look)[1], observe(ref)[1]
            if max(abs(x - y) for x, y in zip(p, q)) > 1e-3:
                card = max(range(len(p)), key=lambda i: abs(p[i] - q[i])) // 3
                failures.append(f"{fps} fps: deck/card_{card:02d} is at {p[3 * card:3 * card + 3]} at {k * POLL:.1f} s, "
                                f"at 60 fps at {q[3 * card:3 * card + 3]}")
                break
    for f in failures:
        print("FAIL " + f)
    # The reading must really have been played through, or equal events prove nothing.
    played = all(any(k == key and v not in (False, "") for _, k, v in reference) for key in wanted)
    if not played:
        print("FAIL the 60 fps run never reached every step of the reading: " + repr(reference))
    sys.exit(1 if failures or not played else 0)


if __name__ == "__main__":
    main()
