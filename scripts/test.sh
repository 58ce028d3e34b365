#!/usr/bin/env bash
# Installs what is needed, builds Orvanthe and runs every test suite: the format check, the
# normal build (render tests in a real window under Xvfb), the install tree and the Debian
# package made from that build, the address + undefined-behaviour sanitizer build, the
# thread-sanitizer build, the fuzz targets, and the web build under node and in headless
# chromium. Each stage's wall and CPU time is printed at the end (also when a stage fails).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

# Each stage's wall time and the CPU time of the processes it ran, from the shell's own
# accounting of its finished children (`times` must run in this shell, not in a subshell).
# A stage may be several commands; their times add up under its name.
order=()
declare -A wall cpu
times_file=$(mktemp)
# Sets `children` to the CPU seconds (user + system) of every finished child so far.
children=0
children_cpu() {
  times >"$times_file"
  children=$(awk 'NR == 2 { s = 0; for (i = 1; i <= 2; i++) { split($i, t, "m"); sub("s", "", t[2]); s += t[1] * 60 + t[2] } printf "%d", s }' "$times_file")
}
stage() {
  local name=$1
  shift
  local wall0=$SECONDS cpu0
  children_cpu
  cpu0=$children
  [ -n "${wall[$name]+set}" ] || { order+=("$name"); wall[$name]=0; cpu[$name]=0; }
  echo "=== $name: $*"
  local status=0
  "$@" || status=$?
  children_cpu
  wall[$name]=$((wall[$name] + SECONDS - wall0))
  cpu[$name]=$((cpu[$name] + children - cpu0))
  # A failing stage still counts its time; the run then ends here with the stage's status.
  [ "$status" -eq 0 ] || exit "$status"
}
summary() {
  local status=$? name total=0
  echo "=== stage times on $jobs cores"
  for name in "${order[@]}"; do
    printf '%-10s %5d s wall %6d s CPU\n' "$name" "${wall[$name]}" "${cpu[$name]}"
    total=$((total + wall[$name]))
  done
  printf '%-10s %5d s wall\n' total "$total"
  [ "$status" -eq 0 ] || echo "=== failed in stage ${order[-1]:-?}"
  rm -f "$times_file"
}
trap summary EXIT

stage packages bash scripts/install-deps.sh

# Every C++ file laid out as .clang-format says.
stage format bash scripts/check-format.sh
# Every #include runs down the rooms' graph in src/rooms.txt (about a second).
stage format python3 scripts/check-includes.py

stage build cmake --preset default
stage build cmake --build --preset default -j "$jobs"
# clang-tidy's bugprone and performance checks on the core files and this branch's changes (about a minute).
stage tidy bash scripts/clang-tidy.sh
# Render tests run in an X server each, which picks its own free display number.
stage tests ctest --preset default -j "$jobs"

# The install tree and the Debian package, made from the build above and checked as a user
# gets them.
stage package bash scripts/test-install.sh --from build/default

# The sanitizer build runs the suites without the window (Mesa's modules leak by design).
stage sanitize cmake --preset sanitize
stage sanitize cmake --build --preset sanitize -j "$jobs"
stage sanitize env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset sanitize -j "$jobs"

# The threads under ThreadSanitizer: the ad network's worker, and the window's (texture decoding
# and upload, painting, the first scene's load, the note editor's input) in the render tests that
# start them all; the tests that only measure a layout at many sizes run the same threads and
# are left to the normal build. Reports inside Mesa and the X libraries, which are not built with
# the sanitizer, are suppressed (tests/support/tsan.supp says why, line by line).
stage tsan cmake --preset tsan
stage tsan cmake --build --preset tsan -j "$jobs" --target ads_tests orvanthe frontend_gl_tests render_checker
stage tsan env TSAN_OPTIONS="suppressions=$PWD/tests/support/tsan.supp second_deadlock_stack=1" \
  ctest --preset tsan -j "$jobs" -L ads
stage tsan env TSAN_OPTIONS="suppressions=$PWD/tests/support/tsan.supp second_deadlock_stack=1" \
  ctest --preset tsan -j "$jobs" -R '^(frontend_gl_shaders|frontend_render_table|frontend_window_title|frontend_spell_video|journal_note_window)$'

# The fuzz targets, each for a bounded time on its corpus; a crash fails the run and is kept.
stage fuzz bash scripts/fuzz.sh 25

# The browser build: its suites under node and the page in headless chromium.
stage web bash scripts/test-web.sh
