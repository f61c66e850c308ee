#!/bin/sh
# Regenerate every PNG/ICO in this directory from its SVG source.
# Needs rsvg-convert (librsvg2-bin) and convert (imagemagick).
set -eu
cd "$(dirname "$0")"

# 16x16 button icons, with 24 and 32 px renderings for 150 % and 200 %
buttons="enchant exit settings status clear close reset ok export store"
for name in $buttons; do
    rsvg-convert -w 16 -h 16 "$name.svg" -o "$name.png"
    for size in 24 32; do
        rsvg-convert -w "$size" -h "$size" "$name.svg" -o "$name-$size.png"
    done
done

# 32x32 mouse pointer, hot spot (0,0), with 48 and 64 px renderings
rsvg-convert -w 32 -h 32 QxCursor.svg -o QxCursor.png
for size in 48 64; do
    rsvg-convert -w "$size" -h "$size" QxCursor.svg -o "QxCursor-$size.png"
done

# application icon: simplified drawing for the smallest size
rsvg-convert -w 16 -h 16 korvex-small.svg -o korvex-16.png
for size in 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" korvex.svg -o "korvex-$size.png"
done

# strip metadata chunks (timestamps) so re-rendering gives identical files
for f in $buttons $(for b in $buttons; do echo "$b-24 $b-32"; done) \
         QxCursor QxCursor-48 QxCursor-64 korvex-16 korvex-24 korvex-32 korvex-48 korvex-64 korvex-128 korvex-256; do
    convert "$f.png" -strip "PNG32:$f.png"
done

# Windows icon with 16, 24, 32, 48 and 256 px images
convert korvex-16.png korvex-24.png korvex-32.png korvex-48.png korvex-256.png korvex.ico
