/*
 * Encodes each picture as a DIB first, because the directory at the front of the file needs every
 * DIB's length to work out the offsets. The header, the directory and the DIBs then follow one
 * another without gaps. Numbers go out low byte first whatever the host's byte order.
 */
#include "tools/icongen/IconFileWriter.h"

namespace
{
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The image's DIB: header with the doubled height, colour rows and mask rows, bottom row first.
std::vector<std::uint8_t> EncodeDib(const IconImage& image)
{
    const std::uint32_t size = image.size;
    // Mask rows hold one bit per pixel, padded to four bytes: 48 pixels take 79 / 32 * 4 = 8
    // bytes.
    const std::uint32_t maskStride = (size + 31) / 32 * 4;
    std::vector<std::uint8_t> out;
    Put32(out, 40);
    Put32(out, size);
    Put32(out, size * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, size * size * 4 + maskStride * size);
    for (int i = 0; i < 4; ++i)
    {
        Put32(out, 0);
    }
    for (std::uint32_t row = 0; row < size; ++row)
    {
        const std::uint32_t y = size - 1 - row;
        for (std::uint32_t x = 0; x < size; ++x)
        {
            // Low byte first, 0xAARRGGBB lands as blue, green, red, alpha, the order a DIB wants.
            Put32(out, image.pixels[y * size + x]);
        }
    }
    for (std::uint32_t row = 0; row < size; ++row)
    {
        const std::uint32_t y = size - 1 - row;
        std::vector<std::uint8_t> mask(maskStride, 0);
        for (std::uint32_t x = 0; x < size; ++x)
        {
            if ((image.pixels[y * size + x] >> 24) == 0)
            {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                mask[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), mask.begin(), mask.end());
    }
    return out;
}
} // namespace

std::vector<std::uint8_t> EncodeIconFile(const std::vector<IconImage>& images)
{
    std::vector<std::vector<std::uint8_t>> dibs;
    for (const IconImage& image : images)
    {
        // One bad image rejects the whole file. EncodeDib indexes pixels unchecked and relies on
        // this test.
        if (image.size == 0 || image.size > 256 || image.pixels.size() != image.size * image.size)
        {
            return {};
        }
        dibs.push_back(EncodeDib(image));
    }
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1); // icon
    Put16(out, static_cast<std::uint32_t>(images.size()));
    // The first DIB follows the 6-byte header and the 16-byte entries: at 54 for three images.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        const std::uint32_t size = images[i].size;
        // A byte cannot hold 256, so the format writes it as 0.
        out.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));
        out.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));
        out.push_back(0); // no palette
        out.push_back(0);
        Put16(out, 1);  // planes
        Put16(out, 32); // bits per pixel
        Put32(out, static_cast<std::uint32_t>(dibs[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(dibs[i].size());
    }
    // Must keep the directory's order, since the offsets were summed in it.
    for (const std::vector<std::uint8_t>& dib : dibs)
    {
        out.insert(out.end(), dib.begin(), dib.end());
    }
    return out;
}
