#!/usr/bin/env bash
# Retakes the AppStream screenshots (packaging/screenshots/*.png, 1280 x 720): the program itself
# saves its frames with the runner's `screenshot` command, in a real window under Xvfb with
# Mesa's software renderer. The full-screen ads are told to fail so that none covers the table;
# the banner shows as it does for a player. Publish the files under <home page>/screenshots/.
#   bash packaging/take_screenshots.sh [PROGRAM]   (default: the package build's program)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/package/src/app/orvanthe}
out=$(pwd)/packaging/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

cat > "$tmp/script.txt" <<SCRIPT
wait 6            # the start-up fan is laid out
screenshot $out/home.png
press ui/home/cross
wait 6            # gathering, dealing and the question prompt
screenshot $out/piles.png
tap piles/pile_1
wait 10           # the cross is laid out and its first card comes up to the sheet
screenshot $out/reading.png
SCRIPT

xvfb-run -a -s "-screen 0 1280x720x24" \
  "$program" --assets assets --scene main --lang en_GB --seed 7 --now 2026-12-23T10:00:00 \
  --prefs "$tmp/prefs.json" --ads interstitial=fail,rewarded_interstitial=fail,rewarded=fail \
  --script "$tmp/script.txt"
file "$out"/*.png
