#!/usr/bin/env bash
# Sets up a fresh Debian machine, then builds and runs every test:
#   1. the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer, the tests that need a
#      window and OpenGL (label gl) on a virtual X display with Mesa's software renderer, then a
#      smoke run of the demo level with its recorded session (picture in build/artifacts/demo.png),
#      then each test program once more whole, its tests in one process in a shuffled order (the
#      seed printed; the tests that start the program in a process of their own are left to
#      ctest), so that no test can pass only because of the tests that ran before it;
#   2. the threading tests under ThreadSanitizer;
#   3. every libFuzzer target over its seed corpus (and dictionary, if any) plus a short bounded run.
# The benchmarks and the libFuzzer targets are built with the first build, whose libraries carry
# the fuzzers' coverage instrumentation; the benchmarks keep compiling there but are not run (the
# release tree of scripts/run.sh holds the ones to run by hand).
# Every tree links with lld and precompiles the common standard headers (LANTERN_PCH); the
# sanitizer trees, which only report, keep line tables as their debug information.
# Builds and test runs use the cores this process may run on (nproc). LANTERN_FUZZ_SECONDS
# is the time of the whole fuzz step (default 90), shared out among the targets. Each step
# prints the minutes and seconds since the start.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${LANTERN_FUZZ_SECONDS:-90}
bash "$root/scripts/setup.sh"

# Every tree is built with Clang: it builds the sanitized trees in half the time GCC takes.
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
step() { echo; echo "==== $* ($((SECONDS / 60))m$((SECONDS % 60))s)"; }

step "AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${clang[@]}" \
  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DLANTERN_SANITIZE="address;undefined" -DLANTERN_BENCH=ON \
  -DLANTERN_FUZZ=ON >/dev/null
cmake --build "$root/build/asan" -j"$jobs"
# The system's graphics libraries keep some allocations until exit.
export LSAN_OPTIONS="suppressions=$root/tests/gl-leaks.supp"
# A test that needs a display and cannot open one fails here instead of skipping.
export LANTERN_REQUIRE_DISPLAY=1
# Locals live on a heap frame that is poisoned when their function returns, so a write through a
# pointer to a returned frame is reported instead of landing in a later call's stack.
export ASAN_OPTIONS=detect_stack_use_after_return=1
(cd "$root/build/asan" && ctest --output-on-failure -j"$jobs" --timeout 600 -LE gl)
# Full-screen switches wait a moment for the X server to answer, and synthesized X input drives
# the display's one pointer and keyboard, so both run alone, after the rest. Leaks are checked by
# the headless run: with the GL driver's threads alive, the leak checker's own thread crashes at
# exit now and then, failing a test that passed. The X server resets when its last client leaves
# and drops the connections made meanwhile ("x11 not available"), so it runs with -noreset; on a
# loaded machine the tests that failed still run once more, alone, by name.
(cd "$root/build/asan" && ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 xvfb-run -a -s "-screen 0 2560x1440x24 -noreset" sh -c "
  { ctest --output-on-failure -j$jobs --timeout 600 -L gl -E 'FullScreen|XTest' ||
    bash '$root/scripts/rerun_failed_tests.sh'; } &&
  ctest --output-on-failure --timeout 600 -L gl -R 'FullScreen|XTest'")
bash "$root/scripts/demo_smoke.sh" "$root/build/artifacts/demo.png" "$root/build/asan/src/lantern"

step "Each test program whole, shuffled"
bash "$root/scripts/run_test_programs.sh" "$root/build/asan" "$jobs"

step "ThreadSanitizer build (threading tests)"
cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${clang[@]}" \
  -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DLANTERN_SANITIZE=thread -DLANTERN_BENCH=OFF >/dev/null
cmake --build "$root/build/tsan" -j"$jobs" --target core_thread_tests field_thread_tests audio_thread_tests
(cd "$root/build/tsan" && TSAN_OPTIONS="suppressions=$root/tests/tsan-openal.supp" \
  ctest --output-on-failure -j"$jobs" -L threads --timeout 600)

step "libFuzzer targets"
# The targets report every leak: none loads the graphics drivers the GL tests' suppressions are
# for, and the suppression of SDL would hide a surface a target leaks. They run without the
# tests' use-after-return check, whose heap frames would slow every input.
export LSAN_OPTIONS=""
unset ASAN_OPTIONS
fuzz="$root/build/asan/fuzz"
names=()
for target in "$fuzz"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target"); names+=("${name#fuzz_}")
done
logs="$fuzz/logs"
rm -rf "$logs"; mkdir -p "$logs"

# Runs one target over a copy of its seed corpus, with its dictionary fuzz/corpus/<name>.dict when
# it has one; its output goes to its log, and its one summary line (or, when it fails, the tail of
# its log) to <log>.report.
fuzz_one() {
  local name=$1 seconds=$2 log="$logs/$1.log" work dict=()
  work=$(mktemp -d)
  if [ -d "$root/fuzz/corpus/$name" ]; then cp -r "$root/fuzz/corpus/$name"/. "$work"/; fi
  if [ -f "$root/fuzz/corpus/$name.dict" ]; then dict=(-dict="$root/fuzz/corpus/$name.dict"); fi
  if "$fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 "${dict[@]}" \
       -artifact_prefix="$logs/$name-" "$work" >"$log" 2>&1; then
    echo "-- fuzz $name: ok, $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -n 1)" >"$log.report"
  else
    { echo "-- fuzz $name: FAILED, the end of $log:"; tail -n 60 "$log"; } >"$log.report"
  fi
  rm -rf "$work"
}

# The targets run in rounds of one per core; each round gets an equal share of the budget.
rounds=$(( (${#names[@]} + jobs - 1) / jobs ))
seconds=$(( fuzz_seconds / rounds > 0 ? fuzz_seconds / rounds : 1 ))
echo "-- ${#names[@]} targets, ${jobs} at a time, ${seconds}s each"
for (( first = 0; first < ${#names[@]}; first += jobs )); do
  round=("${names[@]:first:jobs}")
  for name in "${round[@]}"; do fuzz_one "$name" "$seconds" & done
  wait
  for name in "${round[@]}"; do cat "$logs/$name.log.report"; done
done
if grep -q "^-- fuzz [a-z0-9_]*: FAILED" "$logs"/*.report; then
  exit 1
fi

step "Done"
