#!/usr/bin/env bash
# Smoke run of the demo level: the program (by default the sanitizer build's) runs on its own
# Xvfb display for FRAMES frames with the checked-in session (data/data-win32/demo_input.bin and
# its mouse file demo_input.bin.mouse) played back, from a scratch data folder holding the
# build's pack and ".syscache/demo_playback". The session ends with recorded mouse clicks on the
# developer window: its pause box, then its ship button. Once the liquid is paused, with the
# sparks of the last shots in the air, it holds the program still (SIGSTOP) and saves a picture
# of the window to OUT.png. Fails when the program does not end by itself with status
# 0, its output holds a script error or a sanitizer report, a texture, sound or shader program of
# the demo did not load (the program runs on OpenAL Soft's null device), or the clicks did not
# reach the window: the liquid must have been paused, must have stayed at the step it was paused
# at until the end, and the ship button must have been clicked.
# Usage: scripts/demo_smoke.sh [OUT.png [LANTERN [FRAMES]]]
#   defaults: build/artifacts/demo.png, build/asan/src/lantern, 400
# Needs xvfb-run, xwd and ImageMagick's convert (scripts/setup.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/artifacts/demo.png}
lantern=${2:-$root/build/asan/src/lantern}
frames=${3:-400}
[ -x "$lantern" ] || { echo "demo_smoke.sh: no program at $lantern" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
pack=$(dirname "$(dirname "$lantern")")/data-pack
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$pack"/lantern.pkiosx "$pack"/lantern.pkdosx "$work"/
mkdir -p "$work/.syscache" "$work/home"
touch "$work/.syscache/demo_playback"
log=$work/output.log

# The GL driver's threads make the leak checker crash at exit now and then; leaks are checked
# by the headless tests.
status=0
LANTERN=$lantern FRAMES=$frames OUT=$out LOG=$log LANTERN_DATA=$work HOME=$work/home XDG_DOCUMENTS_DIR= \
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  set -uo pipefail
  "$LANTERN" ScriptPrint=1 QuitAfterFrames="$FRAMES" >"$LOG" 2>&1 &
  program=$!
  while kill -0 "$program" 2>/dev/null && ! grep -q "^developer window: liquid paused" "$LOG"; do sleep 0.02; done
  # Held still while its window is read, so the picture is of the frames just after the click.
  if kill -STOP "$program" 2>/dev/null; then
    xwd -name "Brightmoss™ Lantern" -silent | convert xwd:- -resize 640x360 -strip "$OUT"
    kill -CONT "$program"
  fi
  wait "$program"
' || status=$?

if grep -E "AddressSanitizer|LeakSanitizer|runtime error:|^GM:|^gm:" "$log" >&2; then
  echo "demo_smoke.sh: the run reported errors (above)" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  tail -n 30 "$log" >&2
  echo "demo_smoke.sh: the program ended with status $status" >&2
  exit 1
fi
grep -q "^input: playback" "$log" || { echo "demo_smoke.sh: the session was not played back" >&2; exit 1; }
# The sounds load on OpenAL Soft's null device. A file that does not load prints a line such as
# 'texture "Textures/demo_walls.tga" did not load: data-win32/Textures/demo_walls.tga is missing'.
if grep -E "^(texture|sound|shader program) \".*\" did not load: |^lantern: no audio device" "$log" >&2; then
  echo "demo_smoke.sh: a texture, sound or shader program of the demo did not load" >&2
  exit 1
fi
# The recorded clicks: the liquid paused at a step and still at it when the program quit (its
# last count line, printed as it saves), and the ship sent back.
paused=$(sed -n "s/^developer window: liquid paused at step \([0-9]*\) *$/\1/p" "$log" | head -n 1)
last=$(sed -n "s/^liquid step \([0-9]*\):.*/\1/p" "$log" | tail -n 1)
[ -n "$paused" ] || { echo "demo_smoke.sh: the recorded click on the pause box did not pause the liquid" >&2; exit 1; }
if [ "$last" != "$paused" ] || grep -q "^developer window: liquid running" "$log"; then
  echo "demo_smoke.sh: the liquid paused at step $paused went on to step $last" >&2
  exit 1
fi
grep -q "^developer window: ship to start" "$log" || { echo "demo_smoke.sh: the recorded click on the ship button did not reach it" >&2; exit 1; }
[ -s "$out" ] || { echo "demo_smoke.sh: no picture was taken" >&2; exit 1; }
echo "demo smoke: $frames frames, liquid paused at step $paused, $(grep -m1 '^input: the recorded' "$log" || echo 'session still playing'); picture $out"
