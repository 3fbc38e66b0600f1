/*
 * Unpacks S3TC block data in software, one 4x4 block at a time. DecodeDxt walks the block grid,
 * decodes each block into a 16-pixel scratch array and copies the part inside the image to the
 * output. The colour half is decoded first because it writes all four bytes of each pixel; an
 * alpha decoder then replaces byte 3 for the 16-byte formats. The helpers keep no state between
 * blocks.
 */
#include "platform/d3d9/DxtDecoder.h"

#include "platform/d3d9/D3D9Types.h"

#include <cstring>

namespace d3d9
{
namespace
{
// Copies the top bits of each channel into the freed low bits, so the full range is reached: 31
// becomes 248 | 7 = 255 and 0 stays 0.
void Expand565(std::uint16_t c, std::uint8_t out[3])
{
    const unsigned r = (c >> 11) & 31;
    const unsigned g = (c >> 5) & 63;
    const unsigned b = c & 31;
    out[2] = static_cast<std::uint8_t>((r << 3) | (r >> 2));
    out[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4));
    out[0] = static_cast<std::uint8_t>((b << 3) | (b >> 2));
}

// Colour part of a block into 16 BGRA pixels; `fourColour` forces the four-colour mode (DXT3/5).
void DecodeColourBlock(const std::uint8_t* block, bool fourColour, std::uint8_t pixels[16][4])
{
    const std::uint16_t c0 = static_cast<std::uint16_t>(block[0] | (block[1] << 8));
    const std::uint16_t c1 = static_cast<std::uint16_t>(block[2] | (block[3] << 8));
    std::uint8_t palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    // The order of the raw 565 values selects the DXT1 mode, so they must be compared before
    // expansion.
    if (fourColour || c0 > c1)
    {
        for (int k = 0; k < 3; ++k)
        {
            palette[2][k] = static_cast<std::uint8_t>((2 * palette[0][k] + palette[1][k]) / 3);
            palette[3][k] = static_cast<std::uint8_t>((palette[0][k] + 2 * palette[1][k]) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    }
    else
    {
        for (int k = 0; k < 3; ++k)
        {
            palette[2][k] = static_cast<std::uint8_t>((palette[0][k] + palette[1][k]) / 2);
            palette[3][k] = 0;
        }
        palette[2][3] = 255;
        // Index 3 is transparent black in three-colour mode.
        palette[3][3] = 0;
    }
    // Pixel 0 uses the lowest two bits. The last byte is widened first, since shifting a value of
    // 128 or more by 24 would not fit a signed int.
    const std::uint32_t bits =
        block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<std::uint32_t>(block[7]) << 24);
    for (int i = 0; i < 16; ++i)
    {
        std::memcpy(pixels[i], palette[(bits >> (2 * i)) & 3], 4);
    }
}

void DecodeExplicitAlpha(const std::uint8_t* block, std::uint8_t pixels[16][4])
{
    for (int i = 0; i < 16; ++i)
    {
        // Even pixels take the low nibble, odd ones the high; times 17 maps 15 to 255.
        const unsigned nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
        pixels[i][3] = static_cast<std::uint8_t>(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const std::uint8_t* block, std::uint8_t pixels[16][4])
{
    const unsigned a0 = block[0];
    const unsigned a1 = block[1];
    unsigned palette[8] = {a0, a1};
    if (a0 > a1)
    {
        for (unsigned k = 1; k <= 6; ++k)
        {
            // With a0 = 255 and a1 = 0 this gives 218 for k = 1, down to 36 for k = 6.
            palette[k + 1] = ((7 - k) * a0 + k * a1) / 7;
        }
    }
    else
    {
        for (unsigned k = 1; k <= 4; ++k)
        {
            palette[k + 1] = ((5 - k) * a0 + k * a1) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    // The 3-bit indices cross byte borders (pixel 2 uses bits 6 to 8), so all 48 bits are gathered
    // first.
    std::uint64_t bits = 0;
    for (int k = 0; k < 6; ++k)
    {
        bits |= static_cast<std::uint64_t>(block[2 + k]) << (8 * k);
    }
    for (int i = 0; i < 16; ++i)
    {
        pixels[i][3] = static_cast<std::uint8_t>(palette[(bits >> (3 * i)) & 7]);
    }
}
} // namespace

void DecodeDxt(std::uint32_t fourCC, const std::uint8_t* blocks, unsigned pitch, unsigned width, unsigned height,
               std::uint8_t* bgra)
{
    const bool dxt1 = fourCC == D3DFMT_DXT1;
    const bool explicitAlpha = fourCC == D3DFMT_DXT2 || fourCC == D3DFMT_DXT3;
    const unsigned blockBytes = dxt1 ? 8 : 16;
    // Rounds up: a width of 5 needs two blocks, and the surplus columns are dropped below.
    const unsigned blocksWide = (width + 3) / 4;
    const unsigned blocksHigh = (height + 3) / 4;
    for (unsigned by = 0; by < blocksHigh; ++by)
    {
        const std::uint8_t* row = blocks + static_cast<std::size_t>(by) * pitch;
        for (unsigned bx = 0; bx < blocksWide; ++bx)
        {
            const std::uint8_t* block = row + bx * blockBytes;
            std::uint8_t pixels[16][4];
            if (dxt1)
            {
                DecodeColourBlock(block, false, pixels);
            }
            else
            {
                DecodeColourBlock(block + 8, true, pixels);
                if (explicitAlpha)
                {
                    DecodeExplicitAlpha(block, pixels);
                }
                else
                {
                    DecodeInterpolatedAlpha(block, pixels);
                }
            }
            for (unsigned py = 0; py < 4; ++py)
            {
                const unsigned y = by * 4 + py;
                if (y >= height)
                {
                    break;
                }
                for (unsigned px = 0; px < 4; ++px)
                {
                    const unsigned x = bx * 4 + px;
                    if (x >= width)
                    {
                        break;
                    }
                    // Output rows are packed without padding, so `bgra` needs width * height * 4
                    // bytes.
                    std::memcpy(bgra + (static_cast<std::size_t>(y) * width + x) * 4, pixels[py * 4 + px], 4);
                }
            }
        }
    }
}
} // namespace d3d9
