#!/usr/bin/env bash
# Set-up as a newcomer meets it without the package registries, in a fresh copy of the tracked files: it must end
# soon with a line that says what it could not fetch from where, end when stopped half-way, and never count a
# half-finished install as done. npm is pointed at a port where nothing listens and at one that accepts and never
# answers; apt (as root only, where set-up installs) at a source that refuses, with lists and package state of its
# own in the copy, so the machine's apt state is not touched.
set -euo pipefail
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tessarine-setup-test.XXXXXX")
silent=
cleanup() {
  [ -z "$silent" ] || kill "$silent" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ ! -f "$work/out" ] || { echo "--- what set-up said:" >&2; cat "$work/out" >&2; }
  exit 1
}

clone=$work/clone
mkdir "$clone"
git -C "$source" ls-files -z | (cd "$source" && tar --null -T - -cf -) | tar -C "$clone" -xf -
vendor=$clone/assets/vendor/node_modules

# 1. No registry: npm's connection is refused. Set-up stops at the first folder and says so.
started=$SECONDS
status=0
npm_config_registry=http://127.0.0.1:9/ "$clone/scripts/setup.sh" >"$work/out" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "set-up succeeded without a registry"
grep -qF "setup: npm could not fetch the packages of assets/vendor from http://127.0.0.1:9/" "$work/out" ||
  fail "set-up did not say what it could not fetch from where"
grep -qE "^setup:   npm (ERR!|error) .*(ECONNREFUSED|127\.0\.0\.1:9)" "$work/out" || fail "set-up did not say why"
[ ! -f "$vendor/.installed" ] || fail "a failed install counts as installed"
echo "ok: no registry: set-up failed in $((SECONDS - started)) s with its reason"

# 2. A registry that accepts and never answers: stopped half-way with TERM, set-up ends at once and leaves no npm
# behind; the next run installs again instead of taking the half-finished folder for done.
node -e '
  const server = require("net").createServer(() => {}).listen(0, "127.0.0.1", () => console.log(server.address().port));
' >"$work/port" &
silent=$!
for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
[ -n "$port" ] || fail "the silent registry did not start"
npm_config_registry=http://127.0.0.1:$port/ setsid "$clone/scripts/setup.sh" >"$work/out" 2>&1 &
setup=$!
for _ in $(seq 1 300); do grep -qF "setup: npm ci in assets/vendor" "$work/out" && break; sleep 0.1; done
grep -qF "setup: npm ci in assets/vendor" "$work/out" || fail "set-up never reached npm"
sleep 1 # npm is under way, waiting on the silent registry
kill -TERM "$setup"
started=$SECONDS
status=0
wait "$setup" || status=$?
[ "$status" -ne 0 ] || fail "a stopped set-up exited 0"
((SECONDS - started <= 15)) || fail "set-up took $((SECONDS - started)) s to end after TERM"
grep -qF "setup: stopped" "$work/out" || fail "a stopped set-up did not say so"
# Nothing set-up started is left: no process is alive in its session (one that died may wait to be reaped).
if ps -o stat= --sid "$setup" | grep -qv '^Z'; then
  fail "processes of the stopped set-up are still running: $(ps -o pid,stat,args --sid "$setup")"
fi
[ ! -f "$vendor/.installed" ] || fail "an interrupted install counts as installed"
echo "ok: stopped half-way: set-up ended in $((SECONDS - started)) s and left nothing running"

mkdir -p "$vendor" # what an interrupted run may leave: a folder, without the stamp
npm_config_registry=http://127.0.0.1:9/ "$clone/scripts/setup.sh" >"$work/out" 2>&1 || true
grep -qF "setup: npm ci in assets/vendor" "$work/out" || fail "the next run took the half-finished folder for done"
echo "ok: the next run installs again"

# 3. No Debian mirror (only as root, where set-up runs apt): every package looks missing in a package state of
# the copy's own, and the only source refuses. apt's lists, cache and lock live in the copy too.
if [ "$(id -u)" -eq 0 ]; then
  apt=$work/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/admin/updates" "$apt/parts"
  touch "$apt/admin/status"
  echo "deb http://127.0.0.1:9/debian bookworm main" >"$apt/sources.list"
  cat >"$apt/apt.conf" <<CONF
Dir::Etc::sourcelist "$apt/sources.list";
Dir::Etc::sourceparts "$apt/parts";
Dir::State::Lists "$apt/lists";
Dir::State::status "$apt/admin/status";
Dir::Cache "$apt/cache";
APT::Sandbox::User "root";
CONF
  started=$SECONDS
  status=0
  APT_CONFIG=$apt/apt.conf DPKG_ADMINDIR=$apt/admin "$clone/scripts/setup.sh" >"$work/out" 2>&1 || status=$?
  [ "$status" -ne 0 ] || fail "set-up succeeded without a Debian mirror"
  grep -qF "setup: apt could not fetch its package lists from http://127.0.0.1:9/debian/" "$work/out" ||
    fail "set-up did not say what apt could not fetch from where"
  grep -qE "^setup:   E: Failed to fetch http://127\.0\.0\.1:9/debian/" "$work/out" || fail "set-up did not say why"
  echo "ok: no Debian mirror: set-up failed in $((SECONDS - started)) s with its reason"
else
  echo "not root: set-up installs no Debian packages here, so its apt step is not tried"
fi
