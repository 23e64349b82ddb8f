#!/usr/bin/env bash
# Builds the release targets named before "--", then runs the command after it on the display, or on a virtual one
# (Xvfb) when there is none. Runs from the repository's root. BENCH_BUILD names a build tree that already holds the
# targets (nothing is built then); BENCH_QUICK=1, the test command's smallest case, always takes a virtual display of
# its own, so that it draws nothing on the user's screen.
set -euo pipefail
targets=()
while [ "$1" != "--" ]; do
    targets+=("$1")
    shift
done
shift
if [ -z "${BENCH_BUILD:-}" ]; then
    scripts/setup.sh
    cmake --preset release >/dev/null
    cmake --build --preset release --target "${targets[@]}" -j "$(nproc)"
fi
if [ -n "${DISPLAY:-}" ] && [ "${BENCH_QUICK:-}" != 1 ]; then
    exec "$@"
fi
# Xvfb picks a free display itself and writes its number, so runs side by side (ctest -j) never share one.
coproc xvfb { exec Xvfb -displayfd 1 -screen 0 800x1000x24 -nolisten tcp 2>/dev/null; }
trap 'kill "$xvfb_PID" 2>/dev/null || true' EXIT
if ! read -r display <&"${xvfb[0]}"; then
    echo "benchmark failed: Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$display" "$@"
