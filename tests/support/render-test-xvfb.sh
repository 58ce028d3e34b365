#!/bin/sh
# Runs one render test in an X server of its own, as every render test entry does:
#   render-test-xvfb.sh XVFB [-a] [-s "SERVER ARGS"] COMMAND...
# - The server picks a free display number itself (-displayfd) and says which, so tests started
#   side by side never race for one, as `xvfb-run -a` does when two look at the same moment.
# - It keeps running when its last client disconnects (-noreset). By default Xvfb resets then,
#   and a program that connects during the reset finds no X server: SDL quietly picks its
#   offscreen driver and the test runs on something else than a window.
# - GL errors are looked for (ORVANTHE_GL_CHECK): each is an error line in the program's log, and
#   a run that made one exits non-zero.
# - Windows open without multisampling (ORVANTHE_MSAA=0) unless the caller set it.
# -a is accepted and ignored, so the arguments read as xvfb-run's.
xvfb=$1
shift
server=""
while [ $# -gt 0 ]; do
  case "$1" in
    -s) server="$2"; shift 2 ;;
    -a) shift ;;
    *) break ;;
  esac
done

dir=$(mktemp -d)
pid=""
# The server is asked to end, and made to if it has not within 5 s (a loaded machine has seen
# Xvfb sit on a TERM for minutes).
alive() { [ -e "/proc/$1" ] && [ "$(cut -d ' ' -f 3 "/proc/$1/stat" 2>/dev/null)" != Z ]; }
stop() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    waited=0
    while alive "$pid" && [ "$waited" -lt 100 ]; do
      sleep 0.05
      waited=$((waited + 1))
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap 'stop; exit 143' TERM INT HUP

# shellcheck disable=SC2086
"$xvfb" -displayfd 3 $server -noreset -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
pid=$!
# The number is written once the server takes connections; give it 60 s on a loaded machine.
tries=0
until [ "$(wc -l <"$dir/display")" -ge 1 ]; do
  if ! kill -0 "$pid" 2>/dev/null || [ "$tries" -ge 1200 ]; then
    echo "render-test-xvfb: the X server did not start:" >&2
    cat "$dir/log" >&2
    pid=""
    stop
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.05
done
DISPLAY=:$(head -n 1 "$dir/display")
export DISPLAY
export ORVANTHE_GL_CHECK=1
# Multisampling multiplies what the software renderer shades; the one check of it asks for it
# again (room_check.py), every other window is plain.
export ORVANTHE_MSAA="${ORVANTHE_MSAA-0}"
"$@"
status=$?
stop
exit "$status"
