#!/usr/bin/env bash
# Builds the release preset into build/graphql-release, runs the document benchmark and its anchor (the
# reference implementation on node), and prints both figures and their ratio per benchmark.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build/graphql-release"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cmake --preset release -B "$build" >"$out/configure.log" || { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$build" --target bench_graphql_documents -j "$(nproc)" >"$out/build.log" || { cat "$out/build.log" >&2; exit 1; }
if [ ! -d "$root/tests/oracle/node_modules/graphql" ]; then
  (cd "$root/tests/oracle" && npm ci --no-audit --no-fund --loglevel=error)
fi

"$build/bench/graphql/bench_graphql_documents" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out_format=json --benchmark_out="$out/native.json" >&2
node "$here/anchor.js" >"$out/anchor.json"

ORACLE="$root/tests/oracle" node - "$out/native.json" "$out/anchor.json" <<'JS'
const fs = require('fs');
const native = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const anchor = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
const scale = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };
console.log('eight documents per iteration; median of five repetitions; anchor: graphql-js ' +
  require(process.env.ORACLE + '/node_modules/graphql/package.json').version + ' on node ' + process.version);
console.log('benchmark'.padEnd(24) + 'tessarine ns'.padStart(14) + 'graphql-js ns'.padStart(16) + 'ratio'.padStart(10));
for (const b of native.benchmarks.filter((b) => b.aggregate_name === 'median')) {
  const ns = b.real_time * scale[b.time_unit];
  const reference = anchor[b.run_name];
  console.log(b.run_name.padEnd(24) + ns.toFixed(0).padStart(14) + reference.toFixed(0).padStart(16) +
    ((reference / ns).toFixed(1) + 'x').padStart(10));
}
JS
