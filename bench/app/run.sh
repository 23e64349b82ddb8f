#!/usr/bin/env bash
# Start-up benchmark: the catalogue's first frame against a bare Material window, both on the same
# display, with the stand-in answering the version check on a free loopback port.
# Usage: bench/app/run.sh [runs]. BENCH_BUILD names a build tree that already holds the programs (nothing is built
# then); BENCH_QUICK=1 runs each case at its smallest, as the test command does.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
runs=${1:-15}
[ "${BENCH_QUICK:-}" != 1 ] || runs=2
exec bench/common/on-display.sh bench_startup_tessarine bench_startup_tessarine_system_roots bench_startup_bare -- \
    python3 bench/app/startup.py "${BENCH_BUILD:-build/release}" "$runs"
