#!/bin/sh
# Makes the Wine prefix the Windows tests run in: make-wine-prefix.sh <wine> <wineserver>, with WINEPREFIX and
# Wine's other settings in the environment.
# Wine builds a new prefix on the first program it starts. On a busy machine that program can be looked for before
# the prefix holds it ("ShellExecuteEx failed"), so a failed first run is followed by a wait for every process of the
# prefix to end and one more run in the finished prefix, which must succeed.
wine=$1
wineserver=$2
if ! "$wine" wineboot --init; then
    echo "The new Wine prefix was not ready; waiting for it and starting again."
    "$wineserver" --wait
    "$wine" wineboot --init || exit 1
fi
"$wineserver" --wait
