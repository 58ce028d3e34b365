"""The program given bad input: each refusal is a clear message with its documented exit code
(2 bad command line, 3 bad script command, 8 output that cannot be written), naming the script
line it stopped at; and the runner's keys and lines behave as real ones.

usage: hostile_input_check.py ORVANTHE
"""

import os
import subprocess
import sys
import tempfile

ORVANTHE = os.path.abspath(sys.argv[1])
failures = []


def run(args, script=None, stdin=None, stdout=subprocess.PIPE, preexec_fn=None):
    """Runs a headless program over the demo scene with its own preferences and journal."""
    with tempfile.TemporaryDirectory() as home:
        command = [ORVANTHE, "--headless", "--scene", "demo", "--prefs", os.path.join(home, "p.json"),
                   "--journal", os.path.join(home, "j.sqlite3"), "--frames", "3"] + args
        if script is not None:
            path = os.path.join(home, "script.txt")
            with open(path, "wb") as f:
                f.write(script.encode() if isinstance(script, str) else script)
            command += ["--script", path]
        p = subprocess.run(command, stdin=stdin if stdin is not None else subprocess.DEVNULL, stdout=stdout,
                           stderr=subprocess.PIPE, timeout=60, preexec_fn=preexec_fn)
        out = p.stdout.decode(errors="replace") if p.stdout is not None else ""
        return p.returncode, out, p.stderr.decode(errors="replace")


def expect(name, got, code, *fragments):
    got_code, out, err = got
    if got_code != code:
        failures.append(f"{name}: exit {got_code}, expected {code}\n{err}")
        return
    for fragment in fragments:
        if fragment not in err:
            failures.append(f"{name}: the message lacks {fragment!r}:\n{err}")


# One table: what is given, the exit code, and what the message must say.
CASES = [
    ("--ads with an unknown key", dict(args=["--ads", "bogus=1"]), 2, "--ads", "bogus=1"),
    ("--ads with a negative latency", dict(args=["--ads", "latency=-5"]), 2, "latency=-5"),
    ("--ads with no value", dict(args=["--ads", "rewarded="]), 2, "rewarded="),
    ("--now on a day April lacks, in a leap year", dict(args=["--now", "2024-04-31"]), 2, "--now"),
    ("an unknown key name", dict(args=[], script="frames 1\nkey nosuchkey\nscene\n"), 3, "key NAME",
     "stopped at line 2"),
    ("a scroll that is not a number", dict(args=[], script="frames 1\nscroll nan\n"), 3, "scroll",
     "stopped at line 2"),
    ("a scroll beyond any wheel", dict(args=[], script="frames 1\n\n# a comment\nscroll 3e38\n"), 3, "scroll",
     "stopped at line 4"),
    ("a line one byte too long", dict(args=[], script="frames 1" + " " * 4089 + "\n"), 3, "longer than 4096",
     "stopped at line 1"),
    ("standard input closed", dict(args=["--script", "-"], preexec_fn=lambda: os.close(0)), 2,
     "standard input"),
    ("standard input a folder", dict(args=["--script", "-"], stdin="folder"), 2, "standard input", "folder"),
    ("output to a full device", dict(args=[], script="scene\nscene\n", stdout="full"), 8,
     "output cannot be written"),
    ("--help to a full device", dict(args=["--help"], stdout="full"), 8, "output cannot be written"),
]

for name, given, code, *fragments in CASES:
    given = dict(given)
    fd = None
    if given.get("stdin") == "folder":
        fd = os.open(os.path.dirname(os.path.abspath(__file__)), os.O_RDONLY | os.O_DIRECTORY)
        given["stdin"] = fd
    full = None
    if given.get("stdout") == "full":
        full = open("/dev/full", "wb")
        given["stdout"] = full
    try:
        expect(name, run(**given), code, *fragments)
    finally:
        if fd is not None:
            os.close(fd)
        if full is not None:
            full.close()

# A line of exactly the limit ending in CR LF is a line like any other.
code, out, err = run([], script="frames 1" + " " * 4088 + "\r\nscene\r\n")
if code != 0 or '"name":"demo"' not in out:
    failures.append(f"a 4096-byte line ending in CR LF: exit {code}\n{out}\n{err}")

# `key escape` while the spell's video shows closes the video, as the real key does; it does not
# quit the app (the commands after it still answer).
SPELL = """wait 6
press ui/home/spell
frames 1
press ui/offer/accept
frames 2
ads
key escape
frames 2
ads
scene
"""
with tempfile.TemporaryDirectory() as home:
    p = subprocess.run([ORVANTHE, "--headless", "--scene", "main", "--seed", "7", "--prefs",
                        os.path.join(home, "p.json"), "--journal", os.path.join(home, "j.sqlite3"), "--script", "-"],
                       input=SPELL.encode(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    lines = p.stdout.decode().splitlines()
    showing = [line for line in lines if '"showing"' in line]
    if p.returncode != 0 or len(showing) != 2 or '"showing":"rewarded"' not in showing[0] or \
            '"showing":null' not in showing[1] or not any('"build_index"' in line for line in lines):
        failures.append("key escape during the spell's video:\n" + "\n".join(lines) + "\n" + p.stderr.decode()[-2000:])

# The very first run has no folders yet: the preferences land in the config folder it makes,
# the journal in the data folder once it is used; a relative XDG value is ignored for both, in favour of HOME.
for relative in (False, True):
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, HOME=os.path.join(tmp, "home"))
        if relative:
            env.update(XDG_CONFIG_HOME="cfg", XDG_DATA_HOME="data")
            prefs = os.path.join(tmp, "home", ".config", "orvanthe", "prefs.json")
            journal = os.path.join(tmp, "home", ".local", "share", "orvanthe", "journal.sqlite3")
        else:
            env.update(XDG_CONFIG_HOME=os.path.join(tmp, "cfg"), XDG_DATA_HOME=os.path.join(tmp, "data"))
            prefs = os.path.join(tmp, "cfg", "orvanthe", "prefs.json")
            journal = os.path.join(tmp, "data", "orvanthe", "journal.sqlite3")
        # The journal is opened when first used: the script asks for its entries.
        p = subprocess.run([ORVANTHE, "--headless", "--scene", "main", "--seed", "1", "--script", "-"], env=env,
                           cwd=tmp, input=b"frames 120\njournal\n", stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=120)
        placed = os.path.isfile(prefs) and '"primera":1' in open(prefs).read().replace(" ", "")
        # A relative value would have made its folder in the current one.
        stray = relative and (os.path.exists(os.path.join(tmp, "cfg")) or os.path.exists(os.path.join(tmp, "data")))
        if p.returncode != 0 or not placed or not os.path.isfile(journal) or stray:
            failures.append(f"first run (relative XDG values: {relative}): exit {p.returncode}, "
                            f"prefs at {prefs}: {placed}, journal at {journal}: {os.path.isfile(journal)}, "
                            f"folders in the current one: {stray}\n"
                            + p.stderr.decode()[-1500:])

if failures:
    print("\n\n".join(failures))
    sys.exit(1)
print(f"{len(CASES) + 4} checks passed")
