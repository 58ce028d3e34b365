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
                table run of 8 seconds of drawn frames (every texture loaded, the music playing).
  one frame     the cost of one frame at 1280 x 720 on the table with its fan laid out, over
                --frames frames: wall clock, the main thread's CPU time, and the whole process's
                CPU time (Mesa's software renderer draws on its own threads); the same with the
                reading sheet up (the first card of a cross on it).
  first seconds the costliest frame on the main thread over the table's first five seconds after
                its first frame (decoding, uploading, audio), against one frame at 60 Hz.
  headless      a whole ten-card cross from the home screen back to it, start-up included, as
                scene seconds per wall-clock second.

  frame cost    the whole process's CPU time of one frame on the table at 1280 x 720 and at
                2560 x 1440, and of the deck gallery, the reading sheet and the shuffle at
                1280 x 720, against the minimal program's at the same size; with the shaded
                fragments per pixel (overdraw) where the driver counts them.

Targets, each printed with its ratio: a table frame within 4 x the minimal program's process CPU
at both sizes; the deck gallery, the sheet and the shuffle no dearer than the table; the main
thread within 2.5 ms a frame; the launch scene's first frame and peak memory within 1.05 x the
minimal program that compiles one trivial shader ("minimal + shader"); the table's peak memory
over its first 8 seconds within 1.6 x the minimal program's; no frame of the first seconds over
16.7 ms of main thread; headless at least 1000 x real time.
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
        return subprocess.call([xvfb, "-a", "-s", "-screen 0 2600x1500x24", sys.executable] + sys.argv, env=env)

    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(tmp, "data"))
        prefs = os.path.join(tmp, "prefs.txt")
        app = [args.orvanthe, "--seed", "1", "--lang", "en", "--prefs", prefs, "--script", "-"]
        first = "frames 1\nmonotonic\n"

        minimal_start, shader_start, app_start, main_start, table_8s = [], [], [], [], []
        for _ in range(args.runs):
            minimal_start.append(launch_and_time([args.minimal, "first_frame"], "", env))
            shader_start.append(launch_and_time([args.minimal, "first_frame", "shader"], "", env))
            app_start.append(launch_and_time(app, first, env))
            main_start.append(launch_and_time(app + ["--scene", "main"], first, env))
            # Eight seconds of frames, each drawn as a window shows it (a `wait` would skip the
            # drawing, and with it the buffers a drawn frame keeps).
            table_8s.append(launch_and_time(app + ["--scene", "main"], "frames 480\nmonotonic\n", env))

        def frames_of(extra, script):
            _, peak, answers = launch_and_time(app + extra, script, env)
            timing = next(a for a in answers if "wall_ms" in a)
            timing["peak_mib"] = peak
            return timing

        measure = f"frame_time {args.frames}\nmonotonic\n"
        table_script = "wait 6\n" + measure
        sheet_script = "\n".join(SHEET_UP) + "\n" + measure
        deck_script = "wait 6\npress ui/home/deck\nwait 2\n" + measure
        shuffle_script = "wait 6\npress ui/home/again\nwait 0.5\n" + measure
        early_script = "frames 1\nframe_time 300\nmonotonic\n"
        big = ["--size", "2560x1440"]
        minimal_frames, minimal_big, app_frames, app_big = [], [], [], []
        sheet_frames, deck_frames, shuffle_frames, early_frames, headless = [], [], [], [], []
        for _ in range(args.runs):
            out = subprocess.run([args.minimal, "frames", str(args.frames)], capture_output=True, text=True, env=env,
                                 check=True).stdout
            minimal_frames.append(json.loads(out))
            out = subprocess.run([args.minimal, "frames", str(args.frames), "2560x1440"], capture_output=True,
                                 text=True, env=env, check=True).stdout
            minimal_big.append(json.loads(out))
            app_frames.append(frames_of(["--scene", "main"], table_script))
            app_big.append(frames_of(["--scene", "main"] + big, table_script))
            # No interstitial in the way: the sheet itself is what is measured.
            sheet_frames.append(frames_of(["--scene", "main", "--ads", "all=fail"], sheet_script))
            deck_frames.append(frames_of(["--scene", "main"], deck_script))
            shuffle_frames.append(frames_of(["--scene", "main"], shuffle_script))
            early_frames.append(frames_of(["--scene", "main"], early_script))
            headless.append(headless_speed(args.orvanthe, env, prefs))

    m_first, h_first, a_first, s_first = (median_of(r, lambda x: x[0])
                                          for r in (minimal_start, shader_start, app_start, main_start))
    m_peak, h_peak, a_peak, s_peak = (median_of(r, lambda x: x[1])
                                      for r in (minimal_start, shader_start, app_start, main_start))
    t8_peak = median_of(table_8s, lambda x: x[1])
    keys = ("wall_ms", "main_thread_cpu_ms", "process_cpu_ms", "fragments_per_pixel")
    runs = {"minimal": minimal_frames, "table": app_frames, "sheet_up": sheet_frames, "deck": deck_frames,
            "shuffle": shuffle_frames, "minimal_2560x1440": minimal_big, "table_2560x1440": app_big}
    figures = {
        "first_frame_seconds": {"minimal": m_first, "minimal_shader": h_first, "launch_scene": a_first,
                                "table_scene": s_first,
                                "spread": {"minimal": spread([r[0] for r in minimal_start]),
                                           "minimal_shader": spread([r[0] for r in shader_start]),
                                           "launch_scene": spread([r[0] for r in app_start]),
                                           "table_scene": spread([r[0] for r in main_start])}},
        "peak_memory_mib": {"minimal": m_peak, "minimal_shader": h_peak, "launch_scene": a_peak,
                            "table_scene": s_peak, "table_8_seconds": t8_peak,
                            "spread": {"minimal": spread([r[1] for r in minimal_start]),
                                       "minimal_shader": spread([r[1] for r in shader_start]),
                                       "launch_scene": spread([r[1] for r in app_start]),
                                       "table_8_seconds": spread([r[1] for r in table_8s])}},
        "one_frame_ms": {key: {name: median_of(r, lambda x, k=key: x.get(k, float("nan"))) for name, r in runs.items()}
                         for key in keys},
        "process_cpu_spread": {name: spread([x["process_cpu_ms"] for x in r]) for name, r in runs.items()},
        "first_seconds_worst_main_thread_ms": {
            "median": median_of(early_frames, lambda x: x.get("worst_main_thread_cpu_ms", float("nan"))),
            "spread": spread([x.get("worst_main_thread_cpu_ms", float("nan")) for x in early_frames])},
        "headless_cross_times_real_time": {"median": statistics.median(headless), "spread": spread(headless)},
    }
    print(json.dumps(figures, indent=2))
    f = figures["one_frame_ms"]
    cpu, main_thread, overdraw = f["process_cpu_ms"], f["main_thread_cpu_ms"], f["fragments_per_pixel"]

    def line(what, value, target, unit="x", at_most=True):
        met = value <= target if at_most else value >= target
        print(f"{what}: {value:.2f} {unit} (target {'<=' if at_most else '>='} {target:g} {unit}) "
              f"{'met' if met else 'NOT met'}")

    line("table frame / minimal, process CPU, 1280 x 720", cpu["table"] / cpu["minimal"], 4)
    line("table frame / minimal, process CPU, 2560 x 1440", cpu["table_2560x1440"] / cpu["minimal_2560x1440"], 4)
    for name in ("deck", "sheet_up", "shuffle"):
        line(f"{name} frame / table frame, process CPU", cpu[name] / cpu["table"], 1)
    line("table frame, main thread", main_thread["table"], 2.5, "ms")
    for name in ("table", "deck", "sheet_up", "shuffle", "table_2560x1440"):
        print(f"  {name}: {cpu[name]:.2f} ms process CPU, {main_thread[name]:.2f} ms main thread, "
              f"{overdraw[name]:.2f} shaded fragments per pixel")
    print(f"  minimal: {cpu['minimal']:.2f} ms at 1280 x 720, {cpu['minimal_2560x1440']:.2f} ms at 2560 x 1440")
    line("launch first frame / minimal + shader", a_first / h_first, 1.05)
    line("launch peak memory / minimal + shader", a_peak / h_peak, 1.05)
    print(f"  launch {a_first * 1000:.0f} ms, {a_peak:.0f} MiB; minimal + shader {h_first * 1000:.0f} ms, "
          f"{h_peak:.0f} MiB; minimal {m_first * 1000:.0f} ms, {m_peak:.0f} MiB")
    line("table peak memory over 8 s / minimal", t8_peak / m_peak, 1.6)
    print(f"  table scene first frame: {s_first * 1000:.0f} ms ({s_first / m_first:.2f} x minimal), "
          f"peak memory at its first frame {s_peak:.0f} MiB, over 8 s {t8_peak:.0f} MiB")
    line("worst main-thread frame in the table's first seconds",
         figures["first_seconds_worst_main_thread_ms"]["median"], 16.7, "ms")
    line("headless cross", figures["headless_cross_times_real_time"]["median"], 1000, "x real time", at_most=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
