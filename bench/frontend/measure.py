#!/usr/bin/env python3
"""Measures the desktop program beside a minimal SDL2 + OpenGL program, in the same run.

    measure.py ORVANTHE MINIMAL_WINDOW [--runs 5] [--frames 300]

Needs a display; with none it starts itself again under xvfb-run (as CI does). Each figure is
the median of --runs runs:

  first frame   seconds from launching the process to its first presented frame (the program
                prints the monotonic clock once that frame is shown; this script notes the clock
                just before launching it). Orvanthe opens at build index 0, as a user's start does;
                the main scene opened directly is shown too, for scale.
  peak memory   "Maximum resident set size" from /usr/bin/time -v, for the runs above.
  one frame     the cost of one frame at 1280 x 720 on the table with its fan laid out, over
                --frames frames: wall clock, the main thread's CPU time, and the whole process's
                CPU time (Mesa's software renderer draws on its own threads).

Targets: first frame within 1.25 x the minimal program's, peak memory within 1.3 x
its, one frame under 8 ms.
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
    shown = next(a["monotonic"] for a in answers if "monotonic" in a)
    peak_kib = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr).group(1))
    return shown - start, peak_kib / 1024.0, answers


def median_of(runs, pick):
    return statistics.median(pick(r) for r in runs)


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
        minimal_frames, app_frames = [], []
        for _ in range(args.runs):
            out = subprocess.run([args.minimal, "frames", str(args.frames)], capture_output=True, text=True, env=env,
                                 check=True).stdout
            minimal_frames.append(json.loads(out))
            _, peak, answers = launch_and_time(app + ["--scene", "main"], frame_script, env)
            timing = next(a for a in answers if "wall_ms" in a)
            timing["peak_mib"] = peak
            app_frames.append(timing)

    m_first, a_first, s_first = (median_of(r, lambda x: x[0]) for r in (minimal_start, app_start, main_start))
    m_peak, a_peak, s_peak = (median_of(r, lambda x: x[1]) for r in (minimal_start, app_start, main_start))
    figures = {
        "first_frame_seconds": {"minimal": m_first, "orvanthe": a_first, "ratio": a_first / m_first,
                                "orvanthe_main_scene": s_first},
        "peak_memory_mib": {"minimal": m_peak, "orvanthe": a_peak, "ratio": a_peak / m_peak,
                            "orvanthe_main_scene": s_peak,
                            "orvanthe_table_after_frames": median_of(app_frames, lambda x: x["peak_mib"])},
        "one_frame_ms": {key: {"minimal": median_of(minimal_frames, lambda x: x[key]),
                               "orvanthe": median_of(app_frames, lambda x: x[key])}
                         for key in ("wall_ms", "main_thread_cpu_ms", "process_cpu_ms")},
    }
    print(json.dumps(figures, indent=2))
    print(f"first frame: {a_first * 1000:.0f} ms vs {m_first * 1000:.0f} ms ({a_first / m_first:.2f} x; target 1.25 x)")
    print(f"peak memory: {a_peak:.0f} MiB vs {m_peak:.0f} MiB ({a_peak / m_peak:.2f} x; target 1.3 x)")
    f = figures["one_frame_ms"]
    print(f"one frame at 1280 x 720: {f['wall_ms']['orvanthe']:.2f} ms wall, {f['main_thread_cpu_ms']['orvanthe']:.2f} ms "
          f"main thread, {f['process_cpu_ms']['orvanthe']:.2f} ms all threads (minimal: {f['wall_ms']['minimal']:.2f} / "
          f"{f['main_thread_cpu_ms']['minimal']:.2f} / {f['process_cpu_ms']['minimal']:.2f}; target 8 ms)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
