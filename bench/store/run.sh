#!/usr/bin/env bash
# Builds the release preset into its own folder, runs the store's benchmarks with their anchors in the same run, and
# prints each figure beside its anchor and the ratio; then counts the write calls per put with strace.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build/store-bench"

cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --target bench_store store_put_probe -j "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/store/bench_store" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$work/bench.json"

median() {
    jq -r --arg name "$1" \
        '.benchmarks[] | select(.run_name == ($name + "/real_time") and .aggregate_name == "median") | .real_time' "$work/bench.json"
}
counter() {
    jq -r --arg name "$1" --arg counter "$2" \
        '.benchmarks[] | select(.run_name == ($name + "/real_time") and .aggregate_name == "median") | .[$counter]' "$work/bench.json"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

open=$(median BM_Open)
cat_=$(median BM_CatAnchor)
spawn=$(median BM_CatEmptyFile)
compact=$(median BM_Compact)
cp_=$(median BM_CpAnchor)
cpsync=$(median BM_CpSyncAnchor)
puts=$(counter BM_Put items_per_second)
put=$(median BM_Put)

echo "Store benchmarks (medians of 5, wall-clock; data file $(counter BM_Open file_MB) MB of 100,000 frames)"
printf '%-34s %10.2f ms   anchor cat        %8.2f ms   ratio %s (goal <= 2)\n' "open box" "$open" "$cat_" \
    "$(ratio "$open" "$cat_")"
printf '%-34s %10s      of cat, %.2f ms is starting a process (cat of an empty file)\n' "" "" "$spawn"
printf '%-34s %10.2f ms   anchor cp         %8.2f ms   ratio %s (goal <= 1.5)\n' "compaction (with its fsync)" \
    "$compact" "$cp_" "$(ratio "$compact" "$cp_")"
printf '%-34s %10.2f ms   anchor cp + fsync %8.2f ms   ratio %s\n' "" "$compact" "$cpsync" \
    "$(ratio "$compact" "$cpsync")"
printf '%-34s %10.0f /s   (%.2f us per put)\n' "puts" "$puts" "$put"

# One put is one write call: count them over 10,000 puts.
count=10000
strace -f -c -o "$work/strace.txt" -e trace=write,pwrite64,writev,pwritev,fsync,fdatasync \
    "$build/bench/store/store_put_probe" "$work" "$count"
writes=$(awk '$NF == "write" { print $4 }' "$work/strace.txt")
syncs=$(awk '$NF == "fsync" || $NF == "fdatasync" { n += $4 } END { print n + 0 }' "$work/strace.txt")
echo "strace -c over $count puts: ${writes:-0} write calls ($(ratio "${writes:-0}" "$count") per put), $syncs fsync calls"
cat "$work/strace.txt"
