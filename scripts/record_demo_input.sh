#!/usr/bin/env bash
# Records a short session of the demo level into data/data-win32/demo_input.bin and its mouse
# file demo_input.bin.mouse: the program runs on its own Xvfb display with a scratch data folder
# holding the build's pack and the file ".syscache/demo_record", and xdotool plays the player:
# moves, shots, then with the mouse on the developer window (shown with space) a click on its
# pause box and one on its ship button, and a last move. The recording counts frames, so the
# session is as many frames long as the program draws while it plays; idle frames are kept only
# when a frame with a key, a button or a stick held follows them, so the last move keeps the
# frames of the last click. The smoke run (scripts/demo_smoke.sh) replays 400 frames of it with
# the sanitizer build, which is what records it by default.
# Usage: scripts/record_demo_input.sh [LANTERN]   (default build/asan/src/lantern)
# Needs xvfb-run and xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lantern=${1:-$root/build/asan/src/lantern}
pack=$(dirname "$(dirname "$lantern")")/data-pack
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$pack"/lantern.pkiosx "$pack"/lantern.pkdosx "$work"/
mkdir -p "$work/.syscache" "$work/home"
touch "$work/.syscache/demo_record"

LANTERN=$lantern LOG=$work/output.log LANTERN_DATA=$work HOME=$work/home XDG_DOCUMENTS_DIR= \
  ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  set -euo pipefail
  "$LANTERN" ScriptPrint=1 >"$LOG" 2>&1 &
  program=$!
  until grep -q "^liquid step 1:" "$LOG"; do sleep 0.2; done
  window=$(xdotool search --name "Brightmoss" | head -n 1)
  xdotool windowfocus --sync "$window" || true
  xdotool mousemove --window "$window" 640 360
  hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.3; }
  fire() { xdotool mousedown 1; sleep 0.3; xdotool mouseup 1; sleep 0.4; }
  hold d 1.0
  fire
  hold s 0.8
  fire; fire
  hold a 1.5
  hold space 0.3
  hold w 0.6
  fire
  hold d 0.8
  fire
  hold s 1.2
  fire; fire
  # The developer window of a 1280 x 720 window: its pause box, then its ship button.
  click() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.6; fire; }
  click 929 270
  hold a 1.0
  click 980 295
  hold a 0.5
  xdotool mousemove --window "$window" 640 360
  sleep 1
  kill "$program"
  wait "$program" 2>/dev/null || true
'
grep "^developer window:" "$work/output.log" || true
for file in demo_input.bin demo_input.bin.mouse; do
  cp "$work/.syscache/$file" "$root/data/data-win32/$file"
  echo "$root/data/data-win32/$file: $(stat -c %s "$root/data/data-win32/$file") bytes"
done
