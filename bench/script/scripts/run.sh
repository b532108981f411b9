#!/usr/bin/env bash
# Whole-program benchmarks: each program in this folder exists as NAME.gm and NAME.lua. Both are
# run here, alternately, the best of --runs wall times kept for each, and their outputs compared
# before the times are trusted. Prints per program our time, Lua's time and the ratio ours/Lua,
# then the geometric mean of the ratios; with --callgrind also callgrind's instruction counts of
# one run of each (stable where wall times are not) and their ratio. On a shared machine pin it
# to one core: taskset -c N bench/script/scripts/run.sh.
#
#   bench/script/scripts/run.sh [--runs N] [--callgrind] [GMRUN]
#
# GMRUN defaults to build/release/tools/gmrun/gmrun; LUA (environment) defaults to lua5.4.
# Builds nothing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
runs=5
callgrind=0
gmrun="$root/build/release/tools/gmrun/gmrun"
lua=${LUA:-lua5.4}
programs=(fib loop floatmath table_int table_str strings vector3 methods array alloc threads)

while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --callgrind) callgrind=1; shift ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) gmrun=$1; shift ;;
  esac
done

if [ ! -x "$gmrun" ]; then
  echo "no runner at $gmrun (build the release tree or pass its path)" >&2
  exit 2
fi
# The programs run from this folder: a runner given relative to the caller's folder must still resolve.
gmrun=$(realpath "$gmrun")
command -v "$lua" >/dev/null || { echo "no $lua on the path" >&2; exit 2; }
if [ "$callgrind" = 1 ]; then
  command -v valgrind >/dev/null || { echo "--callgrind needs valgrind" >&2; exit 2; }
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# elapsed_us OUTPUT COMMAND...: runs the command once, its standard output (trailing blanks of each
# line removed) into OUTPUT; prints its wall time in microseconds, or fails.
elapsed_us() {
  local output=$1
  shift
  local start end
  # EPOCHREALTIME is seconds with six decimals: without its point, microseconds.
  start=$EPOCHREALTIME
  "$@" >"$scratch/raw" 2>"$scratch/err" || return 1
  end=$EPOCHREALTIME
  sed 's/[[:space:]]*$//' "$scratch/raw" >"$output"
  echo $(( 10#${end/./} - 10#${start/./} ))
}

# best_pair NAME: runs our NAME.gm and Lua's NAME.lua alternately, $runs times each, so that both
# meet the same load; prints the best time of each in milliseconds, or fails.
best_pair() {
  local name=$1
  local ours=-1 theirs=-1 elapsed i
  for (( i = 0; i < runs; ++i )); do
    elapsed=$(elapsed_us "$scratch/ours.out" "$gmrun" "$name.gm") || return 1
    (( ours < 0 || elapsed < ours )) && ours=$elapsed
    elapsed=$(elapsed_us "$scratch/lua.out" "$lua" "$name.lua") || return 1
    (( theirs < 0 || elapsed < theirs )) && theirs=$elapsed
  done
  awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.1f %.1f", a / 1000, b / 1000 }'
}

# instructions COMMAND...: callgrind's count of instructions for one run of the command.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}

columns=(program "ours ms" "lua ms" ratio)
row="%-10s %10s %10s %7s"
if [ "$callgrind" = 1 ]; then
  columns+=("ours Ir" "lua Ir" "Ir ratio")
  row+=" %15s %15s %8s"
fi
printf "$row\n" "${columns[@]}"
ratios=()
ir_ratios=()
failed=0
cd "$here"
for name in "${programs[@]}"; do
  if times=$(best_pair "$name"); then
    read -r ours theirs <<<"$times"
  else
    ours=failed
    theirs=failed
  fi
  matched=0
  if [ "$ours" = failed ]; then
    ratio=failed
    failed=1
    sed 's/^/    /' "$scratch/err" >&2
  elif ! cmp -s "$scratch/ours.out" "$scratch/lua.out"; then
    ratio=differ
    failed=1
    diff "$scratch/ours.out" "$scratch/lua.out" | sed 's/^/    /' >&2 || true
  else
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
    ratios+=("$ratio")
    matched=1
  fi
  fields=("$name" "$ours" "$theirs" "$ratio")
  if [ "$callgrind" = 1 ] && [ "$matched" = 1 ]; then
    ours_ir=$(instructions "$gmrun" "$name.gm")
    lua_ir=$(instructions "$lua" "$name.lua")
    ir_ratio=$(awk -v a="$ours_ir" -v b="$lua_ir" 'BEGIN { printf "%.2f", a / b }')
    ir_ratios+=("$ir_ratio")
    fields+=("$ours_ir" "$lua_ir" "$ir_ratio")
  elif [ "$callgrind" = 1 ]; then
    fields+=(- - -)
  fi
  printf "$row\n" "${fields[@]}"
done

# geometric_mean WHAT RATIO...
geometric_mean() {
  local what=$1
  shift
  if [ $# -gt 0 ]; then
    printf "%s\n" "$@" |
      awk -v what="$what" '{ s += log($1); n += 1 } END { printf "geometric mean of %d %s: %.2f\n", n, what, exp(s / n) }'
  fi
}
geometric_mean "time ratios" "${ratios[@]}"
geometric_mean "Ir ratios" "${ir_ratios[@]}"
exit $failed
