#!/usr/bin/env bash
# Builds Orvanthe for the browser (WebAssembly + WebGL 2, with Debian's emscripten) into build/web/.
#
#   bash scripts/web.sh            install what the web build needs, then build it
#   bash scripts/web.sh --serve    the same, then serve build/web/ on 127.0.0.1 (PORT, default 8080),
#                                  gzip-compressed as a real host serves it (web/serve.py)
#
# The page is build/web/index.html; it needs a web server (browsers refuse WebAssembly from file:).
set -euo pipefail
cd "$(dirname "$0")/.."

serve=false
for arg in "$@"; do
  case "$arg" in
    --serve) serve=true ;;
    *) echo "usage: bash scripts/web.sh [--serve]" >&2; exit 2 ;;
  esac
done

# Debian's emscripten with its node modules, the header-only libraries and GoogleTest sources
# the web build compiles itself, and Pillow and fontTools for the page's lighter pictures and fonts.
bash scripts/install-deps.sh emscripten nodejs node-acorn cmake python3 nlohmann-json3-dev libglm-dev libstb-dev googletest \
  python3-pil python3-fonttools

jobs=${JOBS:-$(nproc)}
cmake --preset web
cmake --build --preset web -j "$jobs"
echo "The page is in build/web/ (index.html)."

if $serve; then
  port=${PORT:-8080}
  # As a real host would: gzip for what is not compressed already, wasm as application/wasm.
  exec python3 web/serve.py --port "$port" --directory build/web
fi
