#!/usr/bin/env bash
# Installs what is needed, builds Orvanthe and runs every test suite: the format check, the
# normal build (render tests in a real window under Xvfb), the install tree and the Debian
# package made from that build, the address + undefined-behaviour sanitizer build, the
# thread-sanitizer build, the fuzz targets, and the web build under node and in headless
# chromium. Each stage's wall and CPU time is printed at the end (also when a stage fails).
#
# Once the packages are in, the stages run in two lanes side by side:
#   a: format, the normal build, clang-tidy, its tests, the package, the web tests (they
#      compare the page with the normal build's program), then the fuzz targets;
#   b: the web build, the thread-sanitizer and the sanitizer trees.
# The lanes hold about as much work each, and each ends with a stage that keeps every core busy.
# Every stage uses all the cores; two at once keep them busy while a stage waits on one process
# (an install, a linker, a browser, a slow test). Lane a prints as it goes; lane b's output is
# kept in build/ci/lane-b.log and printed when it ends. A stage that fails stops both lanes.
set -euo pipefail
cd "$(dirname "$0")/.."

# Two lanes compile at once; each gets every core, unless the memory would not hold that many
# compilers (a sanitizer tree's unity sources take up to about 1.5 GB each).
cores=$(nproc)
available_kib=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
by_memory=$((available_kib / (1536 * 1024) / 2))
jobs=$cores
[ "$by_memory" -ge 1 ] && [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
[ "$available_kib" -gt 0 ] && [ "$by_memory" -lt 1 ] && jobs=1
export JOBS=$jobs

state=build/ci
rm -rf "$state"
mkdir -p "$state"
stages_file=$state/stages   # one line a finished stage part: lane, name, wall, CPU, status

# The CPU time of a lane's finished children, from its shell's own accounting (`times` must run
# in the lane's shell, not in a subshell of it). Sets `children` to user + system seconds.
children=0
children_cpu() {
  local file=$state/times.$BASHPID
  times >"$file"
  children=$(awk 'NR == 2 { s = 0; for (i = 1; i <= 2; i++) { split($i, t, "m"); sub("s", "", t[2]); s += t[1] * 60 + t[2] } printf "%d", s }' "$file")
}
# stage LANE NAME COMMAND...: runs one part of a stage; a stage may be several commands, whose
# times add up under its name. A failing part marks the run failed, which stops the other lane
# before its next part.
stage() {
  local lane=$1 name=$2
  shift 2
  [ ! -e "$state/failed" ] || exit 1
  local wall0=$SECONDS cpu0 status=0
  children_cpu
  cpu0=$children
  echo "=== $name: $*"
  "$@" || status=$?
  children_cpu
  echo "$lane $name $((SECONDS - wall0)) $((children - cpu0)) $status" >>"$stages_file"
  if [ "$status" -ne 0 ]; then
    echo "$name" >>"$state/failed"
    exit "$status"
  fi
}
# Waits until lane b has built the page (or something failed).
wait_for_page() {
  while [ ! -e "$state/page-built" ]; do
    [ ! -e "$state/failed" ] || exit 1
    sleep 2
  done
}

lane_a() {
  # Every C++ file laid out as .clang-format says.
  stage a format bash scripts/check-format.sh
  # Every #include runs down the rooms' graph in src/rooms.txt (about a second).
  stage a format python3 scripts/check-includes.py

  stage a build cmake --preset default
  stage a build cmake --build --preset default -j "$jobs"
  # clang-tidy's bugprone and performance checks on the core files and this branch's changes.
  stage a tidy bash scripts/clang-tidy.sh
  # Render tests run in an X server each, which picks its own free display number.
  stage a tests ctest --preset default -j "$jobs"

  # The install tree and the Debian package, made from the build above and checked as a user
  # gets them.
  stage a package bash scripts/test-install.sh --from build/default

  # The browser build's suites under node and the page in headless chromium, against the
  # program built above and the page lane b built.
  wait_for_page
  stage a web bash scripts/test-web.sh --run

  # The fuzz targets, each for a bounded time on its corpus; a crash fails the run and is kept.
  stage a fuzz bash scripts/fuzz.sh 25
}

lane_b() {
  # The browser build, and what its tests need installed.
  stage b web-build bash scripts/test-web.sh --prepare
  touch "$state/page-built"

  # The threads under ThreadSanitizer: the ad network's worker, and the window's (texture
  # decoding and upload, painting, the first scene's load, the note editor's input) in the render
  # tests that start them all; the tests that only measure a layout at many sizes run the same
  # threads and are left to the normal build. Reports inside Mesa and the X libraries, which are
  # not built with the sanitizer, are suppressed (tests/support/tsan.supp says why, line by line).
  stage b tsan cmake --preset tsan
  stage b tsan cmake --build --preset tsan -j "$jobs" --target ads_tests orvanthe frontend_gl_tests render_checker
  stage b tsan env TSAN_OPTIONS="suppressions=$PWD/tests/support/tsan.supp second_deadlock_stack=1" \
    ctest --preset tsan -j "$jobs" -L ads
  stage b tsan env TSAN_OPTIONS="suppressions=$PWD/tests/support/tsan.supp second_deadlock_stack=1" \
    ctest --preset tsan -j "$jobs" -R '^(frontend_gl_shaders|frontend_render_table|frontend_window_title|frontend_spell_video|journal_note_window)$'


  # The sanitizer build runs the suites without the window (Mesa's modules leak by design).
  stage b sanitize cmake --preset sanitize
  stage b sanitize cmake --build --preset sanitize -j "$jobs"
  stage b sanitize env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset sanitize -j "$jobs"
}

lane_b_pid=""
summary() {
  local status=$?
  if [ -n "$lane_b_pid" ] && kill -0 "$lane_b_pid" 2>/dev/null; then
    # Lane b runs in its own process group (job control below): stop all of it.
    kill -TERM -- "-$lane_b_pid" 2>/dev/null || true
    wait "$lane_b_pid" 2>/dev/null || true
  fi
  if [ -s "$state/lane-b.log" ]; then
    echo "=== lane b's output (it ran beside the stages above)"
    cat "$state/lane-b.log"
  fi
  echo "=== stage times on $cores cores, two lanes of $jobs jobs side by side"
  awk -v wall="$SECONDS" '
    { key = $1 " " $2; if (!(key in w)) order[n++] = key; w[key] += $3; c[key] += $4; cpu += $4 }
    END {
      for (i = 0; i < n; i++) { split(order[i], k, " "); printf "%s %-10s %5d s wall %6d s CPU\n", k[1], k[2], w[order[i]], c[order[i]] }
      printf "  %-10s %5d s wall %6d s CPU\n", "total", wall, cpu
    }' "$stages_file" 2>/dev/null || true
  if [ -e "$state/failed" ]; then
    echo "=== failed in stage $(head -n 1 "$state/failed")"
    [ "$status" -ne 0 ] || status=1
  fi
  rm -f "$state"/times.*
  exit "$status"
}
trap summary EXIT

stage a packages bash scripts/install-deps.sh

# Lane b in the background, in a process group of its own so that a failure stops all of it.
set -m
lane_b >"$state/lane-b.log" 2>&1 &
lane_b_pid=$!
set +m
# Lane a in this shell's foreground; when it fails, lane b is stopped at once (by `summary`).
(lane_a)
wait "$lane_b_pid"
lane_b_pid=""
