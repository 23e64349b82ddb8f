#!/usr/bin/env bash
# Builds the release targets named before "--", then runs the command after it on the display, or on a
# virtual one (Xvfb) when there is none. Runs from the repository's root.
# BENCH_BUILD names a build tree that already holds the targets: nothing is set up or built then.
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
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 800x1000x24" "$@"
fi
exec "$@"
