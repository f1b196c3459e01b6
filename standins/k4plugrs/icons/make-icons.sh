#!/usr/bin/env bash
# Draws the icons of the symbol-help dialog (117 to 127) at 16x16 and 32x32
# and writes one .ico file each beside this script. Needs ImageMagick; the
# .ico files are kept in the repository, so the build does not need it.
set -euo pipefail
cd "$(dirname "$0")"

blue='#1f6fd0'; blue_dark='#124a90'
grey='#a8a8a8'; grey_dark='#808080'
tag_fill='#f4c44e'; tag_line='#8a6a10'
tag_fill_off='#dedede'; tag_line_off='#9a9a9a'
green='#2e9a2e'; red='#d02a2a'; pencil='#3a64c0'

# Shapes in a 16x16 space.
arrow_left() { echo "fill $1 stroke $2 stroke-width 0.8 polygon 1.2,8 7.2,2 7.2,5.3 14.8,5.3 14.8,10.7 7.2,10.7 7.2,14"; }
arrow_right() { echo "fill $1 stroke $2 stroke-width 0.8 polygon 14.8,8 8.8,2 8.8,5.3 1.2,5.3 1.2,10.7 8.8,10.7 8.8,14"; }
tag() {
  echo "fill $1 stroke $2 stroke-width 0.9 polygon 0.8,7 4.8,2.6 12.6,2.6 12.6,11.4 4.8,11.4"
  echo "fill white stroke $2 stroke-width 0.7 circle 4.6,7 5.7,7"
}
plus() {
  echo "fill white stroke none rectangle 7.6,10 15.8,13 rectangle 10.2,7.4 13.2,15.6"
  echo "fill $1 stroke none rectangle 8.4,10.8 15,12.2 rectangle 11,8.2 12.4,14.8"
}
cross() {
  echo "stroke white stroke-width 3.4 stroke-linecap round line 8.6,8.6 14.4,14.4 line 14.4,8.6 8.6,14.4"
  echo "stroke $1 stroke-width 1.8 stroke-linecap round line 8.6,8.6 14.4,14.4 line 14.4,8.6 8.6,14.4"
}
pencil() {
  echo "stroke white stroke-width 4 stroke-linecap round line 8,14.4 14.6,7.8"
  echo "stroke $1 stroke-width 2.4 stroke-linecap butt line 9.2,13.2 14.6,7.8"
  echo "fill $1 stroke none polygon 7.2,15.2 7.9,12.5 9.9,14.5"
}

icon() {   # id, MVG drawing of the 16x16 space
  local id=$1 mvg=$2
  convert -size 16x16 xc:none -draw "$mvg" "/tmp/icon$id-16.png"
  convert -size 32x32 xc:none -draw "scale 2,2 $mvg" "/tmp/icon$id-32.png"
  convert "/tmp/icon$id-16.png" "/tmp/icon$id-32.png" "icon$id.ico"
  rm -f "/tmp/icon$id-16.png" "/tmp/icon$id-32.png"
}

icon 117 "$(arrow_left "$blue" "$blue_dark")"             # back
icon 118 "$(arrow_right "$blue" "$blue_dark")"            # forward
icon 119 "$(tag "$tag_fill" "$tag_line")"                 # an alias
icon 120 "$(tag "$tag_fill" "$tag_line") $(plus "$green")"                 # new alias
icon 121 "$(tag "$tag_fill" "$tag_line") $(pencil "$pencil")"              # rename alias
icon 122 "$(tag "$tag_fill" "$tag_line") $(cross "$red")"                  # delete alias
icon 123 "$(tag "$tag_fill_off" "$tag_line_off") $(plus "$grey_dark")"     # new alias, inactive
icon 124 "$(tag "$tag_fill_off" "$tag_line_off") $(cross "$grey_dark")"    # delete alias, inactive
icon 125 "$(tag "$tag_fill_off" "$tag_line_off") $(pencil "$grey_dark")"   # rename alias, inactive
icon 126 "$(arrow_right "$grey" "$grey_dark")"            # forward, inactive
icon 127 "$(arrow_left "$grey" "$grey_dark")"             # back, inactive
