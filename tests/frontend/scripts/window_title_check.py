#!/usr/bin/env python3
"""The window is titled by the device language: Selvarine for Spanish, Orvanthe for the rest.

    window_title_check.py ORVANTHE

Runs under Xvfb. For each language the program opens its window and runs a few frames through
its runner; the titles of the X server's windows are then read through libX11 (already on any
machine that runs SDL under X), and the program is let go by closing its input.
"""

import ctypes
import ctypes.util
import os
import subprocess
import sys
import tempfile

CASES = [("es_ES", "Selvarine"), ("es_MX.UTF-8", "Selvarine"), ("fr_FR", "Orvanthe"), ("en_GB", "Orvanthe"),
         ("pt_BR", "Orvanthe")]

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


def window_titles():
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("no X display (run this under xvfb-run)")
    titles = []
    pending = [x11.XDefaultRootWindow(display)]
    while pending:
        window = pending.pop()
        name = ctypes.c_char_p()
        if x11.XFetchName(display, window, ctypes.byref(name)) and name.value is not None:
            titles.append(name.value.decode("utf-8", "replace"))
            x11.XFree(name)
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if x11.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
            pending.extend(children[i] for i in range(count.value))
            if children:
                x11.XFree(children)
    x11.XCloseDisplay(display)
    return titles


failures = []
with tempfile.TemporaryDirectory() as tmp:
    for lang, expected in CASES:
        env = dict(os.environ, XDG_DATA_HOME=tmp)
        proc = subprocess.Popen([sys.argv[1], "--script", "-", "--scene", "brumedal", "--lang", lang,
                                 "--prefs", os.path.join(tmp, "prefs.json")],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                env=env)
        try:
            proc.stdin.write("frames 2\nscene\n")
            proc.stdin.flush()
            answer = proc.stdout.readline()   # the window is up once the runner answers
            titles = window_titles() if answer else []
        finally:
            proc.stdin.close()
            proc.wait(timeout=60)
        if expected not in titles:
            failures.append(f"{lang}: expected a window titled {expected!r}, found {titles!r}; "
                            f"runner said {answer!r}; log:\n{proc.stderr.read()[-2000:]}")
        elif proc.returncode != 0:
            failures.append(f"{lang}: exit {proc.returncode}")

for failure in failures:
    print(failure)
print("window title check:", "failed" if failures else "passed")
sys.exit(1 if failures else 0)
