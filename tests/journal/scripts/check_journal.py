#!/usr/bin/env python3
"""Runs the real program headless on generated runner scripts and checks the deck and journal.

    check_journal.py ORVANTHE ASSETS readings   # each spread lands in the journal; other language
    check_journal.py ORVANTHE ASSETS midway     # a reading left midway is not recorded
    check_journal.py ORVANTHE ASSETS delete     # deleting an entry and clearing, after confirming
    check_journal.py ORVANTHE ASSETS deck       # the gallery's texts in es/en/fr, keys, scrolling
    check_journal.py ORVANTHE ASSETS storage    # damaged, locked and read-only journals
    check_journal.py ORVANTHE ASSETS together   # four copies starting at once on a new journal
    check_journal.py ORVANTHE ASSETS notes      # a note saved again and again survives kills
    check_journal.py ORVANTHE ASSETS exchange   # export, import, import twice, refused files

Expected values come from the program's own dumps (the table's cards of the spread) and the
shipped card texts and string tables, never from numbers written here.
"""

import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

SPREADS = {"cross": (0, 10), "love": (1, 3), "yes_no": (2, 1), "day": (3, 1)}
LANGS = {"es": 0, "en": 1, "fr": 2}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(orvanthe, assets, lines, journal, lang="en", seed=5, prefs_dir=None, user=None, expect_errors=False):
    """Runs the script lines; returns (JSON lines printed, stderr, exit code)."""
    with tempfile.TemporaryDirectory() as tmp:
        os.chmod(tmp, 0o777)
        script = os.path.join(tmp, "script.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        os.chmod(script, 0o644)
        prefs = os.path.join(prefs_dir or tmp, "prefs.json")
        cmd = [orvanthe, "--headless", "--scene", "main", "--seed", str(seed), "--lang", lang,
               "--now", "2026-12-23T10:00:00", "--prefs", prefs, "--journal", journal, "--script", script]
        if user is not None:
            cmd = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups"] + cmd
        env = dict(os.environ, ORVANTHE_ASSETS=assets)
        result = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=300)
    if not expect_errors:
        errors = [line for line in result.stderr.splitlines() if line.startswith("error:")]
        check(not errors, "the log holds errors:\n" + "\n".join(errors[:20]))
    check(result.returncode == 0, f"orvanthe exited with {result.returncode}:\n{result.stderr[-2000:]}")
    out = [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
    return out, result.stderr, result.returncode


def reading_lines(spread, pile):
    """A whole reading from the home screen back to it, then the table's dump."""
    _, n = SPREADS[spread]
    lines = [f"press ui/home/{spread}", "wait 6", f"tap piles/pile_{pile}", "wait 10"]
    for _ in range(n):
        lines += ["press ui/sheet_panel/next", "wait 5"]
    lines += ["wait 5", "dump table"]
    return lines


def card_fields(assets, lang):
    with open(os.path.join(assets, "texts", f"cards_{lang}.txt"), encoding="utf-8") as f:
        lines = f.read().split("\n")
    return [(line.split("@") + [""] * 8)[:8] for line in lines[:78]]


def strings(assets, lang):
    with open(os.path.join(assets, "texts", f"strings_{lang}.json"), encoding="utf-8") as f:
        return json.load(f)


def journal_lines(out):
    return [j for j in out if "cards" in j and "spread" in j]


def text_of(dump):
    return dump["components"]["text"]["text"]


def face_of(path):
    return int(path.rsplit("_", 1)[1])


def readings(orvanthe, assets, tmp):
    journal = os.path.join(tmp, "journal.sqlite3")
    plan = [("cross", 2), ("love", 0), ("yes_no", 1), ("day", 2)]
    lines = ["wait 6"]
    for spread, pile in plan:
        lines += reading_lines(spread, pile)
    lines += ["journal"]
    out, _, _ = run(orvanthe, assets, lines, journal, lang="es", seed=11)
    tables = [j for j in out if j.get("path") == "table"]
    entries = journal_lines(out)
    if not check(len(entries) == 4 and len(tables) == 4, f"expected 4 entries and 4 table dumps: {len(entries)}"):
        return
    for (spread, pile), table, entry in zip(plan, tables, reversed(entries)):
        index, n = SPREADS[spread]
        p = table["components"]["principal"]
        faces = [face_of(path) for path in p["cartas_cruz"][:n]]
        check(entry["spread"] == index and entry["pile"] == pile, f"{spread}: spread/pile {entry}")
        check([c["position"] for c in entry["cards"]] == list(range(n)), f"{spread}: positions {entry['cards']}")
        check([c["face"] for c in entry["cards"]] == faces, f"{spread}: faces {entry['cards']} != {faces}")
        if spread == "yes_no":
            check(entry["cards"][0]["answer"] == p["respuesta"], f"yes/no answer {entry['cards']} != {p['respuesta']}")
            check(p["respuesta"] == card_fields(assets, "es")[faces[0]][7], "the recorded answer is the card's own")
        else:
            check(all("answer" not in c for c in entry["cards"]), f"{spread}: an answer outside yes/no")
        check(entry["time"].startswith("2026-12-23T10:0"), f"{spread}: time {entry['time']}")
    check([e["id"] for e in entries] == sorted((e["id"] for e in entries), reverse=True), "not newest first")

    # The same journal read in French: the cross entry (oldest, row 3) shows French texts.
    fr, fr_strings = card_fields(assets, "fr"), strings(assets, "fr")
    cross = entries[-1]
    lines = ["wait 6", "press ui/home/journal", "frames 1", "press ui/journal/panel/list/row_3", "frames 1"]
    for k in (0, 4, 9):
        lines += [f"press ui/journal/panel/entry/slot_{k}", "frames 1",
                  "dump ui/journal/panel/entry/position_title", "dump ui/journal/panel/entry/card_name",
                  "dump ui/journal/panel/entry/meaning"]
    lines += ["press ui/journal/panel/entry/copy", "frames 1"]
    out, log, _ = run(orvanthe, assets, lines, journal, lang="fr")
    shown = [text_of(d) for d in out if "components" in d]
    for i, k in enumerate((0, 4, 9)):
        face = cross["cards"][k]["face"]
        want = [fr_strings["tit_text"][k], fr[face][0], fr[face][2]]
        check(shown[3 * i:3 * i + 3] == want, f"French cross position {k}: {shown[3 * i:3 * i + 3]} != {want}")
    copied = log.split("[device] copy to the clipboard:\n", 1)[-1]
    check(all(fr[c["face"]][0] in copied for c in cross["cards"]), "the copied text names every card")
    check(fr_strings["menu"][0] in copied, "the copied text names the spread")


def midway(orvanthe, assets, tmp):
    journal = os.path.join(tmp, "journal.sqlite3")
    # Up to the first sheet of a cross, then the back key quits the app.
    lines = ["wait 6", "press ui/home/cross", "wait 6", "tap piles/pile_1", "wait 10",
             "press ui/sheet_panel/next", "wait 4", "key escape", "frames 2"]
    run(orvanthe, assets, lines, journal)
    out, _, _ = run(orvanthe, assets, ["journal"], journal)
    check(journal_lines(out) == [], f"a reading left midway was recorded: {out}")
    # A finished one after it is recorded.
    out, _, _ = run(orvanthe, assets, ["wait 6"] + reading_lines("day", 0) + ["journal"], journal)
    check(len(journal_lines(out)) == 1, "the finished day reading is missing")


def delete(orvanthe, assets, tmp):
    journal = os.path.join(tmp, "journal.sqlite3")
    lines = ["wait 6"] + reading_lines("yes_no", 0) + reading_lines("day", 1) + reading_lines("yes_no", 2) + ["journal"]
    out, _, _ = run(orvanthe, assets, lines, journal)
    before = journal_lines(out)
    if not check(len(before) == 3, f"three readings expected: {before}"):
        return
    panel = "ui/journal/panel"
    lines = ["wait 6", "press ui/home/journal", "frames 1",
             # Row 1 (the day reading): asking and answering no keeps it; escape counts as no too.
             f"press {panel}/list/row_1", "frames 1", f"press {panel}/entry/delete", "frames 1",
             f"press {panel}/confirm/no", "frames 1", f"press {panel}/entry/delete", "frames 1", "key escape",
             "frames 1", "journal",
             f"press {panel}/entry/delete", "frames 1", f"press {panel}/confirm/yes", "frames 1", "journal",
             f"dump ui/journal"]
    out, _, _ = run(orvanthe, assets, lines, journal)
    lists = [j for j in out if "cards" in j]
    check(lists[:3] == before, "answering no deleted something")
    check(lists[3:] == [before[0], before[2]], f"the day reading was not the one deleted: {lists[3:]}")
    state = out[-1]["components"]["journal_screen"]
    check(state["view"] == "list" and state["entries"] == 2, f"after deleting, the list shows: {state}")

    lines = ["wait 6", "press ui/home/journal", "frames 1", f"press {panel}/list/clear", "frames 1",
             f"press {panel}/confirm/yes", "frames 1", "journal", f"dump {panel}/list/empty", f"dump {panel}/list/clear"]
    out, _, _ = run(orvanthe, assets, lines, journal, lang="fr")
    check(journal_lines(out) == [], "clearing left entries")
    check(out[-2]["active"] and text_of(out[-2]) == strings(assets, "fr")["screens"]["journal_empty"],
          "the empty journal's note is not shown")
    check(not out[-1]["active"], "the clear control shows on an empty journal")


def deck(orvanthe, assets, tmp):
    journal = os.path.join(tmp, "journal.sqlite3")
    base = "ui/deck/panel/detail"
    sections = [f"{base}/section_text_{k}" for k in range(6)]
    for lang, faces in (("en", range(78)), ("es", (0, 13, 56, 69, 77)), ("fr", (21, 42, 60))):
        fields, words = card_fields(assets, lang), strings(assets, lang)["screens"]
        lines = ["wait 6", "press ui/home/deck", "frames 1"]
        for face in faces:
            lines += [f"send ui/deck show_card {face}", f"dump {base}/name", f"dump {base}/section_title_5"]
            lines += [f"dump {s}" for s in sections]
        out, _, _ = run(orvanthe, assets, lines, journal, lang=lang)
        texts = [text_of(d) for d in out]
        for i, face in enumerate(faces):
            got = texts[8 * i:8 * i + 8]
            f = fields[face]
            answer = {"1": words["answer_yes"], "0": words["answer_no"], "-1": words["answer_maybe"]}.get(f[7], f[7])
            want = [f[0], words["yes_no"] + words["colon"] + " " + answer] + f[1:7]
            check(got == want, f"{lang} card {face}: {got} != {want}")

    # Mouse and keys: a press on a thumbnail, arrows and Enter, escape back step by step.
    lines = ["wait 6", "dump ui/home", "press ui/home/deck", "frames 1", "dump ui/home",
             "press ui/deck/panel/gallery/cards/card_56", "frames 1", "dump ui/deck",
             "key right", "frames 1", "dump ui/deck",
             "key escape", "frames 1", "key right", "frames 1", "key down", "frames 1", "key return", "frames 1",
             "dump ui/deck",
             "key escape", "frames 1", "scroll 5000", "frames 1", "dump ui/deck",
             "dump ui/deck/panel/gallery/cards/card_56", "dump ui/deck/panel/gallery/cards/card_55",
             "key escape", "frames 1", "dump ui/deck", "dump ui/home", "scene",
             "key escape", "frames 1", "scene"]
    out, _, _ = run(orvanthe, assets, lines, journal)
    states = [d["components"]["deck_screen"] for d in out if d.get("path") == "ui/deck"]
    home = [d for d in out if d.get("path") == "ui/home"]
    check(home[0]["active"] and not home[1]["active"], "the deck does not cover the home panel")
    check(states[0]["view"] == "card" and states[0]["shown"] == 56, f"the thumbnail press: {states[0]}")
    check(states[1]["shown"] == 57, f"right on a card shows the next: {states[1]}")
    # Back in the gallery the selection is The Magician (57); right, then down a row: 57+1+14.
    check(states[2]["view"] == "card" and states[2]["shown"] == 72, f"arrows and Enter: {states[2]}")
    check(states[3]["scroll"] > 0 and states[3]["view"] == "gallery", f"scrolling: {states[3]}")
    check(not out[states_index(out, 3) + 1]["active"] and out[states_index(out, 3) + 2]["active"],
          "after scrolling to the end the major arcana are hidden and the pentacles shown")
    check(not states[4]["open"] and home[2]["active"], "escape from the gallery does not return home")
    scenes = [d for d in out if "build_index" in d]
    check(len(scenes) == 1 and scenes[0]["name"] == "main", f"escape in the deck quit the app, or at home did not: {scenes}")


def states_index(out, n):
    """Index in `out` of the n-th dump of ui/deck."""
    seen = -1
    for i, d in enumerate(out):
        if d.get("path") == "ui/deck":
            seen += 1
            if seen == n:
                return i
    return -1


def storage(orvanthe, assets, tmp):
    reading = ["wait 6"] + reading_lines("yes_no", 1) + ["dump ui/home", "journal"]

    def finished(out, case):
        homes = [d for d in out if d.get("path") == "ui/home"]
        check(homes and homes[-1]["active"], f"{case}: the reading did not come home")

    def one_warning(log, path, case):
        lines = [line for line in log.splitlines() if "[journal]" in line]
        check(len(lines) == 1 and path in lines[0], f"{case}: expected one journal line naming the file: {lines}")
        return lines[0] if lines else ""

    # A file of garbage: kept aside, a new journal records the reading.
    garbage = os.path.join(tmp, "garbage", "journal.sqlite3")
    os.makedirs(os.path.dirname(garbage))
    junk = os.urandom(3000)
    with open(garbage, "wb") as f:
        f.write(junk)
    out, log, _ = run(orvanthe, assets, reading, garbage)
    finished(out, "garbage")
    check("damaged" in one_warning(log, garbage, "garbage"), "garbage: the line does not say damaged")
    with open(garbage + ".bad", "rb") as f:
        check(f.read() == junk, "garbage: the damaged file was not kept as it was")
    check(len(journal_lines(out)) == 1, "garbage: the new journal did not record the reading")

    # Locked by another program for the whole run.
    locked = os.path.join(tmp, "locked.sqlite3")
    run(orvanthe, assets, ["frames 1", "journal"], locked)  # the journal is made when first used
    holder = sqlite3.connect(locked, isolation_level=None)
    holder.execute("PRAGMA locking_mode=EXCLUSIVE")
    holder.execute("BEGIN EXCLUSIVE")
    holder.execute("SELECT count(*) FROM readings").fetchall()
    out, log, _ = run(orvanthe, assets, reading + ["press ui/home/journal", "frames 1",
                                                   "dump ui/journal/panel/list/empty"], locked)
    holder.execute("COMMIT")
    holder.close()
    finished(out, "locked")
    check("locked" in one_warning(log, locked, "locked"), "locked: the line does not say locked")
    check(journal_lines(out) == [], "locked: entries appeared")
    check(out and text_of(out[-1]) == strings(assets, "en")["screens"]["journal_unavailable"],
          "locked: the journal screen does not say it cannot be used")

    # A read-only folder holding a journal: root writes through permissions, so run as nobody.
    folder = os.path.join(tmp, "readonly")
    os.makedirs(folder)
    os.chmod(tmp, 0o755)
    path = os.path.join(folder, "journal.sqlite3")
    user = 65534 if os.geteuid() == 0 else None
    prefs_dir = os.path.join(tmp, "prefs")
    os.makedirs(prefs_dir)
    os.chmod(prefs_dir, 0o777)
    if user is not None:
        os.chown(folder, user, user)
        # The checkout may sit where nobody cannot reach it (a home folder of mode 0700), so
        # that user runs a copy of the program and of its assets.
        copy = os.path.join(tmp, "nobody")
        os.makedirs(copy)
        orvanthe = shutil.copy(orvanthe, copy)
        assets = shutil.copytree(assets, os.path.join(copy, "assets"))
    run(orvanthe, assets, ["wait 6"] + reading_lines("day", 0), path, user=user, prefs_dir=prefs_dir)
    os.chmod(folder, 0o555)
    out, log, _ = run(orvanthe, assets, reading, path, user=user, prefs_dir=prefs_dir)
    finished(out, "read-only")
    one_warning(log, path, "read-only")
    check(journal_lines(out) == [], "read-only: the journal was used")
    os.chmod(folder, 0o755)
    out, _, _ = run(orvanthe, assets, ["journal"], path, user=user, prefs_dir=prefs_dir)
    check(len(journal_lines(out)) == 1, "read-only: the earlier reading did not survive")


def together(orvanthe, assets, tmp):
    """Four copies start at once on a journal that does not exist yet; each finishes one reading
    and every reading is kept (none of them runs without the journal)."""
    journal = os.path.join(tmp, "new", "journal.sqlite3")
    copies = 4
    procs = []
    for k in range(copies):
        script = os.path.join(tmp, f"script_{k}.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(["wait 6"] + reading_lines("day", k % 3)) + "\n")
        cmd = [orvanthe, "--headless", "--scene", "main", "--seed", str(20 + k), "--lang", "en",
               "--now", "2026-12-23T10:00:00", "--prefs", os.path.join(tmp, f"prefs_{k}.json"),
               "--journal", journal, "--script", script]
        procs.append(subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                      env=dict(os.environ, ORVANTHE_ASSETS=assets)))
    for k, p in enumerate(procs):
        _, log = p.communicate(timeout=300)
        check(p.returncode == 0, f"copy {k} exited with {p.returncode}")
        lines = [line for line in log.splitlines() if "[journal]" in line]
        check(not lines, f"copy {k} ran without the journal: {lines}")
    db = sqlite3.connect(journal)
    count = db.execute("SELECT count(*) FROM readings").fetchone()[0]
    db.close()
    check(count == copies, f"{count} readings kept of {copies}")


FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "known_journal.json")
JOB_UID = "00000000-0000-4000-8000-000000000001"


