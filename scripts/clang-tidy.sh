#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: bugprone and performance checks, warnings are errors) over a
# fixed list of core files and every C++ source changed since the branch left main, using the
# default preset's compile commands. The whole tree would take about ten minutes on two cores;
# this takes about one.
#
#   bash scripts/clang-tidy.sh [FILE...]    FILEs instead of the core list and the changes
set -euo pipefail
cd "$(dirname "$0")/.."

core=(
  src/runtime/scene/scene.cpp
  src/runtime/scene/component.cpp
  src/runtime/loader/scene_loader.cpp
  src/runtime/schema/component_schema.cpp
  src/runtime/engine/engine.cpp
  src/runtime/prefs/preferences.cpp
  src/runtime/runner/script_runner.cpp
  src/platform/journal/sqlite_journal_store.cpp
  src/platform/http/http_client.cpp
  src/platform/ads/ad_server.cpp
  src/platform/ads/offline_ad_network.cpp
  src/reading/spreads.cpp
  src/frontend/input_router.cpp
  src/ads/ad_controller.cpp
)

commands=build/default/compile_commands.json
[ -f "$commands" ] || cmake --preset default >/dev/null

if [ $# -gt 0 ]; then
  files=("$@")
else
  files=("${core[@]}")
  # Sources changed since the merge base with main; a changed header brings its own source.
  base=$(git merge-base HEAD main 2>/dev/null || git merge-base HEAD origin/main 2>/dev/null || true)
  if [ -n "$base" ]; then
    while IFS= read -r f; do
      case "$f" in
        *.cpp) files+=("$f") ;;
        *.h) [ -f "${f%.h}.cpp" ] && files+=("${f%.h}.cpp") ;;
      esac
    done < <(git diff --name-only --diff-filter=d "$base" -- src)
  fi
fi

# Only files the default build compiles (the browser's own sources are not in it), each once.
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u | while IFS= read -r f; do
  grep -q "\"file\": \"$PWD/$f\"" "$commands" && echo "$f"
done)
echo "clang-tidy: ${#files[@]} files"
printf '%s\n' "${files[@]}" | xargs -r -P "$(nproc)" -n 1 clang-tidy-14 -p build/default --quiet
