#!/usr/bin/env bash
# The Movies tab at a new user's catalogue of 250,000 names: resident memory above idle against the names
# answer's own size, across returns to the tab, and the time from the answer's last byte to the first rows.
# Arguments: the runs of each (5), the names (250,000) and the returns to the tab (5). BENCH_BUILD names a build tree
# that already holds the program; BENCH_QUICK=1 runs the smallest case (one run of 2,000 names and one return), as the
# test command does.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
export QT_QPA_PLATFORM=xcb
build=${BENCH_BUILD:-build/release}
if [ "${BENCH_QUICK:-}" = 1 ]; then
    echo "quick run, the smallest case (not a measurement: the verdicts say nothing)"
    set -- 1 2000 1
    # On the sanitized build: Mesa's GL driver is unloaded before the exit, and what it still holds then is a leak
    # LeakSanitizer can tie to no library, so no suppression matches it. The software renderer loads no driver.
    export QT_QUICK_BACKEND=software
fi
exec bench/common/on-display.sh bench_cataloguescale -- \
    python3 bench/lists/catalogue_scale.py "$build/app/bench_cataloguescale" "${1:-5}" "${2:-250000}" "${3:-5}"
