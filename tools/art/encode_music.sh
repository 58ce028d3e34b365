#!/usr/bin/env bash
# Writes assets/audio/music.ogg: make_audio's ambient loop, compressed with Vorbis (oggenc from
# vorbis-tools) at quality 4 with a fixed stream serial, so running it twice writes the same file.
# The WAV it starts from is made in a temporary folder and never committed.
#
#   bash tools/art/encode_music.sh [BUILD_DIR]    (default build/default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/default}
bash "$root/scripts/install-deps.sh" vorbis-tools
cmake --build "$build" --target make_audio
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/audio"
"$build/tools/art/make_audio" "$tmp"
oggenc --quiet --quality 4 --serial 1 --output "$root/assets/audio/music.ogg" "$tmp/audio/music.wav"
cp "$tmp/audio/click.wav" "$root/assets/audio/click.wav"
