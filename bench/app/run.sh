#!/usr/bin/env bash
# Start-up benchmark: the catalogue's first frame against a bare Material window, both on the same
# display, with the stand-in answering the version check on loopback.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
exec bench/common/on-display.sh bench_startup_tessarine bench_startup_tessarine_system_roots bench_startup_bare -- \
    standin/with-standin.sh python3 bench/app/startup.py build/release "${1:-15}"
