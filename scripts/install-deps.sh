#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Orvanthe needs, or only the
# packages named as arguments (the other scripts name theirs).
#
#   bash scripts/install-deps.sh [PACKAGE...]
#
# Asks dpkg which of them are missing and installs exactly those with apt-get (as root, or
# through sudo); nothing is run when all are there. Without root and without sudo it names the
# missing packages and the command that installs them, and exits 1.
set -euo pipefail

packages=(
  build-essential cmake pkg-config python3 git
  libsdl2-dev libfreetype-dev libepoxy-dev libglm-dev libstb-dev libpng-dev
  nlohmann-json3-dev libcurl4-openssl-dev libicu-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev
  fonts-dejavu-core xvfb xauth xdg-utils
  libgl1-mesa-dri libegl-mesa0 time   # Mesa's software renderer for the window and render tests; /usr/bin/time for the benchmarks
  clang-14 libclang-rt-14-dev   # libFuzzer and the sanitizers' runtimes for the fuzz targets
  clang-format-14   # scripts/check-format.sh
  vorbis-tools   # oggenc: tools/art/encode_music.sh compresses the music
  clang-tidy-14   # scripts/clang-tidy.sh
)

if [ $# -gt 0 ]; then
  packages=("$@")
fi

# One copy at a time (CI runs stages side by side): apt-get refuses to start while another copy
# holds the lock on its package lists, and cannot be told to wait for it. The lock is this
# script's own file, held by flock for the whole run but not by the programs it starts, so a
# service a package starts cannot keep it. A copy that waited asks dpkg afresh and installs only
# what is still missing.
if [ -z "${INSTALL_DEPS_LOCKED:-}" ] && command -v flock >/dev/null 2>&1; then
  INSTALL_DEPS_LOCKED=1 exec flock -o "$0" bash "$0" "$@"
fi

say() { printf 'install-deps: %s\n' "$*" >&2; }

if ! command -v dpkg-query >/dev/null 2>&1; then
  say "dpkg-query was not found: this script installs Debian packages and needs Debian 12 (or a"
  say "derivative). The packages it would install: ${packages[*]}"
  exit 1
fi

# One dpkg-query for the whole list. It exits 1 when any name is not installed (and says so on
# its standard error), which here is the expected answer, not a failure: a package it does not
# list as installed is missing.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '/ install ok installed$/ {print $1}' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  say "these Debian packages are missing: ${missing[*]}"
  say "this user is not root and sudo is not installed; as root, run:"
  say "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  exit 1
fi

say "installing ${#missing[@]} missing package(s): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get update -q; then
  say "apt-get update failed (see above); the missing packages were not installed: ${missing[*]}"
  exit 1
fi
if ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  say "apt-get install failed (see above) for: ${missing[*]}"
  exit 1
fi
