#!/usr/bin/env bash
# Reading and caching answers against graphql-js parsing and executing the same answers; then the peak
# memory that reading one answer costs, per MiB of answer.
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
root=$(cd "$here/../.." && pwd)
"$here/../common/versus-graphql-js.sh" service bench_service_cache us \
  "read + cache + read back per iteration; anchor does JSON.parse + executeSync"

# versus-graphql-js.sh has configured and built the release preset here.
build="$root/build/service-release"
cmake --build "$build" --target bench_service_answer_memory -j "$(nproc)" >/dev/null
size=16 # MiB, the link's cap
echo
echo "Peak resident memory while one ${size} MiB answer is read and stored, beyond the body itself, in MiB per MiB"
echo "of answer; median of five processes (min-max)"
for kind in names errors; do
  for _ in 1 2 3 4 5; do "$build/bench/service/bench_service_answer_memory" "$kind" "$size"; done |
    sort -n | awk -v kind="$kind" '{ v[NR] = $1 } END { printf "%-8s %6.2f  (%.2f-%.2f)\n", kind, v[3], v[1], v[5] }'
done

count=100000
echo
echo "The cache holding ${count} six-field objects with ids, each a record of its own (goal: at most 1 KB held a"
echo "record); bytes per record, median of five processes (min-max)"
for _ in 1 2 3 4 5; do "$build/bench/service/bench_service_answer_memory" records "$count"; done |
  sort -n | awk '{ held[NR] = $1; peak[NR] = $2 } END {
    printf "held     %6d  (%d-%d)\npeak     %6d  growth while one answer with all of them is stored\n",
      held[3], held[1], held[5], peak[3] }'
