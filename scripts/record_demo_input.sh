#!/usr/bin/env bash
# Records a short session of the demo level into data/data-win32/demo_input.bin: the program
# runs on its own Xvfb display with a scratch data folder holding the build's pack and the file
# ".syscache/demo_record", and xdotool plays the player: moves, shots, the developer window.
# Usage: scripts/record_demo_input.sh [LANTERN]   (default build/release/src/lantern)
# Needs xvfb-run and xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lantern=${1:-$root/build/release/src/lantern}
pack=$(dirname "$(dirname "$lantern")")/data-pack
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$pack"/lantern.pkiosx "$pack"/lantern.pkdosx "$work"/
mkdir -p "$work/.syscache" "$work/home"
touch "$work/.syscache/demo_record"

LANTERN=$lantern LANTERN_DATA=$work HOME=$work/home XDG_DOCUMENTS_DIR= xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  set -euo pipefail
  "$LANTERN" &
  program=$!
  sleep 8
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
  sleep 1
  kill "$program"
  wait "$program" 2>/dev/null || true
'
cp "$work/.syscache/demo_input.bin" "$root/data/data-win32/demo_input.bin"
echo "$root/data/data-win32/demo_input.bin: $(stat -c %s "$root/data/data-win32/demo_input.bin") bytes"
