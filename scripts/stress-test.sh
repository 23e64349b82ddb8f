#!/usr/bin/env bash
# Runs the dev build's whole ctest suite `runs` times (10 unless given) in a random order each time, while a busy
# loop on every core takes the machine's time, and stops at the first run that fails, printing its log. It shows
# that no test depends on an idle machine or on the tests run before it. Not part of the test command; build the
# dev preset first (scripts/test.sh does). Further arguments go to ctest, e.g. `-R '^app\.views\.'` for part of the suite.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

runs=${1:-10}
shift || true
if [ ! -f build/dev/CTestTestfile.cmake ]; then
  echo "stress-test: build/dev has no tests: build the dev preset first" >&2
  exit 1
fi
cores=$(nproc)
logs=$(mktemp -d "${TMPDIR:-/tmp}/tessarine-stress.XXXXXX")

busy=()
stop_busy() {
  for pid in "${busy[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
}
trap stop_busy EXIT
for ((core = 0; core < cores; ++core)); do
  (while :; do :; done) &
  busy+=("$!")
done
echo "stress-test: $runs runs with $cores busy loops; logs in $logs"

for ((run = 1; run <= runs; ++run)); do
  log="$logs/run$run.log"
  started=$SECONDS
  if ctest --preset dev -j "$cores" --schedule-random "$@" >"$log" 2>&1; then
    echo "stress-test: run $run of $runs green in $((SECONDS - started)) s"
  else
    echo "stress-test: run $run of $runs failed after $((SECONDS - started)) s; its log, $log:" >&2
    cat "$log" >&2
    exit 1
  fi
done
echo "stress-test: all $runs runs green"
