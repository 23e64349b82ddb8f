#!/usr/bin/env bash
# Runs Tessarine against the local stand-in services: sets up what is missing, builds, starts the
# stand-in, opens the window and stops the stand-in when the window closes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MSG'
run: there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
run: start it from a desktop session, or under a virtual display:  xvfb-run -a scripts/run.sh
MSG
    exit 2
fi

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target tessarine -j "$(nproc)"

exec standin/with-standin.sh build/release/app/tessarine
