#!/usr/bin/env bash
# Draws the program's own pictures with ImageMagick. The results are committed; run this again
# only to change them. Seeds keep every run identical.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

# Night-sky backdrop with a band of light: the first background of the System tab.
convert -size 1080x1920 -seed 11 plasma:'#1a0b3d'-'#04122b' -blur 0x18 \
    \( -size 1080x1920 radial-gradient:'#ffb86c'-none -geometry +0+500 \) -compose screen -composite \
    -fill '#fff6' -draw 'circle 760,420 760,470' -quality 86 asset1.jpg

# A film reel on a dark round badge: the picture of the outdated screen (square).
convert -size 512x512 xc:none -fill '#1e3a8a' -draw 'circle 256,256 256,16' \
    -fill '#e0e7ff' -draw 'circle 256,256 256,96' -fill '#1e3a8a' -draw 'circle 256,256 256,230' \
    -fill '#1e3a8a' -draw 'circle 256,166 256,196' -draw 'circle 256,346 256,376' \
    -draw 'circle 166,256 196,256' -draw 'circle 346,256 376,256' \
    -fill '#fbbf24' -draw 'polygon 372,388 470,388 421,470' asset3.png

# Teal and violet waves: the second background.
convert -size 1200x900 -seed 23 plasma:'#0e7490'-'#4c1d95' -blur 0x30 -swirl 120 -depth 8 -colors 96 asset4.png

# Streets at dusk, two variants: the third and fourth backgrounds.
convert -size 1920x1080 gradient:'#f97316'-'#1e1b4b' -seed 5 \( -size 1920x1080 plasma:fractal -blur 0x6 -colorspace gray \) \
    -compose multiply -composite -fill '#0008' -draw 'rectangle 0,760 1920,1080' -quality 86 car2.jpg
convert -size 1920x1080 gradient:'#22d3ee'-'#0f172a' -seed 9 \( -size 1920x1080 plasma:fractal -blur 0x6 -colorspace gray \) \
    -compose multiply -composite -fill '#0008' -draw 'rectangle 0,800 1920,1080' -quality 86 car3.jpg
