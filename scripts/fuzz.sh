#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset: clang 14, address and undefined-behaviour
# sanitizers) and runs each one for a bounded time on its seed corpus in fuzz/corpus/<target>/,
# all at once. A crash, a leak or a time-out fails the run, and its input is copied into the
# target's corpus folder, so every later run replays it as a regression case.
#
# usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 25)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-25}
jobs=$(nproc)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target fuzz_targets

targets=()
for dir in fuzz/corpus/*/; do
  targets+=("$(basename "$dir")")
done

work=build/fuzz/runs
rm -rf "$work"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
  # New inputs go to the work folder; the tree's corpus is only read. -timeout bounds one input.
  "build/fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/$t/artifacts/" "$work/$t/corpus" "fuzz/corpus/$t" >"$work/$t/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t/log" | grep -o '[0-9]*$' || echo "?")
  time=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$work/$t/log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || echo "?")
  echo "fuzz: $t: $runs executions in ${time:-?} s (exit $status)"
  if [ "$status" -ne 0 ]; then
    failed=1
    tail -n 40 "$work/$t/log"
    for artifact in "$work/$t/artifacts"/*; do
      [ -e "$artifact" ] || continue
      cp "$artifact" "fuzz/corpus/$t/"
      echo "fuzz: $t: kept $(basename "$artifact") in fuzz/corpus/$t/ as a regression case"
    done
  fi
done
exit "$failed"
