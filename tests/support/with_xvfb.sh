#!/usr/bin/env bash
# Runs a command inside an X server of its own. The server picks a free display number itself
# (-displayfd), so several of these can start at once without racing for the same display.
#   with_xvfb.sh "SCREEN" COMMAND ARGS...     e.g. with_xvfb.sh 1600x900x24 prog --flag
set -u
screen=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/qv-xvfb.XXXXXX")
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 200); do
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "The X server did not start:"
  cat "$dir/xvfb.log"
  exit 1
fi
DISPLAY=":$(head -n 1 "$dir/display")" "$@"
