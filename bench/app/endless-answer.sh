#!/usr/bin/env bash
# Peak resident memory while each kind of request meets an endless answer: a 1 GiB chunked body from a loopback
# server in a process of its own. Every request reads through a bounded reader, so the growth stays within a few
# times the request's cap. Builds the release preset's measuring program first; BENCH_BUILD names a build tree that
# already holds it instead (the test command runs it so on the dev build: every endpoint is already its smallest case).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BENCH_BUILD:-$root/build/release}
"$root/scripts/make-ca.sh" >/dev/null
if [ -z "${BENCH_BUILD:-}" ]; then
  [ -f "$build/build.ninja" ] || cmake --preset release >/dev/null
  cmake --build "$build" --target bench_endless_answer -j 2 >/dev/null
fi

coproc server { exec node "$root/bench/app/endless-answer-server.mjs"; }
trap 'kill "$server_PID" 2>/dev/null || true' EXIT
read -r port <&"${server[0]}"
for endpoint in catalogue probe picture token profile; do
  "$build/bench/app/bench_endless_answer" "$endpoint" "https://127.0.0.1:$port/$endpoint/" "$root/standin/tls/ca.pem"
done
