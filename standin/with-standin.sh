#!/usr/bin/env bash
# Usage: standin/with-standin.sh COMMAND [ARGS...]
# Starts the local stand-in services in the background, waits until they answer, runs COMMAND, and
# stops the stand-in when COMMAND ends, however it ends. Exits with COMMAND's status.
# STANDIN_PORT chooses the port (default 8443, the port of the app's default build settings).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
port=${STANDIN_PORT:-8443}

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi
if [ ! -f "$here/node_modules/.installed" ]; then # the stamp of a finished install
    echo "with-standin: the stand-in's packages are not installed; run scripts/setup.sh first." >&2
    exit 2
fi

logdir=$(mkdir -p "$here/../build" && cd "$here/../build" && pwd)
# Each run logs to a file of its own, so a refused second run cannot clobber the running one's log;
# the log of the last run that served is kept as standin-<port>.log.
log=$(mktemp "$logdir/standin-$port.XXXXXX.log")
served=false
node "$here/src/main.js" --port "$port" >"$log" 2>&1 &
standin=$!

stop_standin() {
    if kill -0 "$standin" 2>/dev/null; then
        kill -TERM "$standin" 2>/dev/null || true
        wait "$standin" 2>/dev/null || true
    fi
    if $served; then mv -f "$log" "$logdir/standin-$port.log"; else rm -f "$log"; fi
}
trap stop_standin EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The stand-in writes its "listening" line once it answers; if it exits first, it says why.
for _ in $(seq 1 200); do
    if grep -q '^standin: listening on ' "$log"; then
        break
    fi
    if ! kill -0 "$standin" 2>/dev/null; then
        status=0
        wait "$standin" || status=$?
        cat "$log" >&2
        exit "$((status == 0 ? 1 : status))"
    fi
    sleep 0.05
done
if ! grep -q '^standin: listening on ' "$log"; then
    echo "with-standin: the stand-in did not start within 10 seconds; its log is $log" >&2
    exit 1
fi
served=true
echo "with-standin: stand-in services on https://localhost:$port/ (log: $log, kept as standin-$port.log)" >&2

status=0
"$@" || status=$?
exit "$status"
