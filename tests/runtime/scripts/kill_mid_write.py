#!/usr/bin/env python3
"""Kills the headless program with SIGKILL at random moments while it toggles the music (one
preference write a toggle), a few hundred times, and checks after every kill that the file is
whole: it parses and holds the state before the interrupted write or the state after it. Then
two copies toggle the same file at once and are killed the same way: the file must never be empty
or unparsable. At the end one clean start must read the file and leave no temporary file behind.

usage: kill_mid_write.py ORVANTHE [SECONDS]   (SECONDS bounds the whole run, default 40)
"""
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import threading
import time

TOGGLES = 400
SCRIPT = "wait 6\n" + "press ui/home/music\nframes 1\nprefs\n" * TOGGLES   # the fan is laid out at 6 s
TARGET_KILLS = 300
WORKERS = 4


def toggled(state):
    return dict(state, musica=1 - state.get("musica", 0))   # a missing key reads as 0


def read_state(path):
    """The file's preferences, None when there is no file, or raise on a torn one."""
    try:
        with open(path, "rb") as f:
            text = f.read()
    except FileNotFoundError:
        return None
    state = json.loads(text)   # an empty or torn file raises here
    if not isinstance(state, dict) or not set(state) <= {"musica", "primera"} or \
            any(v not in (0, 1) for v in state.values()):
        raise ValueError(f"unexpected preferences {text!r}")
    return state


class Run:
    """One copy of the program on `prefs`, killed after `delay` seconds."""

    def __init__(self, orvanthe, prefs, home, script, delay):
        env = dict(os.environ, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
        env.pop("ORVANTHE_ADS", None)
        self.proc = subprocess.Popen([orvanthe, "--headless", "--scene", "main", "--seed", "5", "--prefs", prefs,
                                      "--script", script], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        self.printed = []
        self.reader = threading.Thread(target=self._read)
        self.reader.start()
        self.delay = delay

    def _read(self):
        for line in self.proc.stdout:
            self.printed.append(json.loads(line))

    def kill_later(self):
        time.sleep(self.delay)
        killed = self.proc.poll() is None
        if killed:
            self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        self.reader.join()
        return killed


def single_writer(orvanthe, folder, script, deadline, kills, problems, lock):
    prefs = os.path.join(folder, "prefs.json")
    while time.monotonic() < deadline:
        with lock:
            if kills[0] >= TARGET_KILLS:
                return
        before = read_state(prefs)
        run = Run(orvanthe, prefs, folder, script, random.uniform(0.05, 0.4))
        killed = run.kill_later()
        try:
            after = read_state(prefs)
        except ValueError as e:
            problems.append(f"torn file after a kill: {e}")
            return
        # The last state the program printed was written whole; the write after it may or may
        # not have reached the rename. With nothing printed, the start-up write may have run.
        if run.printed:
            last = [run.printed[-1]]
        else:
            # A first run writes "primera", then "musica": it may stop between the two.
            last = [before] if before is not None else [None, {"primera": 1}, {"musica": 1, "primera": 1}]
        allowed = last + [toggled(s) for s in last if s is not None]
        if after not in allowed:
            problems.append(f"after a kill the file holds {after}, expected one of {allowed}")
            return
        with lock:
            kills[0] += killed


def two_writers(orvanthe, folder, script, deadline, kills, problems):
    prefs = os.path.join(folder, "prefs.json")
    rounds = 0
    while rounds < 5 or (time.monotonic() < deadline and rounds < 30):
        rounds += 1
        runs = [Run(orvanthe, prefs, folder, script, random.uniform(0.1, 0.5)) for _ in range(2)]
        threads = []
        results = []
        for r in runs:
            t = threading.Thread(target=lambda r=r: results.append(r.kill_later()))
            t.start()
            threads.append(t)
        # Read the file over and over while both write: it is never empty or torn.
        while any(t.is_alive() for t in threads):
            try:
                read_state(prefs)
            except ValueError as e:
                problems.append(f"two writers: torn file {e}")
        for t in threads:
            t.join()
        try:
            read_state(prefs)
        except ValueError as e:
            problems.append(f"two writers: torn file after the kills: {e}")
        kills[1] += sum(results)


def main():
    orvanthe = sys.argv[1]
    budget = float(sys.argv[2]) if len(sys.argv) > 2 else 40.0
    start = time.monotonic()
    problems = []
    with tempfile.TemporaryDirectory() as top:
        script = os.path.join(top, "toggle.txt")
        with open(script, "w") as f:
            f.write(SCRIPT)
        kills = [0, 0]
        lock = threading.Lock()
        folders = [os.path.join(top, f"single{i}") for i in range(WORKERS)]
        threads = []
        for folder in folders:
            os.makedirs(folder)
            t = threading.Thread(target=single_writer, args=(orvanthe, folder, script, start + budget * 0.7, kills,
                                                             problems, lock))
            t.start()
            threads.append(t)
        for t in threads:
            t.join()
        shared = os.path.join(top, "shared")
        os.makedirs(shared)
        two_writers(orvanthe, shared, script, start + budget, kills, problems)

        # Writers killed before their rename leave temporary files; the next start removes them
        # and reads the file as it is.
        leftovers = 0
        for folder in folders + [shared]:
            names = [n for n in os.listdir(folder) if n.startswith(".prefs.json.")]
            leftovers += len(names)
            state = read_state(os.path.join(folder, "prefs.json"))
            clean = Run(orvanthe, os.path.join(folder, "prefs.json"), folder, os.devnull, 30)
            clean.proc.wait()
            clean.reader.join()
            if clean.proc.returncode != 0:
                problems.append(f"a start after the kills exits {clean.proc.returncode}")
            # A file that never got written is made by this start; one that was is left as it is.
            if state is not None and read_state(os.path.join(folder, "prefs.json")) != state:
                problems.append("a start after the kills changed the preferences")
            # The data folder (the journal's) may sit here too; only files beside prefs.json count.
            rest = [n for n in os.listdir(folder)
                    if n != "prefs.json" and not os.path.isdir(os.path.join(folder, n))]
            if rest:
                problems.append(f"files left beside the preferences after a clean start: {rest}")

    elapsed = time.monotonic() - start
    print(f"kills: {kills[0]} of one writer, {kills[1]} of two writers at once; "
          f"{leftovers} temporary files left by killed writers, removed at the next start; {elapsed:.1f} s")
    if kills[0] < 50:
        problems.append(f"only {kills[0]} kills of one writer in the time given")
    for p in problems[:10]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
