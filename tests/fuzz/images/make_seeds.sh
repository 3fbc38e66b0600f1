#!/usr/bin/env bash
# Writes the image readers' seed files into <corpus folder>/<reader>/: small images in the forms
# each reader knows (plain and run-length, palette, grey, alpha, 16-bit, compressed blocks,
# mipmaps), written by ImageMagick at test time so the fuzzer starts inside the formats instead
# of guessing a header. Without ImageMagick the fuzz targets start from empty folders.
set -euo pipefail
out=${1:?usage: make_seeds.sh <corpus folder>}
if ! command -v convert >/dev/null; then
    echo "ImageMagick's convert is missing: the image fuzz targets start without seeds"
    exit 0
fi
for reader in tga bmp dds png sgi; do
    mkdir -p "$out/$reader"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Odd sizes, so padded rows and partial blocks show.
convert -size 7x5 gradient:red-blue -depth 8 "$work/colour.png"
convert "$work/colour.png" -alpha set -channel A -fx "i/w" +channel -depth 8 "$work/alpha.png"
convert -size 16x8 gradient:green-yellow -depth 8 "$work/blocks.png"

seed() # <source> <target> [options...]
{
    local source=$1 target=$2
    shift 2
    convert "$work/$source" "$@" "$target"
}
seed colour.png "$out/tga/plain.tga" -compress None
seed alpha.png "$out/tga/alpha-rle.tga" -compress RLE
seed colour.png "$out/tga/grey.tga" -type grayscale -compress None
seed colour.png "$out/tga/palette.tga" -type palette -compress None
seed colour.png "BMP3:$out/bmp/rgb.bmp" -type truecolor
seed alpha.png "BMP:$out/bmp/rgba.bmp" -type truecoloralpha
seed colour.png "BMP3:$out/bmp/palette.bmp" -type palette
seed alpha.png "$out/dds/plain.dds" -define dds:compression=none -define dds:mipmaps=0
seed blocks.png "$out/dds/dxt1.dds" -alpha off -define dds:compression=dxt1
seed blocks.png "$out/dds/dxt5-mipmaps.dds" -alpha set -define dds:compression=dxt5 -define dds:mipmaps=3
seed colour.png "PNG24:$out/png/rgb.png"
seed alpha.png "PNG32:$out/png/rgba.png"
seed colour.png "PNG8:$out/png/palette.png"
seed colour.png "PNG:$out/png/grey.png" -type grayscale
seed alpha.png "PNG:$out/png/greyalpha.png" -type grayscalealpha
seed alpha.png "PNG64:$out/png/deep.png" -depth 16
seed alpha.png "$out/sgi/rgba-rle.sgi" -compress RLE
seed colour.png "$out/sgi/rgb.sgi" -alpha off -compress None
seed alpha.png "$out/sgi/greyalpha-rle.sgi" -type grayscalealpha -compress RLE
seed colour.png "$out/sgi/grey.sgi" -type grayscale -compress None
