#!/usr/bin/env bash
# Installs what is needed, builds Orvanthe and starts it. Arguments go to the program
# (for example --headless --scene main --frames 600, or --lang es_ES).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset app >/dev/null
cmake --build --preset app -j "$(nproc)" --target orvanthe
exec build/app/src/app/orvanthe "$@"
