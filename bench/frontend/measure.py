#!/usr/bin/env python3
"""Measures the desktop program beside a minimal SDL2 + OpenGL program, in the same run.

    measure.py ORVANTHE MINIMAL_WINDOW [--runs 5] [--frames 300]

Needs a display; with none it starts itself again under xvfb-run (as CI does). Each figure is
the median of --runs runs:

  first frame   seconds from launching the process to the return of its first buffer swap (the
                program prints when that was; this script notes the clock just before launching
                it). Orvanthe opens at build index 0, as a user's start does (the launch scene),
                and the main scene is opened directly too (the table).
  peak memory   "Maximum resident set size" from /usr/bin/time -v, for the runs above, and for a
                table run of several seconds (every texture loaded, the music playing).
  one frame     the cost of one frame at 1280 x 720 on the table with its fan laid out, over
                --frames frames: wall clock, the main thread's CPU time, and the whole process's
                CPU time (Mesa's software renderer draws on its own threads); the same with the
                reading sheet up (the first card of a cross on it).
  first seconds the costliest frame on the main thread over the table's first five seconds after
                its first frame (decoding, uploading, audio), against one frame at 60 Hz.
  headless      a whole ten-card cross from the home screen back to it, start-up included, as
                scene seconds per wall-clock second.

Targets: launch scene first frame within 1.25 x the minimal program's and peak memory within
1.3 x; table scene within 1.6 x for both; no frame of the first seconds over 16.7 ms of main
thread; a frame with the sheet up no dearer than one without; headless at least 1000 x real time.
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def launch_and_time(cmd, script, env):
    """Runs cmd (script on stdin); returns (seconds to the first frame, peak RSS in MiB, stdout lines)."""
    timed = ["/usr/bin/time", "-v"] + cmd
    start = time.monotonic()
    result = subprocess.run(timed, input=script, capture_output=True, text=True, env=env, timeout=300)
    if result.returncode != 0:
        raise SystemExit(f"{' '.join(cmd)} failed ({result.returncode}):\n{result.stderr[-3000:]}")
    answers = [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
    clock = next(a for a in answers if "monotonic" in a)
    # The first swap's own time where the program reports it, else the clock after frame 1.
    shown = clock.get("first_swap") or clock["monotonic"]
    peak_kib = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr).group(1))
    return shown - start, peak_kib / 1024.0, answers


def median_of(runs, pick):
    return statistics.median(pick(r) for r in runs)


# A whole cross reading from the home screen back to it, as the reading tests play it.
CROSS_READING = ["wait 6", "press ui/home/cross", "wait 6", "tap piles/pile_1", "wait 2", "wait 5", "wait 3"] + \
    ["press ui/sheet_panel/next", "wait 5"] * 10 + ["wait 4"]
# The first card of a cross on the reading sheet.
SHEET_UP = ["wait 6", "press ui/home/cross", "wait 6", "tap piles/pile_1", "wait 10"]


def scene_seconds(script):
    return sum(float(line.split()[1]) for line in script if line.startswith("wait "))


def headless_speed(orvanthe, env, prefs):
    """Scene seconds per wall second of a headless cross reading, start-up included."""
    script = "\n".join(CROSS_READING) + "\n"
    cmd = [orvanthe, "--headless", "--scene", "main", "--seed", "7", "--lang", "en", "--prefs", prefs, "--script", "-"]
    start = time.monotonic()
    result = subprocess.run(cmd, input=script, capture_output=True, text=True, env=env, timeout=300)
    wall = time.monotonic() - start
    if result.returncode != 0:
        raise SystemExit(f"headless cross failed ({result.returncode}):\n{result.stderr[-3000:]}")
    return scene_seconds(CROSS_READING) / wall


def spread(values):
    return f"{min(values):.3g}..{max(values):.3g}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("orvanthe")
    parser.add_argument("minimal")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--frames", type=int, default=300)
    args = parser.parse_args()

    if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY") and not os.environ.get("MEASURE_NESTED"):
        xvfb = shutil.which("xvfb-run")
        if not xvfb:
            raise SystemExit("measure.py: no display and no xvfb-run")
        env = dict(os.environ, MEASURE_NESTED="1")
        return subprocess.call([xvfb, "-a", "-s", "-screen 0 1280x720x24", sys.executable] + sys.argv, env=env)

    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(tmp, "data"))
        prefs = os.path.join(tmp, "prefs.txt")
        app = [args.orvanthe, "--seed", "1", "--lang", "en", "--prefs", prefs, "--script", "-"]
        first = "frames 1\nmonotonic\n"

        minimal_start, app_start, main_start = [], [], []
        for _ in range(args.runs):
            minimal_start.append(launch_and_time([args.minimal, "first_frame"], "", env))
            app_start.append(launch_and_time(app, first, env))
            main_start.append(launch_and_time(app + ["--scene", "main"], first, env))

        frame_script = f"wait 6\nframe_time {args.frames}\nmonotonic\n"
        sheet_script = "\n".join(SHEET_UP) + f"\nframe_time {args.frames}\nmonotonic\n"
        early_script = "frames 1\nframe_time 300\nmonotonic\n"
        minimal_frames, app_frames, sheet_frames, early_frames, headless = [], [], [], [], []
        for _ in range(args.runs):
            out = subprocess.run([args.minimal, "frames", str(args.frames)], capture_output=True, text=True, env=env,
                                 check=True).stdout
            minimal_frames.append(json.loads(out))
            _, peak, answers = launch_and_time(app + ["--scene", "main"], frame_script, env)
            timing = next(a for a in answers if "wall_ms" in a)
            timing["peak_mib"] = peak
            app_frames.append(timing)
            # No interstitial in the way: the sheet itself is what is measured.
            _, _, answers = launch_and_time(app + ["--scene", "main", "--ads", "all=fail"], sheet_script, env)
            sheet_frames.append(next(a for a in answers if "wall_ms" in a))
            _, _, answers = launch_and_time(app + ["--scene", "main"], early_script, env)
            early_frames.append(next(a for a in answers if "wall_ms" in a))
            headless.append(headless_speed(args.orvanthe, env, prefs))

    m_first, a_first, s_first = (median_of(r, lambda x: x[0]) for r in (minimal_start, app_start, main_start))
    m_peak, a_peak, s_peak = (median_of(r, lambda x: x[1]) for r in (minimal_start, app_start, main_start))
    keys = ("wall_ms", "main_thread_cpu_ms", "process_cpu_ms")
    figures = {
        "first_frame_seconds": {"minimal": m_first, "launch_scene": a_first, "launch_ratio": a_first / m_first,
                                "table_scene": s_first, "table_ratio": s_first / m_first,
                                "spread": {"minimal": spread([r[0] for r in minimal_start]),
                                           "launch_scene": spread([r[0] for r in app_start]),
                                           "table_scene": spread([r[0] for r in main_start])}},
        "peak_memory_mib": {"minimal": m_peak, "launch_scene": a_peak, "launch_ratio": a_peak / m_peak,
                            "table_scene": s_peak, "table_ratio": s_peak / m_peak,
                            "table_after_seconds": median_of(app_frames, lambda x: x["peak_mib"]),
                            "spread": {"minimal": spread([r[1] for r in minimal_start]),
                                       "launch_scene": spread([r[1] for r in app_start]),
                                       "table_scene": spread([r[1] for r in main_start])}},
        "one_frame_ms": {key: {"minimal": median_of(minimal_frames, lambda x: x[key]),
                               "table": median_of(app_frames, lambda x: x[key]),
                               "sheet_up": median_of(sheet_frames, lambda x: x[key])}
                         for key in keys},
        "first_seconds_worst_main_thread_ms": {
            "median": median_of(early_frames, lambda x: x.get("worst_main_thread_cpu_ms", float("nan"))),
            "spread": spread([x.get("worst_main_thread_cpu_ms", float("nan")) for x in early_frames])},
        "headless_cross_times_real_time": {"median": statistics.median(headless), "spread": spread(headless)},
    }
    print(json.dumps(figures, indent=2))
    print(f"launch scene first frame: {a_first * 1000:.0f} ms vs {m_first * 1000:.0f} ms ({a_first / m_first:.2f} x; "
          f"target 1.25 x); peak memory {a_peak:.0f} MiB vs {m_peak:.0f} MiB ({a_peak / m_peak:.2f} x; target 1.3 x)")
    print(f"table scene first frame: {s_first * 1000:.0f} ms ({s_first / m_first:.2f} x; target 1.6 x); "
          f"peak memory {s_peak:.0f} MiB ({s_peak / m_peak:.2f} x; target 1.6 x)")
    f = figures["one_frame_ms"]
    print(f"one frame at 1280 x 720: {f['wall_ms']['table']:.2f} ms wall, {f['main_thread_cpu_ms']['table']:.2f} ms "
          f"main thread, {f['process_cpu_ms']['table']:.2f} ms all threads; sheet up: {f['wall_ms']['sheet_up']:.2f} / "
          f"{f['main_thread_cpu_ms']['sheet_up']:.2f} / {f['process_cpu_ms']['sheet_up']:.2f} (minimal: "
          f"{f['wall_ms']['minimal']:.2f} / {f['main_thread_cpu_ms']['minimal']:.2f} / "
          f"{f['process_cpu_ms']['minimal']:.2f})")
    print(f"worst main-thread frame in the table's first seconds: "
          f"{figures['first_seconds_worst_main_thread_ms']['median']:.1f} ms (target 16.7 ms)")
    print(f"headless cross: {figures['headless_cross_times_real_time']['median']:.0f} x real time (target 1000 x)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
