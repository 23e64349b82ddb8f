#!/usr/bin/env bash
# Reading and caching answers against graphql-js parsing and executing the same answers; then the peak
# memory that reading one answer costs, per MiB of answer, and the heap the cache holds per record.
# BENCH_BUILD and BENCH_QUICK=1 as in versus-graphql-js.sh: the quick run reads a 1 MiB answer and caches 1,000
# records, once each.
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
root=$(cd "$here/../.." && pwd)
"$here/../common/versus-graphql-js.sh" service bench_service_cache us \
  "read + cache + read back per iteration; anchor does JSON.parse + executeSync"

# versus-graphql-js.sh has configured and built the release preset here.
build=${BENCH_BUILD:-$root/build/service-release}
[ -n "${BENCH_BUILD:-}" ] || cmake --build "$build" --target bench_service_answer_memory -j "$(nproc)" >/dev/null
memory="$build/bench/service/bench_service_answer_memory"
if [ "${BENCH_QUICK:-}" = 1 ]; then
  processes=1 size=1 count=1000
else
  processes=5 size=16 count=100000 # size: MiB, the link's cap
fi
# Runs one measurement in `processes` processes; each prints its figures on one line. A process that fails, or
# prints no figure, fails the benchmark.
measure() {
  local figures
  for ((i = 0; i < processes; ++i)); do
    figures=$("$memory" "$@") || { echo "benchmark failed: $memory $* exited $?" >&2; exit 1; }
    [[ $figures =~ ^[0-9.]+( [0-9.]+)*$ ]] || { echo "benchmark failed: $memory $* printed \"$figures\"" >&2; exit 1; }
    echo "$figures"
  done | sort -n
}

echo
echo "Peak resident memory while one ${size} MiB answer is read and stored, beyond the body itself, in MiB per MiB"
echo "of answer; median of $processes processes (min-max); no goal set"
for kind in names errors; do
  measure "$kind" "$size" | awk -v kind="$kind" '{ v[NR] = $1 } END {
    printf "%-8s %6.2f  (%.2f-%.2f)\n", kind, v[int((NR + 1) / 2)], v[1], v[NR] }'
done

echo
echo "The cache holding ${count} six-field objects with ids, each a record of its own; bytes per record, median of"
echo "$processes processes (min-max)"
measure records "$count" | awk '{ held[NR] = $1; peak[NR] = $2 } END {
  m = int((NR + 1) / 2)
  printf "held     %6d  (%d-%d)  goal <= 1000 (1 KB): %s\n", held[m], held[1], held[NR], held[m] <= 1000 ? "met" : "NOT met"
  printf "peak     %6d  growth while one answer with all of them is stored\n", peak[m] }'
