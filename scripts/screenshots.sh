#!/usr/bin/env bash
# Runs the release build under a virtual X display against the local stand-in and saves a screenshot
# of each screen it reaches into screenshots/. The main screen's, the greeting's, the maximised Movies tab's and
# the landscape overlay's shots are also copied to docs/, which the README shows. Everything here is generated: run it again after a change.
# With QT_SCALE_FACTOR set (1.5, 2, ...) the display grows to match and the shots go to screenshots/scale-<factor>/
# instead, docs/ untouched: how the program looks on a high-density screen.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
port=8443 # the port of the default build settings, which the release binary points at
# TESSARINE_BINARY picks an already built binary (with the default settings) and skips the build.
binary=${TESSARINE_BINARY:-build/release/app/tessarine}
scale=${QT_SCALE_FACTOR:-1}
shots=screenshots
[ "$scale" = 1 ] || shots=screenshots/scale-$scale
px() { # logical pixels to the display's
    awk -v value="$1" -v scale="$scale" 'BEGIN { printf "%d", value * scale }'
}

if [ -z "${TESSARINE_SCREENSHOTS_INNER:-}" ]; then
    scripts/setup.sh
    if [ -z "${TESSARINE_BINARY:-}" ]; then
        cmake --preset release >/dev/null
        cmake --build --preset release --target tessarine -j "$(nproc)"
    fi
    export TESSARINE_BINARY=$binary
    mkdir -p "$shots" docs
    rm -f "$shots"/*.png
    export TESSARINE_SCREENSHOTS_INNER=1
    exec xvfb-run -a -s "-screen 0 $(px 1920)x$(px 1080)x24" env STANDIN_PORT="$port" standin/with-standin.sh "$0"
fi

# From here on: inside the virtual display, with the stand-in answering on $port. The app gets a home of its
# own, so no token of an earlier run greets, and a browser stub that records what it is handed.
home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
# A user session of its own too: the program runs once per session, and a copy the user has open would take the launch.
export XDG_RUNTIME_DIR=$home/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$home/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened.txt"\n' "$home" >"$home/bin/xdg-open"
chmod +x "$home/bin/xdg-open"
export PATH=$home/bin:$PATH

control() {
    curl -sSf --cacert standin/tls/ca.pem -X POST -H 'Content-Type: application/json' -d "$2" \
        "https://localhost:$port/control/$1" >/dev/null
}
wait_for() { # a command that succeeds once what is waited for is there
    for _ in $(seq 1 600); do
        "$@" && return 0
        sleep 0.1
    done
    echo "screenshots: gave up waiting for: $*" >&2
    exit 1
}

out=$(mktemp)
app=
window=
stop_app() {
    if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then
        kill "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
    fi
    app=
}
trap 'stop_app; rm -rf "$out" "$home"' EXIT

# Starts the app and waits for its window; with a console line given, waits for that line too.
start_app() {
    local line=${1:-}
    : >"$out"
    "$binary" >"$out" 2>&1 &
    app=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --class '^tessarine$' | tail -n 1) || {
        echo "screenshots: the Tessarine window did not appear; the app said:" >&2
        cat "$out" >&2
        exit 1
    }
    if [ -n "$line" ]; then
        for _ in $(seq 1 600); do
            grep -qxF "$line" "$out" && return 0
            sleep 0.1
        done
        echo "screenshots: the app never wrote \"$line\"; it said:" >&2
        cat "$out" >&2
        exit 1
    fi
}

# Pictures and fonts settle a moment after the answers arrive; the slow posters take about 2 s.
shot() {
    sleep "${2:-3}"
    import -window "$window" "$shots/$1.png"
    echo "screenshots: $shots/$1.png"
}

# For a screen with something that moves now and then (the overlay's carousel slides every 4 s): waits for the
# first two grabs a moment apart that are the same, so the shot never catches a slide half-way.
shot_at_rest() {
    sleep "${2:-3}"
    local still=$home/still.png
    import -window "$window" "$shots/$1.png"
    for _ in $(seq 1 100); do
        sleep 0.2
        import -window "$window" "$still"
        if [ "$(compare -metric AE "$shots/$1.png" "$still" null: 2>&1)" = 0 ]; then
            echo "screenshots: $shots/$1.png"
            return 0
        fi
        mv "$still" "$shots/$1.png"
    done
    echo "screenshots: $1 never came to rest" >&2
    exit 1
}

click_on_display() { # x and y in the display's pixels from the window's top-left corner
    xdotool mousemove --window "$window" "$1" "$2" click 1
}
click_at() { # x and y in the window's logical pixels
    click_on_display "$(px "$1")" "$(px "$2")"
}
click_tab() { # the bottom navigation bar: four equal items along the window's bottom edge
    eval "$(xdotool getwindowgeometry --shell "$window")"
    click_on_display $((WIDTH * (2 * $1 + 1) / 8)) $((HEIGHT - $(px 28)))
}
click_search() { # the app bar's only action sits at its right end
    eval "$(xdotool getwindowgeometry --shell "$window")"
    click_on_display $((WIDTH - $(px 28))) "$(px 28)"
}

# While the version check is pending, the window shows only a spinner.
control failures '{"mode":"stall","field":"version"}'
start_app
shot starting 2
stop_app
control reset '{}'

# The catalogue: each tab in turn, then the search placeholder.
start_app fetched
shot system
[ "$scale" != 1 ] || cp "$shots/system.png" docs/screenshot.png
click_tab 1
shot movies 4
click_tab 2
shot series 4
click_tab 3
shot pro
click_tab 0
click_search
shot search 2
stop_app

# Desktop windows: the Movies tab maximised, which fills the window with rows; then a landscape window, whose
# details overlay is taller than the window and scrolls to its buttons.
start_app fetched
xdotool windowsize --sync "$window" "$(px 1920)" "$(px 1080)"
click_tab 1
shot movies-maximised 10
[ "$scale" != 1 ] || cp "$shots/movies-maximised.png" docs/movies-maximised.png
xdotool windowsize --sync "$window" "$(px 1280)" "$(px 800)"
sleep 1
click_at 640 90 # the first card's picture, centred under the app bar and its 20 px gap
sleep 4
xdotool mousemove --window "$window" "$(px 640)" "$(px 400)" click --repeat 12 --delay 50 5
shot_at_rest overlay-landscape 4
[ "$scale" != 1 ] || cp "$shots/overlay-landscape.png" docs/overlay-landscape.png
stop_app

# Signing in: the first press hands the sign-in page to the browser stub, the stand-in signs its id in, the app
# keeps the token; the next press greets the user for 2 s.
start_app fetched
click_tab 3
click_at 240 284 # "Login with Google", below the tab's 200 px gap
wait_for test -s "$home/opened.txt"
id=$(sed -n 's/.*[?&]uuid=\([^&]*\).*/\1/p' "$home/opened.txt" | head -n 1)
control signin "{\"uuid\":\"$id\"}"
wait_for test -s "$home/Documents/mybox.hive"
click_at 240 284
wait_for grep -q '^Email: ' "$out"
shot signin 1
[ "$scale" != 1 ] || cp "$shots/signin.png" docs/signin.png
stop_app

# A service that reports another version leads to the outdated screen.
control answers '{"version":"v2.9.0"}'
start_app 'Version: v2.9.0'
shot outdated
stop_app
control reset '{}'
