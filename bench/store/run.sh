#!/usr/bin/env bash
# Builds the release preset into its own folder and runs the store's benchmark, which alternates each figure with its
# anchors round by round and prints the ratios; then counts the write calls per put with strace.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build/store-bench"

cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --target bench_store store_put_probe -j "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/store/bench_store"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# One put is one write call: count them over 10,000 puts.
count=10000
strace -f -c -o "$work/strace.txt" -e trace=write,pwrite64,writev,pwritev,fsync,fdatasync \
    "$build/bench/store/store_put_probe" "$work" "$count"
writes=$(awk '$NF == "write" { print $4 }' "$work/strace.txt")
syncs=$(awk '$NF == "fsync" || $NF == "fdatasync" { n += $4 } END { print n + 0 }' "$work/strace.txt")
echo "strace -c over $count puts: ${writes:-0} write calls ($(ratio "${writes:-0}" "$count") per put), $syncs fsync calls"
cat "$work/strace.txt"
