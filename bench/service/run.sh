#!/usr/bin/env bash
# Builds the release preset into build/service-release, runs the answer-reading and caching benchmark and
# its anchor (graphql-js on node), and prints both figures and their ratio per benchmark.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build/service-release"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cmake --preset release -B "$build" >"$out/configure.log" || { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$build" --target bench_service_cache -j "$(nproc)" >"$out/build.log" || { cat "$out/build.log" >&2; exit 1; }
if [ ! -d "$root/tests/oracle/node_modules/graphql" ]; then
  (cd "$root/tests/oracle" && npm ci --no-audit --no-fund --loglevel=error)
fi

"$build/bench/service/bench_service_cache" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out_format=json --benchmark_out="$out/native.json" >&2
node "$here/anchor.js" >"$out/anchor.json"

ORACLE="$root/tests/oracle" node - "$out/native.json" "$out/anchor.json" <<'JS'
const fs = require('fs');
const [native, anchor] = process.argv.slice(2).map((file) => JSON.parse(fs.readFileSync(file, 'utf8')));
const perNs = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };
const version = require(process.env.ORACLE + '/node_modules/graphql/package.json').version;
console.log(`read + cache + read back per iteration; median of five; anchor: graphql-js ${version} ` +
  `JSON.parse + executeSync on node ${process.version}`);
console.log('benchmark'.padEnd(18) + 'tessarine us'.padStart(14) + 'graphql-js us'.padStart(16) + 'ratio'.padStart(10));
for (const run of native.benchmarks.filter((b) => b.aggregate_name === 'median')) {
  const ns = run.real_time * perNs[run.time_unit];
  const reference = anchor[run.run_name];
  console.log(run.run_name.padEnd(18) + (ns / 1e3).toFixed(0).padStart(14) + (reference / 1e3).toFixed(0).padStart(16) +
    ((reference / ns).toFixed(2) + 'x').padStart(10));
}
JS
