#!/usr/bin/env python3
"""web/serve.py as a browser meets it: gzip only when accepted and only for what is not
compressed already, the module as application/wasm, a copy the browser has confirmed with 304,
and nothing outside the served folder."""

import gzip
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "serve.py")


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        root = os.path.join(cls.folder.name, "page")
        os.makedirs(root)
        with open(os.path.join(root, "orvanthe.wasm"), "wb") as f:
            f.write(b"\0asm" + b"\1" * 5000)
        with open(os.path.join(root, "icon.png"), "wb") as f:
            f.write(b"\x89PNG" + b"\2" * 500)
        with open(os.path.join(cls.folder.name, "secret.txt"), "w") as f:
            f.write("not served")
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            cls.port = s.getsockname()[1]
        cls.server = subprocess.Popen([sys.executable, SERVER, "--port", str(cls.port), "--directory", root],
                                      stdout=subprocess.PIPE)
        cls.server.stdout.readline()  # it says where it serves once it listens

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.server.stdout.close()
        cls.folder.cleanup()

    def get(self, path, headers=None):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.request("GET", path, headers=headers or {})
        r = c.getresponse()
        return r, r.read()

    def test_gzip_when_accepted_and_worth_it(self):
        r, body = self.get("/orvanthe.wasm", {"Accept-Encoding": "gzip, br"})
        self.assertEqual(r.status, 200)
        self.assertEqual(r.getheader("Content-Type"), "application/wasm")
        self.assertEqual(r.getheader("Content-Encoding"), "gzip")
        self.assertEqual(gzip.decompress(body), b"\0asm" + b"\1" * 5000)
        r, body = self.get("/orvanthe.wasm")
        self.assertIsNone(r.getheader("Content-Encoding"))
        self.assertEqual(len(body), 5004)
        r, body = self.get("/icon.png", {"Accept-Encoding": "gzip"})
        self.assertIsNone(r.getheader("Content-Encoding"))  # compressed already

    def test_a_copy_the_browser_has_is_confirmed(self):
        r, _ = self.get("/orvanthe.wasm", {"Accept-Encoding": "gzip"})
        r2, body = self.get("/orvanthe.wasm", {"Accept-Encoding": "gzip", "If-None-Match": r.getheader("ETag")})
        self.assertEqual(r2.status, 304)
        self.assertEqual(body, b"")

    def test_nothing_outside_the_folder(self):
        for path in ["/../secret.txt", "/%2e%2e/secret.txt", "/missing.js"]:
            r, body = self.get(path)
            self.assertEqual(r.status, 404, path)
            self.assertNotIn(b"not served", body)


if __name__ == "__main__":
    unittest.main()
