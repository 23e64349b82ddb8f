#!/usr/bin/env bash
# Card-scrolling benchmark: movie cards with pictures from a loopback CDN against plain rectangles of the
# same size, on the software renderer. Arguments: the runs of each (3) and the items scrolled (1,000).
# BENCH_BUILD names a build tree that already holds the program; BENCH_QUICK=1 runs the smallest case (one run of
# 40 items), as the test command does.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
export QT_QUICK_BACKEND=software QT_QPA_PLATFORM=xcb
build=${BENCH_BUILD:-build/release}
if [ "${BENCH_QUICK:-}" = 1 ]; then
    echo "quick run, the smallest case (not a measurement: the verdicts say nothing)"
    set -- 1 40
fi
exec bench/common/on-display.sh bench_cardscroll -- \
    python3 bench/card/cardscroll.py "$build/app/bench_cardscroll" "${1:-3}" "${2:-1000}"
