#!/usr/bin/env bash
# Runs a program under a private Xvfb with Qt's xcb platform (for what offscreen lacks, such as
# the selection clipboard). Xvfb picks a free display itself, so runs in parallel do not meet.
set -euo pipefail
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT
# Up to a minute: a busy machine may take long to start it.
for _ in $(seq 1200); do
  [ -s "$dir/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$dir/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n1 "$dir/display")" QT_QPA_PLATFORM=xcb "$@"
