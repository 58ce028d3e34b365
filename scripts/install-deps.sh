#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Orvanthe needs, or only the
# packages named as arguments (the web build's scripts name theirs).
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config python3
  libsdl2-dev libsdl2-mixer-dev libfreetype-dev libepoxy-dev libglm-dev libstb-dev
  nlohmann-json3-dev libcurl4-openssl-dev libicu-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev
  fonts-dejavu-core xvfb xauth xdg-utils
  libgl1-mesa-dri libegl-mesa0 time   # Mesa's software renderer for the window and render tests; /usr/bin/time for the benchmarks
  clang-14 libclang-rt-14-dev   # libFuzzer and the sanitizers' runtimes for the fuzz targets
  clang-format-14   # scripts/check-format.sh
)

if [ $# -gt 0 ]; then
  packages=("$@")
fi

if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi

# One dpkg-query for the whole list: a package it does not list as installed is missing.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | awk '/ install ok installed$/ {print $1}')
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
