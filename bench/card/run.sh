#!/usr/bin/env bash
# Card-scrolling benchmark: movie cards with pictures from a loopback CDN against plain rectangles of the
# same size, on the software renderer, under a virtual display when there is none.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target bench_cardscroll -j "$(nproc)"
export QT_QUICK_BACKEND=software QT_QPA_PLATFORM=xcb
measure=(python3 bench/card/cardscroll.py build/release/app/bench_cardscroll "${1:-3}")
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 800x1000x24" "${measure[@]}"
fi
exec "${measure[@]}"
