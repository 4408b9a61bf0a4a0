#!/usr/bin/env bash
# Renders the bundle icons in icons/ from icons/source.svg. Each size is drawn from the
# drawing itself rather than scaled down from a larger picture, so small sizes stay sharp.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source_svg="$root/icons/source.svg"
out="$root/icons"

for tool in rsvg-convert convert png2icns; do
  if ! command -v "$tool" >/dev/null; then
    echo "make-icons: $tool is missing; run scripts/setup.sh" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() {
  rsvg-convert --width "$1" --height "$1" --format png --output "$2" "$source_svg"
}

for size in 16 24 32 48 64 128 256 512; do
  render "$size" "$work/$size.png"
done

cp "$work/32.png" "$out/32x32.png"
cp "$work/128.png" "$out/128x128.png"
cp "$work/256.png" "$out/128x128@2x.png"

png2icns "$work/icon.icns" "$work/16.png" "$work/32.png" "$work/48.png" "$work/128.png" \
  "$work/256.png" "$work/512.png" >/dev/null
mv "$work/icon.icns" "$out/icon.icns"

# 32 bits a pixel in every entry: true colour with its alpha channel.
convert "$work/16.png" "$work/24.png" "$work/32.png" "$work/48.png" "$work/64.png" \
  "$work/256.png" -define png:color-type=6 -type TrueColorAlpha "$work/icon.ico"
mv "$work/icon.ico" "$out/icon.ico"
