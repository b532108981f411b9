#!/usr/bin/env bash
# The liquid step against a reference binary of another particle liquid, on the same cores: runs
# liquid_bench --scene B1 and the reference alternately --runs times, each pinned with taskset to
# --cores, and prints the median time per step of each, their time per particle-step and the
# ratio ours/reference of the medians.
#
#   bench/liquid/compare_reference.sh [--runs N] [--cores LIST] [--workers 1|2] [--simd 0|1]
#                                     [--steps N] [--warmup N] [--reference-args "ARGS"]
#                                     REFERENCE [LIQUID_BENCH]
#
# REFERENCE is the path of the reference binary; it must print "particles=N" and "ms_per_step=T"
# on its last line. LIQUID_BENCH defaults to build/release/bench/liquid_bench. --reference-args
# defaults to "182 180 120" (about 33,000 particles, 120 steps). Builds nothing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=5
cores=2,3
workers=2
simd=1
steps=600
warmup=300
reference_args="182 180 120"
bench="$root/build/release/bench/liquid_bench"
reference=""

while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    --simd) simd=$2; shift 2 ;;
    --steps) steps=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --reference-args) reference_args=$2; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) if [ -z "$reference" ]; then reference=$1; else bench=$1; fi; shift ;;
  esac
done

if [ -z "$reference" ]; then
  echo "usage: $0 [options] REFERENCE [LIQUID_BENCH]" >&2
  exit 2
fi
if [ ! -x "$reference" ]; then
  echo "the reference binary is not there ($reference): no ratio measured" >&2
  exit 1
fi
if [ ! -x "$bench" ]; then
  echo "no liquid_bench at $bench (build the release tree with -DLANTERN_BENCH=ON or pass its path)" >&2
  exit 2
fi
command -v taskset >/dev/null || { echo "taskset is needed to pin both programs to the same cores" >&2; exit 2; }

# The value of key=value on the last line of a program's output.
field() { tail -n 1 | tr ' ' '\n' | sed -n "s/^$1=//p"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ours=() theirs=()
our_particles=0 their_particles=0
for ((run = 1; run <= runs; ++run)); do
  line=$(taskset -c "$cores" "$bench" --scene B1 --workers "$workers" --simd "$simd" --steps "$steps" --warmup "$warmup")
  ours+=("$(field ms_per_step <<<"$line")")
  our_particles=$(field particles <<<"$line")
  # shellcheck disable=SC2086 # the reference's arguments are words
  line=$(taskset -c "$cores" "$reference" $reference_args)
  theirs+=("$(field ms_per_step <<<"$line")")
  their_particles=$(field particles <<<"$line")
  echo "run $run: ours ${ours[-1]} ms/step, reference ${theirs[-1]} ms/step"
done

our_median=$(printf '%s\n' "${ours[@]}" | median)
their_median=$(printf '%s\n' "${theirs[@]}" | median)
awk -v o="$our_median" -v t="$their_median" -v op="$our_particles" -v tp="$their_particles" \
    -v cores="$cores" -v runs="$runs" -v w="$workers" -v s="$simd" 'BEGIN {
  printf "cores %s, %d alternating runs, liquid_bench B1 workers=%d simd=%d\n", cores, runs, w, s
  printf "ours:      %d particles, median %.3f ms/step, %.1f ns/particle-step\n", op, o, o * 1e6 / op
  printf "reference: %d particles, median %.3f ms/step, %.1f ns/particle-step\n", tp, t, t * 1e6 / tp
  printf "ratio ours/reference: %.3f (per step), %.3f (per particle-step)\n", o / t, (o / op) / (t / tp)
}'
