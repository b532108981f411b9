#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the release tree and runs the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLANTERN_TESTS=OFF >/dev/null
cmake --build "$root/build/release"
exec "$root/build/release/tools/jobsmoke/jobsmoke" "$@"
