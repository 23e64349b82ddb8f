#!/usr/bin/env bash
# The whole test suite: sets up what is missing, builds, and runs every test through ctest.
# Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
scripts/setup.sh

jobs=$(nproc)
cmake --preset dev
cmake --build --preset dev -j "$jobs"
scripts/check-style.sh
ctest --preset dev -j "$jobs"

# The parts without Qt, cross-built for Windows and tested under Wine in a prefix of their own (build/windows).
cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"

# libFuzzer needs clang, so the fuzz targets live in a build of their own; each runs for a bounded time.
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz
