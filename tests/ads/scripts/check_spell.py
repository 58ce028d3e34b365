#!/usr/bin/env python3
"""Runs spell.txt through the headless program once per ad setting and checks that the spell
offer, accepted on the table, ends in the ritual through the format the setting leaves.

usage: check_spell.py ORVANTHE SCRIPTS_DIR
"""
import json
import os
import subprocess
import sys
import tempfile

ACCEPT_TIME = 6.0  # the script accepts the offer after `wait 6`

CASES = [
    # name, --ads, ready `cual` after Init, the format shown, spells granted
    ("rewarded", "", 1, "rewarded", 1),
    ("rewarded_interstitial", "rewarded=fail", 2, "rewarded_interstitial", 2),
    ("interstitial", "rewarded=fail,rewarded_interstitial=fail", 0, "interstitial", 1),
]


# --ads settings under which the accepted offer brings no video: nothing fills, the rewarded ad
# fails to show (its fallback loads but is not shown), the rewarded interstitial fails to present,
# and the offer accepted before the ads have arrived.
NO_VIDEO = ["all=fail", "rewarded_show=fail", "rewarded=fail,rewarded_interstitial_show=fail", "latency=3000"]


def error_text(lang="es"):
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "..", "assets", "texts",
                           f"strings_{lang}.json"), encoding="utf-8") as f:
        return json.load(f)["menu"][14]


def run_case(orvanthe, script, ads):
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home)
        env.pop("ORVANTHE_ADS", None)
        cmd = [orvanthe, "--headless", "--scene", "main", "--seed", "7", "--lang", "es",
               "--prefs", os.path.join(home, "prefs.json"), "--script", script]
        if ads:
            cmd += ["--ads", ads]
        p = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=300)
    return p.returncode, [json.loads(l) for l in p.stdout.splitlines() if l.strip()], p.stderr.splitlines()


def component(dump, name):
    return dump["components"][name]


def check(name, ads, ready, shown, spells, code, out, log):
    problems = []

    def expect(ok, what):
        if not ok:
            problems.append(what)

    expect(code == 0, f"exit code {code}")
    if len(out) != 12:
        return problems + [f"{len(out)} output lines instead of 12"]
    formats = [r["format"] for r in out[0]["requests"]]
    expect(formats[:3] == ["banner", "interstitial", "rewarded"], f"first requests {formats}")
    expect(component(out[1], "AdController")["cual"] == ready, f"cual {component(out[1], 'AdController')['cual']}")
    expect(out[2]["active"], "the offer panel did not show")
    expect(out[3]["showing"] == shown, f"on screen after accepting: {out[3]['showing']}")
    expect(out[5]["showing"] is None, "the ad did not close by itself")
    expect(component(out[6], "animator")["current_clip"] == "rezando", "the figure is not praying")
    expect(component(out[7], "particle_effect")["playing"], "the ritual's particles do not play")
    expect(component(out[8], "principal")["muestro_video"] is False, "muestro_video still set")
    later = [r for r in out[9]["requests"] if r["format"] == "rewarded" and r["time"] > ACCEPT_TIME]
    expect(len(later) == spells, f"{len(later)} rituals asked for a new rewarded ad, expected {spells}")
    expect(out[10]["active"], "the home panel is not back")
    expect(not component(out[11], "particle_effect")["playing"], "the particles still play")
    expect(log.count(f"ensena hechizo {ready}") == 1, f"no single 'ensena hechizo {ready}' line")
    if shown == "rewarded_interstitial":
        expect(log.count("Rewarded Interstitial ad Rewarded : 1") == 2, "the reward's status line is not there twice")
        expect(log.count("Rewarded Interstitial ad received a paid event. (currency: EUR, value: 12000") == 2,
               "the paid event's status line is not there twice")
    for line in log:
        if line.startswith("error:"):
            problems.append("log: " + line)
    return problems


def check_closed_early(orvanthe, scripts):
    """The rewarded ad closed early through the runner's `ads close` grants no spell; the
    command refuses when nothing shows."""
    problems = []
    code, out, log = run_case(orvanthe, os.path.join(scripts, "spell_closed.txt"), "")
    if code != 0 or len(out) != 5:
        return [f"exit code {code}, {len(out)} output lines"]
    if out[0]["showing"] is not None:
        problems.append("the ad is still on screen after `ads close`")
    if component(out[1], "principal")["muestro_video"] is not True:
        problems.append("muestro_video was cleared: a spell started")
    if component(out[2], "animator")["current_clip"] == "rezando":
        problems.append("the figure prays")
    if log.count("User earned Reward ad reward: 1"):
        problems.append("a reward was granted")
    if not out[3]["active"] or component(out[4], "text")["text"] != error_text():
        problems.append("the offer panel did not come back with the error text")
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as bad:
        bad.write("ads close\n")
        bad.flush()
        code, _, log = run_case(orvanthe, bad.name, "")
    if code == 0 or "error: ads close: no full-screen ad is showing" not in log:
        problems.append(f"`ads close` with nothing on screen: exit code {code}")
    return problems


def check_no_video(orvanthe, scripts, ads):
    """Whatever keeps the video from coming, the user is brought back to the offer panel with
    the error text, and its close control leads home."""
    problems = []
    code, out, log = run_case(orvanthe, os.path.join(scripts, "spell_no_video.txt"), ads)
    if code != 0 or len(out) != 5:
        return [f"exit code {code}, {len(out)} output lines"]
    if not out[0]["active"]:
        problems.append("the offer panel did not come back")
    if component(out[1], "text")["text"] != error_text():
        problems.append(f"offer text {component(out[1], 'text')['text']!r}")
    if component(out[2], "animator")["current_clip"] != "pensando":
        problems.append(f"figure clip {component(out[2], 'animator')['current_clip']}")
    if component(out[3], "principal")["muestro_video"] is not True:
        problems.append("the pending offer was dropped")
    if not out[4]["active"]:
        problems.append("the close control did not lead home")
    for line in log:
        if line.startswith("error:"):
            problems.append("log: " + line)
    return problems


def main():
    orvanthe, scripts = sys.argv[1], sys.argv[2]
    problems = check_closed_early(orvanthe, scripts)
    print(f"{'ok' if not problems else 'FAILED'}: the spell video closed early grants nothing")
    for p in problems:
        print("   ", p)
    failed = bool(problems)
    for ads in NO_VIDEO:
        problems = check_no_video(orvanthe, scripts, ads)
        print(f"{'ok' if not problems else 'FAILED'}: no video comes (--ads '{ads}'): back to the offer")
        for p in problems:
            print("   ", p)
        failed = failed or bool(problems)
    for name, ads, ready, shown, spells in CASES:
        code, out, log = run_case(orvanthe, os.path.join(scripts, "spell.txt"), ads)
        problems = check(name, ads, ready, shown, spells, code, out, log)
        print(f"{'ok' if not problems else 'FAILED'}: spell through the {name} (--ads '{ads}')")
        for p in problems:
            print("   ", p)
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
