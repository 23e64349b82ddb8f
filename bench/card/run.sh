#!/usr/bin/env bash
# Card-scrolling benchmark: movie cards with pictures from a loopback CDN against plain rectangles of the
# same size, on the software renderer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
export QT_QUICK_BACKEND=software QT_QPA_PLATFORM=xcb
exec bench/common/on-display.sh bench_cardscroll -- \
    python3 bench/card/cardscroll.py build/release/app/bench_cardscroll "${1:-3}"
