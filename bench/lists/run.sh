#!/usr/bin/env bash
# Lists benchmark: the Movies tab of a loopback catalogue (10,000 movies, 2,000 series, pictures from a
# loopback CDN) grown to 1,000 rows and scrolled, against the card benchmark's plain rectangles, on the
# software renderer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
export QT_QUICK_BACKEND=software QT_QPA_PLATFORM=xcb
exec bench/common/on-display.sh bench_listscroll bench_cardscroll -- \
    python3 bench/lists/listscroll.py build/release/app/bench_listscroll build/release/app/bench_cardscroll "${1:-3}"
