#!/usr/bin/env bash
# The browser build's tests: builds it (scripts/web.sh), runs its suites under node through ctest
# (with a comparison against the desktop program, which scripts/test.sh builds first), then the
# page in Debian's headless chromium driven by puppeteer-core (pinned in tests/web/package-lock.json;
# it downloads no browser). Screenshots go to build/web-test/.
#
#   bash scripts/test-web.sh             both phases below, one after the other
#   bash scripts/test-web.sh --prepare   build the page and install what its tests need
#   bash scripts/test-web.sh --run       run the tests on a page built by --prepare
#
# scripts/test.sh prepares while the desktop program builds, and runs once both are built.
set -euo pipefail
cd "$(dirname "$0")/.."

prepare=true
run=true
case "${1:-}" in
  --prepare) run=false ;;
  --run) prepare=false ;;
  "") ;;
  *) echo "usage: bash scripts/test-web.sh [--prepare | --run]" >&2; exit 2 ;;
esac

if $prepare; then
  bash scripts/web.sh
  bash scripts/install-deps.sh chromium
  # nodesource's nodejs carries its own npm; Debian's nodejs has it as a package of its own.
  command -v npm >/dev/null || bash scripts/install-deps.sh npm
  (cd tests/web && npm ci --no-audit --no-fund --ignore-scripts)
fi

if $run; then
  [ -f build/web-cmake/CTestTestfile.cmake ] && [ -d tests/web/node_modules ] ||
    { echo "test-web: the page is not prepared; run bash scripts/test-web.sh --prepare first" >&2; exit 2; }
  jobs=${JOBS:-$(nproc)}
  ctest --preset web -j "$jobs"
  node tests/web/browser_test.mjs --page build/web --chromium /usr/bin/chromium --root "$PWD" \
    --desktop build/default/src/app/orvanthe --checker build/default/tests/frontend/render_checker \
    --out build/web-test
fi
