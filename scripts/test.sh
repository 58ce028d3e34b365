#!/usr/bin/env bash
# Installs what is needed, builds Orvanthe and runs every test suite: the normal build, the
# address + undefined-behaviour sanitizer build, and the thread-sanitizer build of the ad
# network's tests. Render tests run in a real window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)

# Every C++ file laid out as .clang-format says.
bash scripts/check-format.sh
# Every #include runs down the rooms' graph in src/rooms.txt (about a second).
python3 scripts/check-includes.py

cmake --preset default
cmake --build --preset default -j "$jobs"
# Render tests start an Xvfb server each; one that loses the race for a display number is run
# once more rather than failing the whole run (a test that fails twice still fails).
ctest --preset default -j "$jobs" --repeat until-pass:2

# The install tree and the Debian package, built and checked as a user gets them.
bash scripts/test-install.sh

# The sanitizer build runs the suites without the window (Mesa's modules leak by design).
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset sanitize -j "$jobs"

# The ad network's worker thread under ThreadSanitizer.
cmake --preset tsan
cmake --build --preset tsan -j "$jobs" --target ads_tests orvanthe
ctest --preset tsan -j "$jobs" -L ads

# The fuzz targets, each for a bounded time on its corpus; a crash fails the run and is kept.
bash scripts/fuzz.sh 25

# The browser build: its suites under node and the page in headless chromium.
bash scripts/test-web.sh
