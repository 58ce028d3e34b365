#!/usr/bin/env python3
"""Runs the launch flows through the real program and checks what they print.

Usage: check_flows.py ORVANTHE SCRIPTS_DIR

Each flow runs `orvanthe --headless --script FILE --prefs FILE --lang xx`, optionally with a
consent host served from here on 127.0.0.1 (it counts the requests it gets). Standard output holds
one JSON line per `scene`, `dump` and `prefs` command; they are checked in order.
"""

import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading

ORVANTHE, SCRIPTS = sys.argv[1], sys.argv[2]


class ConsentHost:
    """A local consent host whose body says `region` for the key; records request paths."""

    def __init__(self, region):
        paths = self.paths = []
        body = ('{"is_request_in_eea_or_unknown":%s}' % region).encode()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                paths.append(self.path)
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self):
        return "http://127.0.0.1:%d" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


failures = []


def run(name, script, prefs, lang, host=None, extra=()):
    env = dict(os.environ)
    env.pop("ORVANTHE_CONSENT_HOST", None)
    if host:
        env["ORVANTHE_CONSENT_HOST"] = host
    cmd = [ORVANTHE, "--headless", "--seed", "7", "--script", os.path.join(SCRIPTS, script),
           "--prefs", prefs, "--lang", lang, *extra]
    p = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120)
    if p.returncode != 0:
        failures.append("%s: exit %d\n%s" % (name, p.returncode, p.stderr))
        return [], p.stderr
    lines = [json.loads(l) for l in p.stdout.splitlines() if l.startswith("{")]
    return lines, p.stderr


def expect(name, got, want):
    if got != want:
        failures.append("%s: got %r, want %r" % (name, got, want))


def scenes(lines):
    return [l["name"] for l in lines if set(l) == {"build_index", "name"}]


def heading(lines):
    dumps = [l for l in lines if l.get("path") == "consent/titulo"]
    return dumps[0]["components"]["text"]["text"] if dumps else None


def stored(lines):
    return [l for l in lines if "build_index" not in l and "path" not in l]


with tempfile.TemporaryDirectory() as tmp:
    prefs = os.path.join(tmp, "prefs.json")

    # First run: no host, so the consent screen shows; yes; splash; table.
    out, err = run("first run", "first_run.txt", prefs, "en")
    expect("first run scenes", scenes(out), ["launch", "GDPR", "brumedal", "brumedal", "main"])
    expect("first run heading", heading(out), "Personalize Your Ad Experience")
    expect("first run answer", stored(out), [{"result_gdpr": 1, "result_gdpr_sdk": 1}])
    if "privacy/index.html" not in err:
        failures.append("first run: the privacy link did not open the shipped page\n" + err)

    # Second run, answer stored: no request even with a host; the privacy control changes the answer.
    host = ConsentHost("true")
    try:
        out, _ = run("second run", "second_run.txt", prefs, "en", host.url)
        expect("second run scenes", scenes(out), ["launch", "brumedal", "main", "GDPR", "brumedal", "main"])
        answer = stored(out)
        expect("second run answer", [{k: a.get(k) for k in ("result_gdpr", "result_gdpr_sdk")} for a in answer],
               [{"result_gdpr": 1, "result_gdpr_sdk": 0}])
        expect("second run requests", host.paths, [])
    finally:
        host.close()

    # A fresh device: one request decides between the consent screen and the splash.
    for region, lang, scene, title in (("false", "es", "brumedal", None),
                                       ("true", "es", "GDPR", "Personalice su experiencia publicitaria"),
                                       ("true", "fr", "GDPR", "Personalize Your Ad Experience")):
        name = "region %s (%s)" % (region, lang)
        host = ConsentHost(region)
        try:
            script = "region_splash.txt" if scene == "brumedal" else "region_consent.txt"
            out, _ = run(name, script, os.path.join(tmp, "fresh_%s_%s.json" % (region, lang)), lang, host.url)
            expect(name + " scenes", scenes(out), [scene])
            expect(name + " heading", heading(out), title)
            expect(name + " requests", host.paths, ["/getconfig/pubvendors"])
        finally:
            host.close()

    # Close stores nothing, so the question stays open.
    fresh = os.path.join(tmp, "closed.json")
    out, _ = run("close", "close_run.txt", fresh, "en")
    expect("close scenes", scenes(out), ["GDPR", "brumedal"])
    expect("close answer", stored(out), [{}])

    # The permission gate (outside the normal flow): grant logged, then the router runs.
    out, err = run("permission gate", "permission_gate.txt", os.path.join(tmp, "gate.json"), "en",
                   extra=("--scene", "permission"))
    expect("permission gate scenes", scenes(out), ["permission", "launch", "GDPR"])
    if err.count("Browsing Gallery...") != 1:
        failures.append("permission gate: no single grant line\n" + err)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("all launch flows passed")
