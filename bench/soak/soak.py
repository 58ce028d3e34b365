#!/usr/bin/env python3
"""Soak run: the headless program plays readings of every spread, over and over, with the spell
(a rewarded ad, then the ritual) and the privacy round trip (table -> consent screen -> splash ->
a fresh table) in every round, for hours of scene time in one process. It reports the resident
memory after the first round and after the last (current and peak), the largest growth between
rounds, the size of the ad network's request record, and every error or warning line of the log.

    soak.py ORVANTHE [--hours 3] [--seed 11]

Not a test: a measurement. Memory that is flat from the first round to the last is the target.
"""

import argparse
import collections
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

WAIT_FAN = "wait 6\n"   # the table's fan is laid out and every card has arrived

# Each spread: its home control, the pile tapped, the cards read.
SPREADS = [("cross", "pile_1", 10), ("love", "pile_2", 3), ("yes_no", "pile_0", 1), ("day", "pile_1", 1)]


def reading(control, pile, cards):
    lines = [f"press ui/home/{control}", "wait 6", f"tap piles/{pile}", "wait 10"]
    for _ in range(cards):
        lines += ["press ui/sheet_panel/next", "wait 5"]
    lines.append("wait 4")   # the home fan again
    return "\n".join(lines) + "\n"


def spell():
    # The offer, the rewarded ad (it closes by itself headless) and the ten-second ritual.
    return "press ui/home/spell\nframes 1\npress ui/offer/accept\nwait 25\n"


def privacy(answer):
    # The privacy control reopens the consent screen; either answer goes through the splash to a
    # freshly started table.
    return f"send table privacidad\nframes 1\npress consent/{answer}\nwait 2.6\n" + WAIT_FAN


def one_round(n):
    text = "".join(reading(*s) for s in SPREADS) + spell() + privacy("yesPanel" if n % 2 else "noPanel")
    return text + "scene\n"


def memory_kib(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0])
    return values["VmRSS"], values["VmHWM"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("orvanthe")
    parser.add_argument("--hours", type=float, default=3.0, help="scene time to play, in hours")
    parser.add_argument("--seed", type=int, default=11)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
        env.pop("ORVANTHE_ADS", None)
        prefs = os.path.join(home, "prefs.json")
        with open(prefs, "w") as f:   # consent answered, so the launch goes straight to the table
            f.write('{"primera": 1, "musica": 1, "result_gdpr": 1, "result_gdpr_sdk": 1}\n')
        proc = subprocess.Popen([args.orvanthe, "--headless", "--scene", "main", "--seed", str(args.seed),
                                 "--prefs", prefs, "--script", "-"],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, env=env)
        log = collections.Counter()
        def read_log():
            for line in proc.stderr:
                if line.startswith(("error:", "warning:")):
                    log[line.rstrip("\n")] += 1
        log_reader = threading.Thread(target=read_log)
        log_reader.start()

        proc.stdin.write(WAIT_FAN)
        start_wall = time.monotonic()
        scene_seconds = 6.0
        round_seconds = None
        samples = []
        n = 0
        while scene_seconds < args.hours * 3600:
            proc.stdin.write(one_round(n))
            proc.stdin.flush()
            line = proc.stdout.readline()   # the round's closing `scene` line
            if not line:
                print(f"the program stopped in round {n + 1} (exit {proc.wait()})")
                break
            scene = json.loads(line)
            if scene.get("name") != "main":
                print(f"round {n + 1} ended in scene {scene}")
                break
            if round_seconds is None:
                round_seconds = float(sum(float(w.split()[1]) for w in one_round(n).splitlines()
                                          if w.startswith("wait ")))
            scene_seconds += round_seconds
            samples.append((scene_seconds, *memory_kib(proc.pid)))
            n += 1
            if n == 1 or n % 10 == 0:
                print(f"round {n}: {scene_seconds / 3600:.2f} h of scene time, RSS {samples[-1][1] / 1024:.1f} MiB, "
                      f"peak {samples[-1][2] / 1024:.1f} MiB", flush=True)
        wall = time.monotonic() - start_wall
        # The offline ad network keeps a record of every request; its size is the one figure
        # expected to grow with the run.
        record = None
        if proc.poll() is None:
            proc.stdin.write("ads\n")
            proc.stdin.flush()
            record = proc.stdout.readline()
        proc.stdin.close()
        code = proc.wait()
        log_reader.join()

    if not samples:
        return 1
    growth = max((b[1] - a[1] for a, b in zip(samples, samples[1:])), default=0)
    print(f"rounds: {n}, scene time {samples[-1][0] / 3600:.2f} h, wall {wall:.0f} s, exit {code}")
    print(f"RSS after round 1: {samples[0][1] / 1024:.1f} MiB (peak {samples[0][2] / 1024:.1f} MiB)")
    print(f"RSS after round {n}: {samples[-1][1] / 1024:.1f} MiB (peak {samples[-1][2] / 1024:.1f} MiB)")
    print(f"largest growth between two rounds: {growth / 1024:.2f} MiB")
    if record:
        print(f"ad request record: {len(json.loads(record).get('requests', []))} requests, "
              f"{len(record) / 1024:.0f} KiB as JSON")
    if log:
        print("error and warning lines (count, text):")
        for text, count in log.most_common():
            print(f"  {count:6d}  {text}")
    else:
        print("no error or warning line")
    return 0 if code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
