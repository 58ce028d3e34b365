#!/usr/bin/env python3
"""Turns the command line's text source into the --help text and the manual page.

    command_line.py SOURCE --usage usage_text.inc --manual orvanthe.6.gz --version 0.1.0

The --help text becomes a C++ raw string literal (the body of `usage_text()`); the manual page
is troff with the man macros, section 6, written gzip-compressed with no time stamp so that two
runs give identical files.
"""

import argparse
import gzip
import io
import re
import sys
import textwrap


class Section:
    def __init__(self, title, manual_only):
        self.title = title
        self.manual_only = manual_only
        self.blocks = []   # ("para", text) or ("entries", [(term, text)])


def parse(path):
    sections = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    para = []

    def end_para():
        if para and sections:
            sections[-1].blocks.append(("para", " ".join(para)))
        para.clear()

    for number, line in enumerate(lines, 1):
        if line.startswith("#"):
            continue
        if line.startswith("[") and line.endswith("]"):
            end_para()
            title = line[1:-1]
            manual_only = title.endswith(" (manual)")
            sections.append(Section(title.removesuffix(" (manual)"), manual_only))
            continue
        if not sections:
            if line.strip():
                sys.exit(f"{path}:{number}: text before the first section")
            continue
        blocks = sections[-1].blocks
        if not line.strip():
            end_para()
        elif line[0].isspace():
            if not blocks or blocks[-1][0] != "entries" or para:
                sys.exit(f"{path}:{number}: a continuation line with no entry above it")
            term, text = blocks[-1][1][-1]
            blocks[-1][1][-1] = (term, text + " " + line.strip())
        elif " | " in line and not para:
            term, text = (part.strip() for part in line.split(" | ", 1))
            if not blocks or blocks[-1][0] != "entries":
                blocks.append(("entries", []))
            blocks[-1][1].append((term, text))
        else:
            para.append(line.strip())
    end_para()
    return sections


def usage_text(sections):
    out = []
    for s in sections:
        if s.manual_only:
            continue
        if s.title == "Synopsis":
            out.append("Usage: " + s.blocks[0][1])
            out.append("")
            continue
        if s.title != "Description":
            out.append(s.title + ":")
        for n, (kind, body) in enumerate(s.blocks):
            if kind == "para":
                indent = "" if s.title == "Description" else "  "
                out.extend(textwrap.wrap(body, 96, initial_indent=indent, subsequent_indent=indent))
                if n + 1 < len(s.blocks):
                    out.append("")
            else:
                width = min(max(len(term) for term, _ in body), 24)
                for term, text in body:
                    lead = "  " + term.ljust(width) + "  "
                    if len(term) > width:
                        out.append("  " + term)
                        lead = " " * (width + 4)
                    out.extend(textwrap.wrap(text, 96, initial_indent=lead,
                                             subsequent_indent=" " * (width + 4)))
        out.append("")
    text = "\n".join(out).rstrip("\n") + "\n"
    if ")orvanthe_usage\"" in text:
        sys.exit("the text holds the raw string's closing delimiter")
    return 'R"orvanthe_usage(' + text + ')orvanthe_usage"\n'


def roff(text):
    """Escapes plain text for troff: backslashes, minus signs, and a leading control character."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    if text[:1] in (".", "'"):
        text = "\\&" + text
    return text


def roff_term(term):
    """Bold for the literal words of a term, italic for its upper-case placeholders."""
    def word(w):
        if re.fullmatch(r"\[?[A-Z][A-Z_]*\]?", w) and not w.startswith("ORVANTHE_") and w not in ("LANG",):
            return "\\fI" + roff(w) + "\\fR"
        return "\\fB" + roff(w) + "\\fR"
    return " ".join(word(w) for w in term.split(" "))


def manual(sections, version):
    out = ['.TH ORVANTHE 6 "" "orvanthe ' + version + '" "Games"',
           ".SH NAME",
           "orvanthe \\- a tarot reading at a candle\\-lit table"]
    for s in sections:
        out.append(".SH " + roff(s.title.upper()))
        for kind, body in s.blocks:
            if kind == "para":
                out.append(".PP")
                out.append(roff(body))
            else:
                for term, text in body:
                    out.append(".TP")
                    out.append(roff_term(term) if s.title != "Synopsis" else roff(term))
                    out.append(roff(text))
    return "\n".join(out) + "\n"


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("source")
    ap.add_argument("--usage", required=True)
    ap.add_argument("--manual", required=True)
    ap.add_argument("--version", required=True)
    a = ap.parse_args()
    sections = parse(a.source)
    write_if_changed(a.usage, usage_text(sections).encode("utf-8"))
    buf = io.BytesIO()
    with gzip.GzipFile(fileobj=buf, mode="wb", compresslevel=9, mtime=0, filename="") as gz:
        gz.write(manual(sections, a.version).encode("utf-8"))
    write_if_changed(a.manual, buf.getvalue())


if __name__ == "__main__":
    main()
