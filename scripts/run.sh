#!/usr/bin/env bash
# Installs what is missing, builds Orvanthe and starts it. Arguments go to the program
# (for example --headless --scene main --frames 600, or --lang es_ES).
#
# On a machine that has the packages and a build, this starts in about a second: the package
# step only asks dpkg, the build is configured once and afterwards only rebuilt incrementally
# (the build itself re-runs CMake when a CMakeLists.txt changes).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
if [ ! -f build/app/CMakeCache.txt ]; then
  cmake --preset app >/dev/null
fi
cmake --build --preset app -j "$(nproc)" --target orvanthe
exec build/app/src/app/orvanthe "$@"
