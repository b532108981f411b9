#!/usr/bin/env bash
# Sets up a fresh Debian machine, then builds and runs every test:
#   1. the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer;
#   2. the threading tests under ThreadSanitizer;
#   3. every libFuzzer target over its seed corpus plus a short bounded run;
#   4. the benchmarks are built (Release) but not run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${LANTERN_FUZZ_SECONDS:-20}
bash "$root/scripts/setup.sh"

step() { echo; echo "==== $*"; }

step "AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DLANTERN_SANITIZE="address;undefined" -DLANTERN_BENCH=OFF >/dev/null
cmake --build "$root/build/asan"
(cd "$root/build/asan" && ctest --output-on-failure -j"$jobs" --timeout 600)

step "ThreadSanitizer build (threading tests)"
cmake -S "$root" -B "$root/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DLANTERN_SANITIZE=thread -DLANTERN_BENCH=OFF >/dev/null
cmake --build "$root/build/tsan" --target core_thread_tests
(cd "$root/build/tsan" && ctest --output-on-failure -j"$jobs" -L threads --timeout 600)

step "libFuzzer targets"
cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLANTERN_FUZZ=ON >/dev/null
cmake --build "$root/build/fuzz"
for target in "$root"/build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target"); name=${name#fuzz_}
  corpus="$root/fuzz/corpus/$name"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "-- fuzz $name (${fuzz_seconds}s)"
  "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=4096 -timeout=10 "$work" 2>"$work.log" \
    || { tail -n 60 "$work.log"; exit 1; }
  tail -n 1 "$work.log"
  rm -rf "$work" "$work.log"
done

step "Benchmarks (built, not run)"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLANTERN_TESTS=OFF >/dev/null
cmake --build "$root/build/release"
