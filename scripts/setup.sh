#!/usr/bin/env bash
# Installs everything the build, the tests and the stand-in need on a fresh Debian 12 machine.
# Safe to run again: it only installs what is missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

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
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Fonts, icons and test oracles come from the npm registry; the lock files pin them.
for dir in assets/vendor standin tests/oracle; do
  if [ -f "$root/$dir/package-lock.json" ] && [ ! -d "$root/$dir/node_modules" ] || \
     [ -f "$root/$dir/package-lock.json" ] && [ "$root/$dir/package-lock.json" -nt "$root/$dir/node_modules" ]; then
    echo "setup: npm ci in $dir"
    (cd "$root/$dir" && npm ci --no-audit --no-fund --loglevel=error)
    touch "$root/$dir/node_modules"
  fi
done

"$root/scripts/make-ca.sh"
