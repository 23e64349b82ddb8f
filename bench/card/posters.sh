#!/usr/bin/env bash
# Poster-memory benchmark: cards and an open overlay with large posters against the same with small ones, on the
# software renderer.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
export QT_QUICK_BACKEND=software QT_QPA_PLATFORM=xcb
exec bench/common/on-display.sh bench_posters -- \
    python3 bench/card/posters.py build/release/app/bench_posters "${1:-5}"
