#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the program, its data pack and the tools gmrun and
# packtool in the release tree and runs the program on the demo data (data/, packed by the
# build into build/release/data-pack). Extra arguments go to the program (name=value
# settings). Without a display it runs under xvfb-run and stops by itself after 300 frames
# (about half a minute with software OpenGL).
# The benchmarks are built on demand in the same tree: cmake --build build/release --target liquid_bench
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLANTERN_TESTS=OFF \
  -DLANTERN_DEFAULT_DATA="$build/data-pack" >/dev/null
cmake --build "$build" --target lantern lantern_data_pack gmrun packtool
lantern="$build/src/lantern"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$lantern" ScriptPrint=1 "$@"
fi
echo "No display: running under xvfb-run for 300 frames"
exec xvfb-run -a "$lantern" ScriptPrint=1 QuitAfterFrames=300 "$@"
