#!/usr/bin/env bash
# Draws the program's icon and About banner with ImageMagick and writes them as
# XPM sources the shell compiles in. Run from anywhere; rewrites the .xpm files.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# draw_icon SIZE FILE: the pad, drawn on a 32-unit grid scaled to SIZE pixels.
draw_icon() {
  local k
  k=$(awk -v s="$1" 'BEGIN { print s / 32 }')
  at() { awk -v k="$k" '{ for (i = 1; i <= NF; i++) { split($i, p, ","); $i = p[1] * k "," p[2] * k } print }' <<<"$*"; }
  convert -size "$1x$1" xc:none -fill '#2a2f45' -draw "roundrectangle $(at 1,7 30,24 6,6)" \
    -fill '#e8e8f0' -draw "rectangle $(at 6,14 12,16)" -draw "rectangle $(at 8,12 10,18)" \
    -fill '#e04848' -draw "circle $(at 22,17 24,17)" -fill '#48c060' -draw "circle $(at 26,13 28,13)" \
    -fill '#f0c030' -draw "rectangle $(at 14,10 17,11)" "PNG32:$2"
}
draw_icon 32 "$tmp/icon32.png"
convert "$tmp/icon32.png" -resize 16x16 "PNG32:$tmp/icon16.png"
# The desktop's icons: the small ones as compiled in, the larger ones drawn at
# their own size.
mkdir -p icons
cp "$tmp/icon16.png" icons/tavik-16.png
cp "$tmp/icon32.png" icons/tavik-32.png
for size in 48 128; do
  draw_icon $((size * 4)) "$tmp/big.png"
  convert "$tmp/big.png" -resize "${size}x${size}" "PNG32:icons/tavik-$size.png"
done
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
