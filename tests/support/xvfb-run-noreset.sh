#!/bin/sh
# xvfb-run whose server keeps running when its last client disconnects (-noreset). By default
# Xvfb resets then, and a program that connects during the reset finds no X server: SDL then
# quietly picks its offscreen driver and the test runs on something else than a window.
#   xvfb-run-noreset.sh XVFB_RUN [xvfb-run options, with -s "SERVER ARGS"] COMMAND...
xvfb_run=$1
shift
out=""
server=""
while [ $# -gt 0 ]; do
  case "$1" in
    -s) server="$2"; shift 2 ;;
    -a) out="$out -a"; shift ;;
    *) break ;;
  esac
done
# shellcheck disable=SC2086
exec "$xvfb_run" $out -s "$server -noreset" "$@"
