#!/bin/sh
# Runs a render test under xvfb-run, as every render test entry does:
# - the X server keeps running when its last client disconnects (-noreset). By default Xvfb
#   resets then, and a program that connects during the reset finds no X server: SDL quietly
#   picks its offscreen driver and the test runs on something else than a window;
# - GL errors are looked for (ORVANTHE_GL_CHECK): each is an error line in the program's log,
#   and a run that made one exits non-zero.
#   render-test-xvfb.sh XVFB_RUN [-a] [-s "SERVER ARGS"] COMMAND...
xvfb_run=$1
shift
auto=""
server=""
while [ $# -gt 0 ]; do
  case "$1" in
    -s) server="$2"; shift 2 ;;
    -a) auto="-a"; shift ;;
    *) break ;;
  esac
done
export ORVANTHE_GL_CHECK=1
# shellcheck disable=SC2086
exec "$xvfb_run" $auto -s "$server -noreset" "$@"
