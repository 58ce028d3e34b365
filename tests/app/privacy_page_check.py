#!/usr/bin/env python3
"""The privacy page against the program it describes: every setting, file and key it names is one
the program has; the preferences it lists are exactly those the code stores; the ad-request words
it quotes are the ad controller's; the buttons it quotes are the interface's, in each language;
and the build writes the maintainer into every language's contact text.

usage: privacy_page_check.py ORVANTHE PAGE SOURCE_DIR
"""
import html
import json
import os
import re
import subprocess
import sys
import tempfile

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def sections(page):
    """The text of each language's section, by its lang attribute."""
    return {m.group(1): m.group(2) for m in re.finditer(r'<section id="\w+" lang="(\w+)">(.*?)</section>', page, re.S)}


def plain(text):
    return " ".join(html.unescape(re.sub(r"<[^>]+>", "", text)).split())


def source_text(root, folders, suffixes):
    parts = []
    for folder in folders:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(suffixes):
                    with open(os.path.join(base, name), encoding="utf-8") as f:
                        parts.append(f.read())
    return "\n".join(parts)


def main():
    orvanthe, page_path, root = sys.argv[1:4]
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    help_text = " ".join(subprocess.run([orvanthe, "--help"], capture_output=True, text=True, check=True).stdout.split())
    code = source_text(root, ["src"], (".cpp", ".h"))
    langs = sections(page)
    check(sorted(langs) == ["en", "es", "fr"], f"the page has sections {sorted(langs)}, expected es, en, fr")

    # Settings, files and keys named in <code>: the program's --help knows each of them.
    codes = {html.unescape(c) for c in re.findall(r"<code>(.*?)</code>", page)}
    def in_help(word):
        return re.search(rf"(?<![\w.]){re.escape(word)}(?![\w])", help_text) is not None

    for c in sorted(codes):
        if re.fullmatch(r"(ORVANTHE|XDG)_[A-Z_]+", c):
            check(in_help(c), f"the page names the setting {c}; --help does not")
        elif c.startswith("$XDG_"):
            check(c in help_text, f"the page names the path {c}; --help does not")
        elif c.startswith("~/"):
            # The fallback folders come from the folder resolver, not from --help.
            folder = c[2:].split("/orvanthe")[0]
            check(f'"/{folder}"' in code or f'"{folder}"' in code, f"the page names {c}; no code uses {folder}")
        elif re.fullmatch(r"[\w.]+\.(json|sqlite3|png)", c):
            check(in_help(c), f"the page names the file {c}; --help does not")
        elif len(c) == 1:
            check(re.search(rf"(^|[ ,]){re.escape(c)} \S", help_text) is not None, f"the key {c} is not in --help's keys")

    # The preferences table lists exactly the keys the code reads or writes.
    stored = set(re.findall(r'prefs(?:\(\))?\s*\.\s*(?:get|set)\(\s*"([^"]+)"', code))
    for lang, text in langs.items():
        listed = set(re.findall(r"<tr><td><code>(\w+)</code></td>", text))
        check(listed == stored, f"{lang}: the page lists the preferences {sorted(listed)}; the code stores {sorted(stored)}")

    # What an ad request says.
    with open(os.path.join(root, "src", "ads", "ad_controller.cpp"), encoding="utf-8") as f:
        controller = f.read()
    check('add_keyword("game")' in controller and "<code>game</code>" in page, "the ad keyword differs from the page's")
    check('add_extra("npa"' in controller and "<code>npa</code>" in page, "the npa extra differs from the page's")

    # Quoted names (buttons, the consent screen's words) are the interface's own, in its language.
    consent = {s for s in re.findall(r'"((?:[^"\\]|\\.)*)"', open(os.path.join(root, "src", "launch", "gdpr.cpp"),
                                                                        encoding="utf-8").read())}
    for lang, text in langs.items():
        with open(os.path.join(root, "assets", "texts", f"strings_{lang}.json"), encoding="utf-8") as f:
            table = json.dumps(json.load(f), ensure_ascii=False)
        quote = r"“([^”]+)”" if lang == "en" else r"«\s*([^»]+?)\s*»"
        for name in re.findall(quote, plain(text)):
            known = f'"{name}"' in table or any(name in s for s in consent) or name == "×"
            check(known, f"{lang}: the page quotes “{name}”, which neither the interface nor the consent screen says")

    # Every language names the person responsible, and the build fills in its maintainer there.
    spans = re.findall(r'<span class="maintainer">[^<]*</span>', page)
    check(len(spans) == 3, f"{len(spans)} maintainer elements, expected one per language")
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "index.html")
        subprocess.run(["cmake", f"-DPAGE_IN={page_path}", f"-DPAGE_OUT={out}", "-DMAINTAINER=Ana <ana@example.org>",
                        "-P", os.path.join(root, "packaging", "fill_privacy_page.cmake")], check=True)
        with open(out, encoding="utf-8") as f:
            filled = f.read()
    check(filled.count('<span class="maintainer">Ana &lt;ana@example.org&gt;</span>') == 3,
          "the build does not write its maintainer into every contact text")
    check(re.sub(r'(<span class="maintainer">)[^<]*', r"\1", filled) == re.sub(r'(<span class="maintainer">)[^<]*', r"\1", page),
          "filling in the maintainer changed more than the maintainer")

    for f in failures:
        print("FAILED:", f)
    print("ok" if not failures else f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
