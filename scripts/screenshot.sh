#!/usr/bin/env bash
# Runs the program on the demo data under its own Xvfb display and saves a PNG of the window.
# Usage: scripts/screenshot.sh [OUT.png [LANTERN [SECONDS [LATER.png]]]]
#   OUT.png  where the picture goes (default build/screenshot.png; the README's picture is
#            docs/screenshot.png, updated only when named here)
#   LANTERN  the program (default build/release/src/lantern, built with scripts/run.sh)
#   SECONDS  how long the program draws before the picture is taken (default 3)
#   LATER    a second picture of the same run, taken two seconds after the first (default none)
# The picture is of the program's window alone, found by its title, scaled to 640 x 360 (PNG,
# or any other format convert knows by OUT's extension). Needs xvfb-run, xwd and ImageMagick's
# convert (scripts/setup.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screenshot.png}
lantern=${2:-$root/build/release/src/lantern}
seconds=${3:-3}
later=${4:-}
[ -x "$lantern" ] || { echo "screenshot.sh: no program at $lantern" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
if [ -n "$later" ]; then
  mkdir -p "$(dirname "$later")"
  later=$(cd "$(dirname "$later")" && pwd)/$(basename "$later")
fi

# Inside the display: start the program, wait, grab its window, stop the program.
LANTERN=$lantern WAIT_SECONDS=$seconds OUT=$out LATER=$later xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  set -euo pipefail
  "$LANTERN" &
  program=$!
  sleep "$WAIT_SECONDS"
  if ! kill -0 "$program" 2>/dev/null; then
    wait "$program" || true
    echo "screenshot.sh: the program stopped before the picture was taken" >&2
    exit 1
  fi
  shoot() { xwd -name "Brightmoss™ Lantern" -silent | convert xwd:- -resize 640x360 -strip "$1"; }
  shoot "$OUT"
  if [ -n "$LATER" ]; then
    sleep 2
    shoot "$LATER"
  fi
  kill "$program"
  wait "$program" 2>/dev/null || true
'
echo "$out"