def without_ids(entries):
    return [{k: v for k, v in e.items() if k != "id"} for e in entries]


def notes(orvanthe, assets, tmp):
    """A note being saved again and again survives kills at any moment: after each kill the
    journal holds every reading and that note is one whole saved version; it then opens in
    another language with the note shown."""
    import random
    import signal
    import time
    journal = os.path.join(tmp, "journal.sqlite3")
    run(orvanthe, assets, ["wait 6", f"journal_import {FIXTURE}"], journal)
    original = "Will I get the job?\nYes, in January."
    filler = "x" * 300
    lines = ["wait 6", "press ui/home/journal", "frames 1", "press ui/journal/panel/list/row_1", "frames 1"]
    for k in range(400):
        lines += ["press ui/journal/panel/entry/note_control", "frames 1", "key ctrl+a", "frames 1",
                  f"text version {k} {filler}\\nend {k}", "frames 1", "send ui/journal save_note", "frames 1"]
    script = os.path.join(tmp, "saving.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    rng = random.Random(5)
    allowed = {original} | {f"version {k} {filler}\nend {k}" for k in range(400)}
    seen = set()
    for round_ in range(6):
        cmd = [orvanthe, "--headless", "--scene", "main", "--seed", "3", "--lang", "en", "--now", "2026-12-23T10:00:00",
               "--prefs", os.path.join(tmp, "prefs.json"), "--journal", journal, "--script", script]
        p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             env=dict(os.environ, ORVANTHE_ASSETS=assets))
        time.sleep(rng.uniform(0.6, 2.0))
        p.send_signal(signal.SIGKILL)
        p.wait()
        db = sqlite3.connect(journal)
        check(db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", f"round {round_}: the journal is damaged")
        count = db.execute("SELECT count(*) FROM readings").fetchone()[0]
        note = db.execute("SELECT note FROM readings WHERE uid = ?", (JOB_UID,)).fetchone()[0]
        db.close()
        check(count == 6, f"round {round_}: {count} readings after the kill")
        check(note in allowed, f"round {round_}: a torn note: {note[:60]!r}")
        seen.add(note)
    check(len(seen - {original}) >= 1, "no save finished before any kill: the test saw nothing")

    # Opened again in French: the entry shows the last saved note under its French heading.
    out, _, _ = run(orvanthe, assets, ["wait 6", "press ui/home/journal", "frames 1",
                                       "press ui/journal/panel/list/row_1", "frames 1",
                                       "dump ui/journal/panel/entry/note", "journal"], journal, lang="fr")
    entries = journal_lines(out)
    check(len(entries) == 6, f"French run: {len(entries)} entries")
    shown = [d for d in out if d.get("path") == "ui/journal/panel/entry/note"]
    job = [e for e in entries if e["uid"] == JOB_UID]
    if check(shown and job, "French run: no note view or no entry"):
        plain = shown[0]["components"]["text"]["plain_text"]
        word = strings(assets, "fr")["interface"]["note"]
        check(plain == word + "\n" + job[0]["note"], f"French run: the note shows as {plain[:80]!r}")


def exchange(orvanthe, assets, tmp):
    """Export then import into an empty journal gives the same readings and notes; a second
    import adds nothing; truncated, damaged and foreign files change nothing."""
    a = os.path.join(tmp, "a.sqlite3")
    exported = os.path.join(tmp, "a.json")
    markdown = os.path.join(tmp, "a.md")
    out, _, _ = run(orvanthe, assets, [
        "wait 6", f"journal_import {FIXTURE}", "press ui/home/journal", "frames 1",
        "press ui/journal/panel/list/row_2", "frames 1", "press ui/journal/panel/entry/note_control", "frames 1",
        "key ctrl+a", "frames 1", "text Él dijo «sí»\\ny <b>no</b>", "frames 1", "key ctrl+return", "frames 1",
        f"journal_export {exported} json", f"journal_export {markdown} markdown", "journal"], a, lang="es")
    source = journal_lines(out)
    check(len(source) == 6, f"source journal: {len(source)} entries")
    check(any(e["note"] == "Él dijo «sí»\ny <b>no</b>" for e in source), "the typed note was not saved")
    with open(markdown, encoding="utf-8") as f:
        md = f.read()
    check("> Él dijo «sí»\n> y <b>no</b>" in md, "the Markdown lacks the note")
    check(f"# {strings(assets, 'es')['screens']['journal']}" in md, "the Markdown is not in Spanish")

    b = os.path.join(tmp, "b.sqlite3")
    out, _, _ = run(orvanthe, assets, ["wait 1", f"journal_import {exported}", f"journal_import {exported}",
                                       "journal"], b)
    results = [j for j in out if "imported" in j or "refused" in j]
    check(results[:2] == [{"imported": 6, "already": 0}, {"imported": 0, "already": 6}], f"imports: {results}")
    check(without_ids(journal_lines(out)) == without_ids(source), "the imported journal differs from the export")

    with open(exported, encoding="utf-8") as f:
        good = f.read()
    damaged = json.loads(good)
    damaged["readings"][4]["cards"][0]["face"] = 99
    bad = {"truncated.json": good[: len(good) // 2], "damaged.json": json.dumps(damaged),
           "foreign.json": json.dumps({"songs": ["a", "b"]}), "picture.json": "\x89PNG\r\n\x1a\n"}
    for name, text in bad.items():
        path = os.path.join(tmp, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    fresh = os.path.join(tmp, "c.sqlite3")
    lines = ["wait 1"] + [f"journal_import {os.path.join(tmp, n)}" for n in bad] + ["journal"]
    for before in ([], source):
        if before:
            run(orvanthe, assets, ["wait 1", f"journal_import {exported}"], fresh)
        out, _, _ = run(orvanthe, assets, lines, fresh, expect_errors=True)
        refused = [j.get("refused") for j in out if "imported" in j or "refused" in j]
        check(refused == ["import_not_json", "import_damaged", "import_foreign", "import_not_json"],
              f"refusals: {refused}")
        check(without_ids(journal_lines(out)) == without_ids(before), "a refused file changed the journal")


def main():
    orvanthe, assets, case = sys.argv[1], sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory() as tmp:
        {"readings": readings, "midway": midway, "delete": delete, "deck": deck, "storage": storage,
     "together": together, "notes": notes, "exchange": exchange}[case](
            orvanthe, assets, tmp)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
