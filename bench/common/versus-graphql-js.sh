#!/usr/bin/env bash
# Usage: versus-graphql-js.sh <area> <benchmark target> <unit: ns|us> <title> [<case>:<least ratio> ...]
# Builds the release preset into build/<area>-release, runs bench/<area>'s Google Benchmark and its anchor
# (bench/<area>/anchor.js, graphql-js from tests/oracle on node), and prints both medians, their ratio and, for each
# case given a goal, the least ratio it asks for and whether it is met.
# BENCH_BUILD names a build tree that already holds the benchmark (nothing is configured or built then), and
# BENCH_QUICK=1 runs each case and its anchor only briefly: the smallest run that shows the benchmark measures
# something, which the test command makes. A case that fails, or a case without its anchor's figure, fails the run;
# a goal missed does not.
set -euo pipefail
area=$1 target=$2 unit=$3 title=$4
shift 4
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BENCH_BUILD:-$root/build/$area-release}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if [ -z "${BENCH_BUILD:-}" ]; then
  cmake --preset release -B "$build" >"$out/configure.log" || { cat "$out/configure.log" >&2; exit 1; }
  cmake --build "$build" --target "$target" -j "$(nproc)" >"$out/build.log" || { cat "$out/build.log" >&2; exit 1; }
fi
[ -f "$root/tests/oracle/node_modules/.installed" ] || "$root/scripts/setup.sh" # graphql-js, the anchor

if [ "${BENCH_QUICK:-}" = 1 ]; then
  repetitions=(--benchmark_repetitions=1 --benchmark_min_time=0.01)
else
  repetitions=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
fi
"$build/bench/$area/$target" "${repetitions[@]}" --benchmark_out_format=json --benchmark_out="$out/native.json" >&2
# The anchor does what the native side did: the native run names its inputs in its context.
BENCH_CONTEXT=$(node -e 'console.log(JSON.stringify(require(process.argv[1]).context))' "$out/native.json") \
  node "$root/bench/$area/anchor.js" >"$out/anchor.json"

ORACLE="$root/tests/oracle" UNIT="$unit" TITLE="$title" node - "$out/native.json" "$out/anchor.json" "$@" <<'JS'
const fs = require('fs');
const [nativeFile, anchorFile, ...goalArguments] = process.argv.slice(2);
const [native, anchor] = [nativeFile, anchorFile].map((file) => JSON.parse(fs.readFileSync(file, 'utf8')));
const goals = Object.fromEntries(goalArguments.map((goal) => goal.split(':')).map(([name, least]) => [name, +least]));
const perNs = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };
const unit = perNs[process.env.UNIT];
const version = require(process.env.ORACLE + '/node_modules/graphql/package.json').version;
const fail = (why) => {
  console.error(`benchmark failed: ${why}`);
  process.exit(1);
};

const failed = native.benchmarks.filter((b) => b.error_occurred);
if (failed.length > 0) fail(failed.map((b) => `${b.run_name}: ${b.error_message}`).join('; '));
// Five repetitions report their median; a quick run has one plain run per case.
const runs = native.benchmarks.filter((b) => b.aggregate_name === 'median' || b.run_type === 'iteration');
if (runs.length === 0) fail('the native side measured nothing');
const how = runs[0].repetitions > 1 ? 'median of five' : 'one short run each, not a measurement';
console.log(`${process.env.TITLE}; ${how}; anchor: graphql-js ${version} on node ${process.version}`);
console.log('benchmark'.padEnd(24) + `tessarine ${process.env.UNIT}`.padStart(14) +
  `graphql-js ${process.env.UNIT}`.padStart(16) + 'ratio'.padStart(10) + '  goal');
for (const run of runs) {
  const ns = run.real_time * perNs[run.time_unit];
  const reference = anchor[run.run_name];
  if (!(ns > 0) || !(reference > 0)) fail(`${run.run_name}: no figure (tessarine ${ns} ns, graphql-js ${reference} ns)`);
  const ratio = reference / ns;
  const least = goals[run.run_name];
  const verdict = least === undefined ? 'none set' : `>= ${least}x: ${ratio >= least ? 'met' : 'NOT met'}`;
  console.log(run.run_name.padEnd(24) + (ns / unit).toFixed(0).padStart(14) +
    (reference / unit).toFixed(0).padStart(16) + (ratio.toFixed(2) + 'x').padStart(10) + `  ${verdict}`);
}
for (const name of Object.keys(goals))
  if (!runs.some((run) => run.run_name === name)) fail(`the goal names ${name}, which did not run`);
JS
