#!/usr/bin/env python3
"""The spell video in a real window: its countdown shows on a line of its own, clear of the close
control, with the note that closing early gives no spell (ink measured on a screenshot); a real
click on the close control before the end brings the offer panel back with the error text. A
video watched to its end says that closing brings the spell and keeps covering the table until
it is closed; the ritual's first frame comes after the close, with no full-screen ad up, and its
sparks play in it.

usage: spell_video_check.py ORVANTHE RENDER_CHECKER ASSETS_DIR
"""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../support"))
import render_harness as rc  # noqa: E402


def ritual_in_view(orvanthe, checker, assets, workdir):
    ritual_dir = os.path.join(workdir, "ritual")
    os.makedirs(ritual_dir, exist_ok=True)
    w = rc.Window(orvanthe, assets, ritual_dir)
    try:
        w.send("wait 6")
        w.send("press ui/home/spell")
        w.send("frames 2")
        w.send("press ui/offer/accept")
        w.send("wait 8")  # past the six-second countdown
        ads = w.ask("ad_view")["ad_view"]
        clip = w.ask("dump gitana")["components"]["animator"]["current_clip"]
        rc.check(ads["full_screen"] and ads["seconds_left"] == 0 and ads["countdown_note"] == "",
                 f"a watched video still counts down or has closed: {ads}")
        rc.check(clip != "rezando", "the ritual started while the video still covered the table")
        w.click(*rc.centre(ads["close"]))
        first = None
        for frame in range(10):
            w.send("frames 1")
            clip = w.ask("dump gitana")["components"]["animator"]["current_clip"]
            if clip == "rezando":
                first = w.ask("ad_view")["ad_view"]
                sparks = w.ask("dump ritual_fx")["components"]["particle_effect"]["playing"]
                w.ask(f"screenshot {os.path.join(workdir, 'ritual_first_frame.png')}")
                break
        if rc.check(first is not None, "closing the watched video started no ritual"):
            rc.check(not first["full_screen"], f"the ritual's first frame is under a full-screen ad: {first}")
            rc.check(sparks, "the ritual's sparks do not play in its first frame")
    except Exception as e:
        rc.check(False, f"the ritual run broke off: {e}")
    rc.check_clean_exit(w)


def main():
    orvanthe, checker, assets = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as workdir:
        w = rc.Window(orvanthe, assets, workdir)
        try:
            w.send("wait 6")
            w.send("press ui/home/spell")
            w.send("frames 2")
            w.send("press ui/offer/accept")
            w.send("frames 30")
            ads = w.ask("ad_view")["ad_view"]
            if rc.check(ads and ads["full_screen"] and ads["seconds_left"] > 0, f"no rewarded countdown: {ads}"):
                countdown, close = ads["countdown_rect"], ads["close"]
                rc.check(countdown is not None and not rc.overlap(countdown, close),
                         f"the countdown {countdown} meets the close control {close}")
                rc.check("no spell" in ads["countdown_note"], f"the countdown says {ads['countdown_note']!r}")
                shot = os.path.join(workdir, "video.png")
                w.ask(f"screenshot {shot}")
                rc.measure(checker, shot, [{"kind": "ink", "rect": [round(v) for v in countdown],
                                            "min_fraction": 0.02}], workdir, "countdown")
                w.click(*rc.centre(close))
                w.send("wait 1")
                offer = w.ask("dump ui/offer")
                text = w.ask("dump ui/offer/message")["components"]["text"]["text"]
                with open(os.path.join(assets, "texts", "strings_en.json"), encoding="utf-8") as f:
                    error_text = json.load(f)["menu"][14]
                rc.check(offer["active"] and text == error_text,
                         f"after an early close the offer panel shows {offer['active']}, {text!r}")
            w.send("key escape")
            w.send("frames 2")
        except Exception as e:  # the window died or answered nonsense
            rc.check(False, f"the run broke off: {e}")
        rc.check_clean_exit(w)
        ritual_in_view(orvanthe, checker, assets, workdir)
        rc.keep_for_a_look(workdir)
    return rc.report("spell video check")


if __name__ == "__main__":
    sys.exit(main())
