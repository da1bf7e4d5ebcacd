#!/usr/bin/env bash
# Draws the program's icon and About banner with ImageMagick and writes them as
# XPM sources the shell compiles in. Run from anywhere; rewrites the .xpm files.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -size 32x32 xc:none -fill '#2a2f45' -draw 'roundrectangle 1,7 30,24 6,6' \
  -fill '#e8e8f0' -draw 'rectangle 6,14 12,16' -draw 'rectangle 8,12 10,18' \
  -fill '#e04848' -draw 'circle 22,17 24,17' -fill '#48c060' -draw 'circle 26,13 28,13' \
  -fill '#f0c030' -draw 'rectangle 14,10 17,11' "PNG32:$tmp/icon32.png"
convert "$tmp/icon32.png" -resize 16x16 "PNG32:$tmp/icon16.png"
convert -size 291x95 gradient:'#1c2a6a-#6a1c5a' \
  -fill '#ffffff33' -draw 'polygon 0,95 120,0 160,0 40,95' -draw 'polygon 140,95 260,0 280,0 160,95' \
  -font DejaVu-Sans-Bold -pointsize 48 -fill '#f0c030' -stroke '#302000' -strokewidth 2 \
  -annotate +24+62 'Tavik' \
  -font DejaVu-Sans -pointsize 13 -stroke none -fill '#e8e8f0' -annotate +26+84 'a console on your desktop' \
  -colors 256 -type Palette "$tmp/banner.png"

# ImageMagick names the array after the file; the shell expects these names.
for pair in icon32:tavik_icon32 icon16:tavik_icon16 banner:about_banner; do
  from=${pair%%:*} to=${pair##*:}
  convert "$tmp/$from.png" "$tmp/$to.xpm"
  sed "s/^static const char \*$to\[\]/static const char* const ${to}_xpm[]/" "$tmp/$to.xpm" > "$to.xpm"
done
