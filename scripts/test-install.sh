#!/usr/bin/env bash
# Builds the program as it ships (the `package` preset) and checks the install tree and the
# Debian package the way a user gets them: installed into a temporary DESTDIR and moved
# elsewhere, and unpacked from the .deb; each copy runs a whole one-card reading headless from
# /, finding its assets beside itself. The desktop entry, the AppStream metadata, the manual page
# and the package go through their validators, the window's class is checked under Xvfb, and a
# tree without its data must say where it looked and exit with 6. Nothing is installed into
# the machine's own folders.
#
#   bash scripts/test-install.sh [--from BUILD_DIR]
#
# --from packages an existing build instead of the `package` preset's (scripts/test.sh passes
# its default build, configured with the same flags and prefix, so nothing is compiled twice).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

from=""
case "${1:-}" in
  --from) from=${2:?--from needs a build folder}
          [ -f "$from/CPackConfig.cmake" ] || { echo "test-install: $from is not a configured build" >&2; exit 2; } ;;
  "") ;;
  *) echo "usage: bash scripts/test-install.sh [--from BUILD_DIR]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
bash scripts/install-deps.sh desktop-file-utils appstream lintian dpkg-dev file man-db x11-utils

app_id=org.orvanthe.Orvanthe
if [ -n "$from" ]; then
  # A build configured as the package is (optimised, prefix /usr): its objects are reused and
  # only the program and the changelog are brought up to date; CPack strips the program.
  build=$from
  cmake --build "$build" -j "$(nproc)" --target orvanthe orvanthe_changelog
  rm -f "$build"/orvanthe_*.deb
  (cd "$build" && cpack -G DEB >/dev/null)
else
  build=build/package
  cmake --preset package >/dev/null
  cmake --build --preset package -j "$(nproc)"
  rm -f build/package/orvanthe_*.deb
  cpack --preset package >/dev/null
fi
deb=$(ls "$build"/orvanthe_*.deb)
echo "package: $deb ($(du -k "$deb" | cut -f1) kB)"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A whole yes/no reading (one card, from the home screen back to it), run from / with
# ORVANTHE_ASSETS empty, so the program must find its own assets.
reading() {
  local program=$1 data=$2
  (cd / && python3 "$root/tests/reading/scripts/check_reading.py" "$program" "$data" yes_no \
     --lang en --seed 5 --pile 0 --program-finds-assets) || fail "the reading with $program"
}

# 1. The install tree, staged in a DESTDIR and then moved to another folder.
DESTDIR="$tmp/stage" cmake --install "$build" >/dev/null
mv "$tmp/stage/usr" "$tmp/moved"
reading "$tmp/moved/games/orvanthe" "$tmp/moved/share/games/orvanthe"

# The log goes to standard error only: a run with no script prints nothing on standard output.
out=$(cd / && ORVANTHE_ASSETS= "$tmp/moved/games/orvanthe" --headless --scene main --frames 240 \
        --prefs "$tmp/prefs.json" 2>"$tmp/log")
[ -z "$out" ] || fail "a run without a script wrote to standard output: ${out:0:200}"
[ -s "$tmp/log" ] || fail "a run wrote no log to standard error"

# 2. The desktop files and the manual page, through their validators.
desktop-file-validate "$tmp/moved/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$tmp/moved/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
grep -qx "Icon=$app_id" "$tmp/moved/share/applications/$app_id.desktop" || fail "the desktop entry's icon"
for size in 16 32 48 64 128 256; do
  icon="$tmp/moved/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  file -b "$icon" | grep -q "PNG image data, $size x $size," || fail "icon $icon: $(file -b "$icon")"
done
man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$tmp/moved/share/man/man6/orvanthe.6.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "the manual page: $man_warnings"

# 3. The package: lintian finds no errors (warnings are printed), and every file lies in the
# package's own folders.
lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"
dpkg-deb -f "$deb" Section | grep -qx games || fail "the package's section"
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | awk '{print $1}')
for lib in libsdl2-2.0-0 libcurl4 libgl1 libegl1; do
  grep -qx "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
# The program mixes its own sound on SDL's audio device: no mixer library with its decoders.
! grep -qx libsdl2-mixer-2.0-0 <<<"$depends" || fail "Depends still names libsdl2-mixer-2.0-0"
dpkg-deb -f "$deb" Recommends | grep -qw xdg-utils || fail "the package does not recommend xdg-utils"
# apt resolves the package's dependencies (a simulation: nothing is installed).
apt-get install -s -q "./$deb" >/dev/null || fail "apt cannot resolve the package's dependencies"
stray=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' |
        grep -Ev "^\./usr/(games/orvanthe|share/games/orvanthe/.+|share/applications/$app_id\.desktop|share/metainfo/$app_id\.metainfo\.xml|share/icons/hicolor/[^/]+/apps/$app_id\.(png|svg)|share/man/man6/orvanthe\.6\.gz|share/doc/orvanthe/(copyright|changelog\.gz))$" || true)
[ -z "$stray" ] || fail "files outside the package's own folders: $stray"

# 4. The package unpacked into a temporary folder runs as well.
dpkg-deb -x "$deb" "$tmp/unpacked"
reading "$tmp/unpacked/usr/games/orvanthe" "$tmp/unpacked/usr/share/games/orvanthe"

# 5. Without its data the program says where it looked and exits with 6.
rm -rf "$tmp/moved/share/games/orvanthe"
set +e
(cd / && ORVANTHE_ASSETS= "$tmp/moved/games/orvanthe" --headless --frames 1 >/dev/null 2>"$tmp/no_assets")
code=$?
set -e
[ "$code" -eq 6 ] || fail "no assets: exit code $code, not 6"
grep -qF "$tmp/moved/share/games/orvanthe (beside the program)" "$tmp/no_assets" ||
  fail "no assets: the message does not name the place looked at: $(cat "$tmp/no_assets")"

# 6. The window's class is the desktop entry's name, so the shell shows the entry's icon. The
# program reads runner commands from a pipe and stays open until the pipe closes.
mkfifo "$tmp/commands"
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  program=$1 commands=$2 app_id=$3
  "$program" --assets "$4" --script "$commands" --prefs "$5" 2>/dev/null &
  pid=$!
  exec 3>"$commands"
  echo "frames 2" >&3
  # The window can take many seconds to map on a loaded machine: wait up to a minute.
  class=""
  for _ in $(seq 600); do
    class=$(xprop -name Orvanthe WM_CLASS 2>/dev/null || true)
    [ -n "$class" ] && break
    sleep 0.1
  done
  exec 3>&-
  wait "$pid"
  echo "window class: $class"
  [[ "$class" == *"\"$app_id\"" ]]
' _ "$tmp/unpacked/usr/games/orvanthe" "$tmp/commands" "$app_id" \
  "$tmp/unpacked/usr/share/games/orvanthe" "$tmp/prefs2.json" || fail "the window's class is not $app_id"

if [ "$failures" -gt 0 ]; then
  echo "test-install: $failures check(s) failed" >&2
  exit 1
fi
echo "test-install: all checks passed"
