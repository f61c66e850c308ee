#!/bin/sh
# Regenerate every PNG/ICO in this directory from its SVG source.
# Needs rsvg-convert (librsvg2-bin) and convert (imagemagick).
set -eu
cd "$(dirname "$0")"

# 16x16 button icons
for name in enchant exit settings status clear close reset ok; do
    rsvg-convert -w 16 -h 16 "$name.svg" -o "$name.png"
done

# 32x32 mouse pointer, hot spot (0,0)
rsvg-convert -w 32 -h 32 QxCursor.svg -o QxCursor.png

# application icon: simplified drawing for the smallest size
rsvg-convert -w 16 -h 16 korvex-small.svg -o korvex-16.png
for size in 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" korvex.svg -o "korvex-$size.png"
done

# strip metadata chunks (timestamps) so re-rendering gives identical files
for f in enchant exit settings status clear close reset ok QxCursor \
         korvex-16 korvex-24 korvex-32 korvex-48 korvex-64 korvex-128 korvex-256; do
    convert "$f.png" -strip "PNG32:$f.png"
done

# Windows icon with 16, 24, 32, 48 and 256 px images
convert korvex-16.png korvex-24.png korvex-32.png korvex-48.png korvex-256.png korvex.ico
