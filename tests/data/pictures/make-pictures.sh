#!/usr/bin/env bash
# Draws the pictures in formats beyond PNG with ImageMagick: the test fixtures here and the stand-in's WebP poster.
# The results are committed; run this again only to change them. Each animation's first frame is red and its second
# blue, so a test can tell which one is shown.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

convert -size 48x32 xc:'#2e7d32' -define webp:lossless=true still.webp
convert -delay 50 -size 48x32 xc:'#ff0000' xc:'#0000ff' -loop 0 -define webp:lossless=true animated.webp
convert -delay 50 -size 48x32 xc:'#ff0000' xc:'#0000ff' -loop 0 animated.gif
convert -size 320x180 xc:'#7b1fa2' -define webp:lossless=true ../../../standin/src/poster.webp
