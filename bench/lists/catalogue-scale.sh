#!/usr/bin/env bash
# The Movies tab at a new user's catalogue of 250,000 names: resident memory above idle against the names
# answer's own size, across returns to the tab, and the time from the answer's last byte to the first rows.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
export QT_QPA_PLATFORM=xcb
exec bench/common/on-display.sh bench_cataloguescale -- \
    python3 bench/lists/catalogue_scale.py build/release/app/bench_cataloguescale "${1:-5}"
