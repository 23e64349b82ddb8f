#!/usr/bin/env bash
# Poster-memory benchmark: cards and an open overlay with large posters against the same with small ones, on the
# software renderer. Argument: the runs of each (5). BENCH_BUILD names a build tree that already holds the program;
# BENCH_QUICK=1 runs the smallest case (one run of each), as the test command does.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
export QT_QUICK_BACKEND=software QT_QPA_PLATFORM=xcb
build=${BENCH_BUILD:-build/release}
if [ "${BENCH_QUICK:-}" = 1 ]; then
    echo "quick run, the smallest case (not a measurement: the verdicts say nothing)"
    set -- 1
fi
exec bench/common/on-display.sh bench_posters -- \
    python3 bench/card/posters.py "$build/app/bench_posters" "${1:-5}"
