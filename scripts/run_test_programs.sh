#!/usr/bin/env bash
# Runs every test program of a build tree whole, as gtest runs it (all its tests in one process),
# in a shuffled order, so that a test that depends on what ran before it fails here even though
# ctest, which runs each test in a process of its own, passes it. Each program gets a seed of its
# own, printed before it runs; a failure prints the program, its seed and the end of its log, and
# the script then ends with status 1.
# The programs and their environment come from the tree's test-programs.txt (written by
# lantern_test_program_list): each runs with its ctest ENVIRONMENT variable. The window programs
# (label gl) run one after the other on a virtual X display of their own, beside the others, which
# run JOBS at a time.
# Usage: run_test_programs.sh BUILD_DIR [JOBS]   (JOBS defaults to nproc)
set -euo pipefail

# Runs one program whole with its seed and environment, in the tree's test folder as ctest does;
# its output goes to its log and its one line of result to <log>.report.
run_one() {
  local program=$1 environment=$2 seed=$3 name log start=$SECONDS env=()
  name=$(basename "$program"); log="$logs/$name.log"
  if [ -n "$environment" ]; then env=("$environment"); fi
  if (cd "$tree/tests" && env "${env[@]}" "$program" --gtest_shuffle --gtest_random_seed="$seed" \
        --gtest_filter="-$own_process") >"$log" 2>&1; then
    echo "-- whole $name (seed $seed): ok in $((SECONDS - start))s" >"$log.report"
  else
    { echo "-- whole $name: FAILED with --gtest_shuffle --gtest_random_seed=$seed --gtest_filter='-$own_process'; the end of $log:"
      tail -n 40 "$log"; } >"$log.report"
  fi
  cat "$log.report"
}

# Tests that start the program in a process of their own (ProgramTest, DemoLevelTest, and the
# picture tests through scripts/screenshot.sh): what they test runs outside this process, and they
# take a third of the step's time, so ctest alone runs them.
own_process='ProgramTest.*:DemoLevelTest.*:DemoPictureGlTest.*:FirstLevelGlTest.*'

# The script runs itself for each lane: --one BUILD_DIR then PROGRAM ENVIRONMENT SEED, one or
# more times, runs those programs one after the other.
if [ "${1:-}" = --one ]; then
  tree=$2; logs="$tree/whole-runs"; shift 2
  while [ $# -ge 3 ]; do run_one "$1" "$2" "$3"; shift 3; done
  exit 0
fi

self=$(realpath "$0")
tree=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
list="$tree/test-programs.txt"
[ -s "$list" ] || { echo "run_test_programs.sh: no $list; configure and build the tree first" >&2; exit 1; }
logs="$tree/whole-runs"
rm -rf "$logs"; mkdir -p "$logs"

plain=() window=()
while IFS=$'\t' read -r label program environment; do
  [ -n "$program" ] || continue
  # gtest takes seeds 1 to 99999.
  seed=$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))
  echo "-- whole $(basename "$program"): seed $seed"
  if [ "$label" = gl ]; then window+=("$program" "$environment" "$seed")
  else plain+=("$program" "$environment" "$seed"); fi
done <"$list"

# The window programs: leaks are left to the runs without a display, as in the gl ctest step, and
# the server is kept from resetting when its last client leaves (it drops the connections made
# while it resets, which a program that opens a window in each test would meet).
if [ ${#window[@]} -gt 0 ]; then
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    xvfb-run -a -s "-screen 0 2560x1440x24 -noreset" bash "$self" --one "$tree" "${window[@]}" &
fi
if [ ${#plain[@]} -gt 0 ]; then
  printf '%s\0' "${plain[@]}" | xargs -0 -n 3 -P "$jobs" bash "$self" --one "$tree"
fi
wait
if grep -h "^-- whole [a-z0-9_]*: FAILED" "$logs"/*.report; then
  exit 1
fi
