#!/usr/bin/env bash
# Builds the release preset into its own folder and runs the store's benchmark, which alternates each figure with its
# anchors round by round and prints the ratios beside their goals; then counts the write calls per put with strace.
# BENCH_BUILD names a build tree that already holds the benchmark (nothing is built then); BENCH_QUICK=1 runs each
# figure at its smallest, as the test command does.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BENCH_BUILD:-$root/build/store-bench}

if [ -z "${BENCH_BUILD:-}" ]; then
  cmake --preset release -B "$build" >/dev/null
  cmake --build "$build" --target bench_store store_put_probe -j "$(nproc)" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count=10000
if [ "${BENCH_QUICK:-}" = 1 ]; then
  "$build/bench/store/bench_store" quick
  count=1000
else
  "$build/bench/store/bench_store"
fi

# One put is one write call: count them.
# LeakSanitizer cannot run under ptrace (in a sanitized build).
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -c -o "$work/strace.txt" -e trace=write,pwrite64,writev,pwritev,fsync,fdatasync \
    "$build/bench/store/store_put_probe" "$work" "$count"
writes=$(awk '$NF == "write" { print $4 }' "$work/strace.txt")
syncs=$(awk '$NF == "fsync" || $NF == "fdatasync" { n += $4 } END { print n + 0 }' "$work/strace.txt")
if [ -z "$writes" ]; then
  echo "benchmark failed: strace counted no write call over $count puts" >&2
  cat "$work/strace.txt" >&2
  exit 1
fi
awk -v writes="$writes" -v count="$count" -v syncs="$syncs" 'BEGIN {
  per = writes / count
  printf "strace -c over %d puts: %d write calls (%.2f per put), %d fsync calls   goal 1 write per put (within 2 %%, for the writes that set up the file), no fsync: %s\n",
    count, writes, per, syncs, (per <= 1.02 && syncs == 0) ? "met" : "NOT met" }'
cat "$work/strace.txt"
