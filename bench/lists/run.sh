#!/usr/bin/env bash
# Lists benchmark: the Movies tab of a loopback catalogue (10,000 movies, 2,000 series, pictures from a
# loopback CDN) grown to 1,000 rows and scrolled, against the card benchmark's plain rectangles, on the
# software renderer. Arguments: the runs of each (3) and the rows grown (1,000). BENCH_BUILD names a build tree that
# already holds the programs; BENCH_QUICK=1 runs the smallest case (one run of 40 rows), as the test command does.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
export QT_QUICK_BACKEND=software QT_QPA_PLATFORM=xcb
build=${BENCH_BUILD:-build/release}
if [ "${BENCH_QUICK:-}" = 1 ]; then
    echo "quick run, the smallest case (not a measurement: the verdicts say nothing)"
    set -- 1 40
fi
exec bench/common/on-display.sh bench_listscroll bench_cardscroll -- \
    python3 bench/lists/listscroll.py "$build/app/bench_listscroll" "$build/app/bench_cardscroll" "${1:-3}" "${2:-1000}"
