#!/usr/bin/env bash
# Renders the program's images from quorvane.svg. The PNGs are committed, so a build needs neither tool;
# run this again after changing the drawing. Needs rsvg-convert (Debian: librsvg2-bin) and ImageMagick.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
src="$here/quorvane.svg"
magick=/usr/bin/convert   # /usr/local/bin/convert may be a stand-in; use ImageMagick's own

render() { # size output
  rsvg-convert --width "$1" --height "$1" --keep-aspect-ratio --format png "$src" \
    | "$magick" png:- -strip -define png:color-type=6 "PNG32:$2"
}

render 1018 "$root/web/public/fav.png"          # page icon
render 1080 "$root/web/src/assets/logo.png"     # brand mark shown by the interface
render 512 "$here/icon-512.png"                 # application icon
render 32 "$here/icon-32.png"                   # default window icon, 32x32 RGBA
