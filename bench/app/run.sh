#!/usr/bin/env bash
# Start-up benchmark: the catalogue's first frame against a bare Material window, both on the same
# display (a virtual one when there is none), with the stand-in answering the version check on loopback.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target bench_startup_tessarine bench_startup_bare -j "$(nproc)"
measure=(standin/with-standin.sh python3 bench/app/startup.py build/release "${1:-15}")
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 800x1000x24" "${measure[@]}"
fi
exec "${measure[@]}"
