#!/usr/bin/env bash
# Usage: versus-graphql-js.sh <area> <benchmark target> <unit: ns|us> <title>
# Builds the release preset into build/<area>-release, runs bench/<area>'s Google Benchmark and its anchor
# (bench/<area>/anchor.js, graphql-js from tests/oracle on node), and prints both medians and their ratio.
set -euo pipefail
area=$1 target=$2 unit=$3 title=$4
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build/$area-release"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cmake --preset release -B "$build" >"$out/configure.log" || { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$build" --target "$target" -j "$(nproc)" >"$out/build.log" || { cat "$out/build.log" >&2; exit 1; }
if [ ! -d "$root/tests/oracle/node_modules/graphql" ]; then
  (cd "$root/tests/oracle" && npm ci --no-audit --no-fund --loglevel=error)
fi

"$build/bench/$area/$target" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out_format=json --benchmark_out="$out/native.json" >&2
node "$root/bench/$area/anchor.js" >"$out/anchor.json"

ORACLE="$root/tests/oracle" UNIT="$unit" TITLE="$title" node - "$out/native.json" "$out/anchor.json" <<'JS'
const fs = require('fs');
const [native, anchor] = process.argv.slice(2).map((file) => JSON.parse(fs.readFileSync(file, 'utf8')));
const perNs = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };
const unit = perNs[process.env.UNIT];
const version = require(process.env.ORACLE + '/node_modules/graphql/package.json').version;
console.log(`${process.env.TITLE}; median of five; anchor: graphql-js ${version} on node ${process.version}`);
console.log('benchmark'.padEnd(24) + `tessarine ${process.env.UNIT}`.padStart(14) +
  `graphql-js ${process.env.UNIT}`.padStart(16) + 'ratio'.padStart(10));
for (const run of native.benchmarks.filter((b) => b.aggregate_name === 'median')) {
  const ns = run.real_time * perNs[run.time_unit];
  const reference = anchor[run.run_name];
  console.log(run.run_name.padEnd(24) + (ns / unit).toFixed(0).padStart(14) +
    (reference / unit).toFixed(0).padStart(16) + ((reference / ns).toFixed(2) + 'x').padStart(10));
}
JS
