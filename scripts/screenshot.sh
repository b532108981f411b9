#!/usr/bin/env bash
# Runs the program on the demo data (or on LANTERN_DATA's level) under its own Xvfb display and
# saves a PNG of the window.
# Usage: scripts/screenshot.sh [OUT.png [LANTERN [STEP [LATER.png]]]]
#   OUT.png  where the picture goes (default build/screenshot.png; the README's picture is
#            docs/screenshot.png, updated only when named here)
#   LANTERN  the program (default build/release/src/lantern, built with scripts/run.sh)
#   STEP     the liquid step the level has reached when the picture is taken (default 225)
#   LATER    a second picture of the same run, taken at the level's next line of counts
#            (default none)
# The pictures wait for the level's lines of counts ("liquid step N: ..."), which it prints at
# step 1 and every 225 steps, so what they show depends on the frames drawn, not on the
# machine's speed. The picture is of the program's window alone, found by its title, scaled to
# 640 x 360 (PNG, or any other format convert knows by OUT's extension). Needs xvfb-run, xwd and
# ImageMagick's convert (scripts/setup.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screenshot.png}
lantern=${2:-$root/build/release/src/lantern}
step=${3:-225}
later=${4:-}
[ -x "$lantern" ] || { echo "screenshot.sh: no program at $lantern" >&2; exit 1; }
[[ $step =~ ^[0-9]+$ ]] || { echo "screenshot.sh: STEP=$step: expected a whole number" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
if [ -n "$later" ]; then
  mkdir -p "$(dirname "$later")"
  later=$(cd "$(dirname "$later")" && pwd)/$(basename "$later")
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Inside the display: start the program, wait for its line, grab its window, stop the program.
LANTERN=$lantern STEP=$step OUT=$out LATER=$later LOG=$log xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  set -euo pipefail
  "$LANTERN" ScriptPrint=1 >"$LOG" 2>&1 &
  program=$!
  # The last liquid step the level reported (0 before its first line).
  reported() { sed -n "s/^liquid step \([0-9]*\):.*/\1/p" "$LOG" | tail -n 1 | grep . || echo 0; }
  # Waits until the level reported step $1 or a later one; fails when the program ends first.
  reach() {
    until [ "$(reported)" -ge "$1" ]; do
      if ! kill -0 "$program" 2>/dev/null; then
        wait "$program" || true
        tail -n 30 "$LOG" >&2
        echo "screenshot.sh: the program stopped before the picture was taken" >&2
        return 1
      fi
      sleep 0.2
    done
  }
  shoot() { xwd -name "Brightmoss™ Lantern" -silent | convert xwd:- -resize 640x360 -strip "$1"; }
  reach "$STEP"
  shoot "$OUT"
  if [ -n "$LATER" ]; then
    reach $(( $(reported) + 1 ))
    shoot "$LATER"
  fi
  kill "$program"
  wait "$program" 2>/dev/null || true
'
echo "$out"
