#!/usr/bin/env bash
# The browser build's tests: builds it (scripts/web.sh), runs its suites under node through ctest
# (with a comparison against the desktop program, which scripts/test.sh builds first), then the
# page in Debian's headless chromium driven by puppeteer-core (pinned in tests/web/package-lock.json;
# it downloads no browser). Screenshots go to build/web-test/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/web.sh

bash scripts/install-deps.sh chromium
# nodesource's nodejs carries its own npm; Debian's nodejs has it as a package of its own.
command -v npm >/dev/null || bash scripts/install-deps.sh npm

jobs=${JOBS:-$(nproc)}
ctest --preset web -j "$jobs"

(cd tests/web && npm ci --no-audit --no-fund --ignore-scripts)
node tests/web/browser_test.mjs --page build/web --chromium /usr/bin/chromium --root "$PWD" \
  --desktop build/default/src/app/orvanthe --checker build/default/tests/frontend/render_checker \
  --out build/web-test
