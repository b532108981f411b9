#!/usr/bin/env bash
# Checks that the targets scripts/run.sh builds make the given files, without building anything:
# reads run.sh's --target list and looks for each file in ninja's graph of those targets.
# Usage: check_run_targets.sh NINJA BUILD FILE...   (each FILE a path inside BUILD)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ninja=$1 build=$2
shift 2
targets=$(sed -nE 's/^cmake --build "\$build" --target (.*)$/\1/p' "$root/scripts/run.sh")
if [ -z "$targets" ]; then
  echo "scripts/run.sh has no line: cmake --build \"\$build\" --target ..."
  exit 1
fi
# shellcheck disable=SC2086
graph=$("$ninja" -C "$build" -t graph $targets)
status=0
for file in "$@"; do
  if ! grep -qF "[label=\"${file#"$build"/}\"]" <<<"$graph"; then
    echo "scripts/run.sh builds $targets, which do not make $file"
    status=1
  fi
done
exit $status
