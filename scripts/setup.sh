#!/usr/bin/env bash
# Installs everything the build, the tests and the stand-in need on a fresh Debian 12 machine.
# Safe to run again: it only installs what is missing. Each download is bounded in time: set-up either finishes or
# says what it could not fetch from where, and an install cut short (by a failure, a time limit or Ctrl-C) is done
# again by the next run, since only a finished one leaves its stamp.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Seconds each step may take at most; generous for a slow line, bounded for none.
apt_update_seconds=${TESSARINE_SETUP_APT_UPDATE_SECONDS:-300}
apt_install_seconds=${TESSARINE_SETUP_APT_INSTALL_SECONDS:-1800}
npm_seconds=${TESSARINE_SETUP_NPM_SECONDS:-600}

apt_packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates openssl
  clang-14 libclang-rt-14-dev clang-format clang-tidy
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev qt6-l10n-tools
  libqt6svg6 qt6-qpa-plugins
  # Pictures in every common format a CDN serves: WebP, TIFF, TGA, WBMP, ICNS, MNG beside Qt's built-in readers;
  # libwebp itself decodes a WebP straight to the size it is shown at, which Qt's reader cannot.
  qt6-image-formats-plugins libwebp-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qttest qml6-module-qt-labs-folderlistmodel
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libsodium-dev libssl-dev
  xvfb xauth x11-utils xdotool curl imagemagick fonts-dejavu-core
  strace jq
  # One running copy per session (libxcb brings its window forward on X11; its tests run a session bus of their own
  # and call it with gdbus), and Wayland: the platform plugin, and a compositor for its test. The accessibility test:
  # a private session bus with the accessibility bus in it, read as a screen reader does.
  dbus-daemon libglib2.0-bin libxcb1-dev qt6-wayland weston at-spi2-core python3-gi gir1.2-atspi-2.0
  # The fonts ship decompressed: a WOFF2 face is Brotli-decoded again each time it is opened; a family's scripts,
  # split into files of their own in the package, are merged into one file per weight (pyftmerge).
  woff2 fonttools
  # The desktop files: icons drawn at build time, entry and metainfo checked by the package test; the package's
  # dependencies are computed by dpkg-shlibdeps (dpkg-dev).
  librsvg2-bin desktop-file-utils appstream dpkg-dev
  # The Windows side of the store: cross-built with mingw-w64 (GoogleTest from the googletest sources above), run
  # under Wine.
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine64 wine
)
# Node may come from elsewhere (it carries its own npm); Debian's packages only when there is none.
command -v node >/dev/null && command -v npm >/dev/null || apt_packages+=(nodejs npm)

# Runs a command for at most `seconds`, its output in `log`. Ctrl-C or a TERM to set-up ends it too (timeout passes
# the signal on, and kills what does not end within 10 s), so nothing is left running in the background.
bounded() {
  local seconds=$1 log=$2 status=0
  shift 2
  timeout --kill-after=10 "$seconds" "$@" >"$log" 2>&1 &
  local child=$!
  trap 'kill -TERM "$child" 2>/dev/null; wait "$child" || true; echo "setup: stopped" >&2; exit 130' INT TERM
  wait "$child" || status=$?
  trap - INT TERM
  return "$status"
}

# Says why a step failed, with the lines of its log that say so, and stops set-up.
give_up() {
  local what=$1 log=$2 status=$3 lines=$4
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "setup: $what: no answer within its time limit" >&2
  else
    echo "setup: $what:" >&2
  fi
  grep -E "$lines" "$log" | tail -n 8 | sed 's/^/setup:   /' >&2 || true
  echo "setup: the full log is $log" >&2
  exit 1
}

missing=()
for p in "${apt_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these Debian packages are missing: ${missing[*]}" >&2
    echo "setup: run this command as root (or install them with apt) and try again." >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp "${TMPDIR:-/tmp}/tessarine-setup-apt.XXXXXX")
  # A source that cannot be reached fails the update, rather than leaving old or no lists to install from.
  sources=$(apt-get indextargets --no-release-info --format '$(REPO_URI)' 2>/dev/null | sort -u | paste -sd ' ')
  apt_options=(-o Acquire::Retries=2 -o Acquire::http::Timeout=30 -o Acquire::https::Timeout=30)
  status=0
  bounded "$apt_update_seconds" "$log" apt-get "${apt_options[@]}" update -qq --error-on=any ||
    status=$?
  [ "$status" -eq 0 ] ||
    give_up "apt could not fetch its package lists from ${sources:-its sources}" "$log" "$status" '^(E|W|Err):'
  bounded "$apt_install_seconds" "$log" \
    apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}" || status=$?
  [ "$status" -eq 0 ] ||
    give_up "apt could not install ${missing[*]} from ${sources:-its sources}" "$log" "$status" '^(E|W|Err):'
  rm -f "$log"
fi

# Fonts, icons and test oracles come from the npm registry; the lock files pin them. A folder counts as installed
# only when a finished `npm ci` of its current lock file left the stamp with the lock's hash.
for dir in assets/vendor standin tests/oracle; do
  lock="$root/$dir/package-lock.json"
  stamp="$root/$dir/node_modules/.installed"
  [ -f "$lock" ] || continue
  hash=$(sha256sum "$lock" | cut -d' ' -f1)
  [ "$(cat "$stamp" 2>/dev/null)" = "$hash" ] && continue
  registry=$(cd "$root/$dir" && npm config get registry)
  echo "setup: npm ci in $dir"
  rm -f "$stamp"
  log=$(mktemp "${TMPDIR:-/tmp}/tessarine-setup-npm.XXXXXX")
  status=0
  bounded "$npm_seconds" "$log" env -C "$root/$dir" npm ci --no-audit --no-fund --loglevel=error \
    --fetch-retries=2 --fetch-retry-mintimeout=2000 --fetch-retry-maxtimeout=10000 --fetch-timeout=60000 ||
    status=$?
  [ "$status" -eq 0 ] || give_up "npm could not fetch the packages of $dir from $registry" "$log" "$status" \
    '^npm (ERR!|error) (code |[A-Za-z]*Error: |network )'
  rm -f "$log"
  echo "$hash" >"$stamp"
done

"$root/scripts/make-ca.sh"
