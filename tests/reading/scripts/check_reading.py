#!/usr/bin/env python3
"""Runs the real program on a runner script over the main scene and checks what it printed.

    check_reading.py ORVANTHE ASSETS startup  --lang es --seed 7
    check_reading.py ORVANTHE ASSETS cross    --lang es --seed 7 --pile 1

The program runs headless with a fixed seed, language, clock and fresh preferences and journal files; its
`dump` lines are JSON. The checks compute what each sheet must show from the program's own
dumps (the deck order, the cards of the spread, each card's text line) and the shipped card
texts and string tables, so they hold for any seed. Any "error:" line in the log fails the run.
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LANGUAGE_INDEX = {"es": 0, "en": 1, "fr": 2}
SPREADS = {"cross": (0, 10), "love": (1, 3), "yes_no": (2, 1), "day": (3, 1)}

# The love sheet's built-in texts, by language: heading of the key interpretations and, per
# position, the heading and the sentence.
LOVE = {
    "es": ("Interretaciones Clave:\n\n · ", ["Pasado", "Presente", "Futuro"]),
    "en": ("Key Interpretations:\n\n · ", ["Past", "Present", "Future"]),
    "fr": ("Interprétations clées:\n · ", ["Passé", "Présent", "Futur"]),
}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(orvanthe, assets, script, lang, seed, program_finds_assets=False):
    with tempfile.TemporaryDirectory() as tmp:
        prefs = os.path.join(tmp, "prefs.json")
        cmd = [orvanthe, "--headless", "--scene", "main", "--seed", str(seed), "--lang", lang,
               "--now", "2026-12-23T10:00:00", "--prefs", prefs, "--journal", os.path.join(tmp, "journal.sqlite3"),
               "--script", script]
        # An empty ORVANTHE_ASSETS counts as unset, so the program has to find ASSETS itself.
        env = dict(os.environ, ORVANTHE_ASSETS="" if program_finds_assets else assets)
        result = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=300)
    errors = [line for line in result.stderr.splitlines() if line.startswith("error:")]
    check(result.returncode == 0, f"orvanthe exited with {result.returncode}:\n{result.stderr[-3000:]}")
    check(not errors, "the log holds errors:\n" + "\n".join(errors[:20]))
    dumps = []
    for line in result.stdout.splitlines():
        if line.startswith("{"):
            dumps.append(json.loads(line))
    return dumps


def card_lines(assets, lang):
    with open(os.path.join(assets, "texts", f"cards_{lang}.txt"), encoding="utf-8") as f:
        return f.read().split("\n")


def strings(assets, lang):
    with open(os.path.join(assets, "texts", f"strings_{lang}.json"), encoding="utf-8") as f:
        return json.load(f)


def principal(dump):
    return dump["components"]["principal"]


def text(dump):
    return dump["components"]["text"]["text"]


def quat_from_euler(x, y, z):
    """q = qY * qX * qZ for degrees about fixed axes, as the runtime composes them (x, y, z, w)."""
    def axis(angle, ax):
        h = math.radians(angle) / 2.0
        v = [0.0, 0.0, 0.0]
        v[ax] = math.sin(h)
        return (v[0], v[1], v[2], math.cos(h))

    def mul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return (aw * bx + ax * bw + ay * bz - az * by,
                aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw,
                aw * bw - ax * bx - ay * by - az * bz)

    return mul(mul(axis(y, 1), axis(x, 0)), axis(z, 2))


def check_startup(dumps, assets, lang):
    by_path = {}
    for d in dumps:
        by_path.setdefault(d.get("path"), []).append(d)
    first, at_home = by_path["table"][0], by_path["table"][1]
    p = principal(at_home)
    check(principal(first)["clicable"] is False and principal(first)["muestro_video"] is False,
          "the static flags are clear after start-up")
    check(p["idioma"] == LANGUAGE_INDEX[lang], f"idioma {p['idioma']} for --lang {lang}")
    check(by_path["ui/home"][0]["active"], "the home panel is open once the fan is laid out")
    check(p["trapo"] is False, "the fan task has ended")
    check(at_home["components"]["audio_source"]["playing"], "the music plays on a first run")
    # num2 is each card's first slot, which the scene makes its face index.
    for i in range(78):
        card = by_path[f"deck/card_{i:02d}"][0]["components"]["carta"]
        check(card["num"] == i and card["num2"] == i, f"deck/card_{i:02d} has num {card['num']}, num2 {card['num2']}")
    check(sorted(p["cartas"]) == sorted(f"deck/card_{i:02d}" for i in range(78)), "the deck is a permutation")
    check(p["cartas"] != [f"deck/card_{i:02d}" for i in range(78)], "the deck is shuffled")
    # Every card at its fan pose, by its place in the deck array.
    for i, path in enumerate(p["cartas"]):
        card = by_path[path][0]
        a = 0.08055366 * i
        want = (0.4 * math.cos(a), 0.9214 + i * 0.00001, 0.78 + 0.4 * math.sin(a))
        got = card["position"]
        check(all(abs(got[k] - want[k]) < 2e-5 for k in range(3)), f"{path} (deck index {i}) at {got}, fan pose {want}")
        q = quat_from_euler(90.0, 0.0, a * 57.29578 + 90.0)
        dot = abs(sum(q[k] * card["rotation"][k] for k in range(4)))
        check(dot > 0.99999, f"{path} (deck index {i}) is not turned as its fan pose")
        check(card["components"]["carta"]["dale"] is False, f"{path} is still gliding")
    prefs = [d for d in dumps if "path" not in d]
    check(prefs and prefs[-1] == {"primera": 1, "musica": 1}, f"first-run preferences: {prefs}")


def check_reading(dumps, assets, lang, spread_name, pile):
    spread, count = SPREADS[spread_name]
    lines = card_lines(assets, lang)
    table_strings = strings(assets, lang)
    menu = table_strings["menu"]

    deck = {}
    i = 0
    while i < len(dumps) and dumps[i]["path"].startswith("deck/"):
        deck[dumps[i]["path"]] = dumps[i]["components"]["carta"]
        i += 1
    check(len(deck) == 78, f"{len(deck)} card dumps before the reading")

    dealt = dumps[i]
    prompt = dumps[i + 1]
    p = principal(dealt)
    check(p["clicable"] is True, "the piles are open to taps after the deal")
    check(p["num_interpretacion"] == spread and p["max_cartas"] == count, "spread and card count set by the button")
    check(text(prompt) == menu[spread + 4] + "\n" + menu[8], f"question prompt {text(prompt)!r}")
    i += 2

    seen = []
    for k in range(count):
        table, sheet, panel = dumps[i], dumps[i + 1], dumps[i + 2]
        title, subtitle, day, name, meaning = (text(d) for d in dumps[i + 3:i + 8])
        i += 8
        p = principal(table)
        where = f"sheet {k}"
        check(sheet["active"] and panel["active"], f"{where}: the sheet and its panel are shown")
        check(p["ncarta"] == k and p["escojido"] == pile, f"{where}: ncarta {p['ncarta']}, escojido {p['escojido']}")
        # The card of position k is slot pile + 3k of the deck as it was dealt.
        path = p["cartas_cruz"][k]
        check(path == p["cartas"][pile + 3 * k], f"{where}: {path} is not deck slot {pile + 3 * k}")
        card = deck[path]
        check(p["carta_actual"] == card["num"], f"{where}: carta_actual {p['carta_actual']}, card face {card['num']}")
        seen.append(path)
        f = lines[card["num2"]].split("@")
        check(name == f[0], f"{where}: card name {name!r}, expected {f[0]!r}")
        if spread == 0:
            check(title == table_strings["tit_text"][k] and subtitle == table_strings["sub_text"][k],
                  f"{where}: cross titles {title!r} / {subtitle!r}")
            check(day == "" and meaning == f[2], f"{where}: cross meaning {meaning!r}")
        elif spread == 1:
            heading, titles = LOVE[lang]
            check(title == titles[k], f"{where}: love heading {title!r}")
            check(subtitle != "", f"{where}: love sentence missing")
            want = f[3 + k] + "\n\n" + heading + f[1].replace(" · ", "\n · ")
            check(day == "" and meaning == want, f"{where}: love meaning {meaning!r}, expected {want!r}")
        elif spread == 2:
            check(title == "" and subtitle == "" and day == menu[2], f"{where}: yes/no headings")
            check(meaning == f[6], f"{where}: yes/no meaning {meaning!r}")
            check(p["respuesta"] == f[7], f"{where}: answer {p['respuesta']!r}, expected {f[7]!r}")
        else:
            check(title == menu[3] and subtitle == "", f"{where}: day heading {title!r}")
            check("2026" in day and (lang != "es" or "diciembre" in day), f"{where}: the date line {day!r}")
            check(meaning == f[2], f"{where}: day meaning {meaning!r}")
    check(len(set(seen)) == count, "every sheet showed another card")

    home, table = dumps[i], dumps[i + 1]
    check(home["active"], "the reading ended on the home screen")
    check(principal(table)["ncarta"] == count and principal(table)["trapo"] is False,
          "the reading ran to its last card and the fan is laid out")
    check(i + 2 == len(dumps), f"{len(dumps) - i - 2} unexpected dumps at the end")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("orvanthe")
    parser.add_argument("assets")
    parser.add_argument("flow", choices=["startup"] + list(SPREADS))
    parser.add_argument("--lang", default="es")
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--pile", type=int, default=1)
    parser.add_argument("--program-finds-assets", action="store_true",
                        help="do not name the assets folder: an installed program finds ASSETS beside itself")
    args = parser.parse_args()

    script = os.path.join(HERE, "table_comes_up.txt" if args.flow == "startup" else f"{args.flow}_reading.txt")
    dumps = run(args.orvanthe, args.assets, script, args.lang, args.seed, args.program_finds_assets)
    if not failures:
        try:
            if args.flow == "startup":
                check_startup(dumps, args.assets, args.lang)
            else:
                check_reading(dumps, args.assets, args.lang, args.flow, args.pile)
        except (IndexError, KeyError) as e:
            check(False, f"the output is not what the script asks for: {e!r}")
    for message in failures[:40]:
        print("FAIL:", message)
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print(f"{args.flow}: all checks passed ({len(dumps)} dumps)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
