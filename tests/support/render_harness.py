"""What the render tests share: the program on a pipe or on a whole script, render_checker's
measurements of a screenshot, rectangle tests, colour maths, and the list of failures each test
prints at its end. The tests run under tests/support/render-test-xvfb.sh, which gives them an X
server of their own.

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
    from render_harness import Window, check, measure, report  # noqa: E402
"""

import glob
import json
import os
import shutil
import subprocess

failures = []


def check(condition, message):
    """Notes `message` as a failure unless `condition` holds; returns the condition."""
    if not condition:
        failures.append(message)
    return condition


def report(what):
    """Prints every failure and the verdict; returns the test's exit code."""
    for f in failures:
        print("FAIL:", f)
    print(f"{what}:", "failed" if failures else "passed")
    return 1 if failures else 0


def program_env(assets, workdir, **overrides):
    """The environment a test runs the program in: the tree's assets, a data folder of its own."""
    return dict(os.environ, ORVANTHE_ASSETS=assets, XDG_DATA_HOME=os.path.join(workdir, "data"), **overrides)


# The main scene as most render tests start it: seeded, in English, on a fixed day.
MAIN_SCENE = ["--scene", "main", "--seed", "7", "--lang", "en", "--now", "2026-12-23T10:00:00"]


class Window:
    """The program on a pipe: `send` writes one command, `ask` also reads its one answer.
    `args` are its options before its preferences and the script (the main scene by default);
    keyword arguments are set in its environment."""

    def __init__(self, orvanthe, assets, workdir, args=None, **env_overrides):
        self.log_path = os.path.join(workdir, "log.txt")
        self.log = open(self.log_path, "w")
        cmd = [orvanthe, *(MAIN_SCENE if args is None else args), "--prefs", os.path.join(workdir, "prefs.txt"),
               "--script", "-"]
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log,
                                     text=True, env=program_env(assets, workdir, **env_overrides))

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def ask(self, line):
        self.send(line)
        answer = self.proc.stdout.readline()
        if not answer:
            raise RuntimeError(f"no answer to {line!r}; the log says:\n{self.log_text()[-3000:]}")
        return json.loads(answer)

    def click(self, x, y):
        self.send(f"click {x:.1f} {y:.1f}")

    def log_text(self):
        if not self.log.closed:
            self.log.flush()
        with open(self.log_path) as f:
            return f.read()

    def finish(self, timeout=120):
        self.proc.stdin.close()
        code = self.proc.wait(timeout=timeout)
        self.log.close()
        return code


def check_clean_exit(window):
    """The program quit with 0 and logged no errors; returns the log."""
    code = window.finish()
    log = window.log_text()
    check(code == 0, f"orvanthe exited with {code}:\n{log[-3000:]}")
    errors = [line for line in log.splitlines() if line.startswith("error:")]
    check(not errors, "the log holds errors:\n" + "\n".join(errors[:20]))
    return log


def run_script(orvanthe, assets, workdir, args, lines, timeout=300):
    """Runs the program once on a whole script (given as lines) and checks it exited with 0;
    returns the finished process (its output and log as text)."""
    cmd = [orvanthe, *args, "--prefs", os.path.join(workdir, "prefs.txt"), "--script", "-"]
    result = subprocess.run(cmd, input="\n".join(lines) + "\n", capture_output=True, text=True,
                            env=program_env(assets, workdir), timeout=timeout)
    check(result.returncode == 0, f"orvanthe {args} exited with {result.returncode}:\n{result.stderr[-3000:]}")
    return result


def json_lines(result):
    """The JSON answers a finished run printed, in order."""
    return [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]


def render_checker(checker, image, checks, workdir, name):
    """render_checker's answers about `image`, one per check, in order (none looked at)."""
    spec_path = os.path.join(workdir, name + ".json")
    with open(spec_path, "w") as f:
        json.dump({"image": image, "checks": checks}, f)
    result = subprocess.run([checker, spec_path], capture_output=True, text=True)
    check(result.returncode in (0, 1), f"{name}: render_checker failed: {result.stderr}")
    return [json.loads(line) for line in result.stdout.splitlines()]


def measure(checker, image, checks, workdir, name):
    """As render_checker, and every check must pass."""
    found = render_checker(checker, image, checks, workdir, name)
    for a in found:
        check(a["pass"], f"{name}: {a.get('name', a['kind'])} does not pass: {a}")
    return found


def keep_for_a_look(workdir):
    """RENDER_CHECK_KEEP=DIR keeps the screenshots and specs, to look at a failure."""
    keep = os.environ.get("RENDER_CHECK_KEEP")
    if keep:
        os.makedirs(keep, exist_ok=True)
        for f in glob.glob(os.path.join(workdir, "*.png")) + glob.glob(os.path.join(workdir, "*.json")):
            shutil.copy(f, keep)


def centre(rect):
    return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2


def overlap(a, b, slack=0.0):
    """Whether rects [x, y, w, h] share more than `slack` pixels each way."""
    return (a[0] + slack < b[0] + b[2] and b[0] + slack < a[0] + a[2] and
            a[1] + slack < b[1] + b[3] and b[1] + slack < a[1] + a[3])


def inside(inner, outer, margin=0.0):
    """Whether `inner` lies in `outer` at least `margin` pixels from its edges (a negative margin
    lets it out by that much)."""
    return (inner[0] >= outer[0] + margin and inner[1] >= outer[1] + margin and
            inner[0] + inner[2] <= outer[0] + outer[2] - margin and inner[1] + inner[3] <= outer[1] + outer[3] - margin)


def luminance(rgb):
    """Brightness of an sRGB colour (0 to 255), as the channels are weighted for the eye."""
    r, g, b = rgb
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    """The contrast ratio of two sRGB colours (0 to 255) by their relative luminance: 1 to 21."""
    def relative(rgb):
        def channel(c):
            c /= 255.0
            return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
        r, g, b = (channel(c) for c in rgb)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    la, lb = sorted((relative(a), relative(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)
