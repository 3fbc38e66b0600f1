/*
 * Expands DXT1, DXT3 and DXT5 blocks of 4 x 4 pixels into 8-bit RGBA. DecodeLevel checks the
 * format and input size, then passes blocks row by row to DecodeBlock, which writes 64 bytes to a
 * scratch buffer, and copies the visible part into the image. DecodeBlock always writes colour
 * before alpha, because the colour step fills all four bytes of a pixel and the alpha steps then
 * replace the fourth. The only state is the alpha table built by the constructor.
 */
#include "engine/main/images/DxtDecoder.h"

#include <algorithm>

#include <cstring>

DxtDecoder::DxtDecoder()
{
    for (int b = 0; b < 256; ++b)
    {
        // Two entries per byte value, low four bits first, scaled from 0..15 to 0..255. Byte 0xF3
        // gives 3 x 17 = 51 and then 255.
        m_aucAlpha[2 * b] = static_cast<std::uint8_t>((b & 15) * 255 / 15);
        m_aucAlpha[2 * b + 1] = static_cast<std::uint8_t>((b >> 4) * 255 / 15);
    }
}

void DxtDecoder::ColourBlock(const std::uint8_t* block, bool threeColourMode, std::uint8_t* out)
{
    const std::uint32_t c0 = block[0] | (block[1] << 8);
    const std::uint32_t c1 = block[2] | (block[3] << 8);
    std::uint8_t colour[4][4];
    const auto expand = [](std::uint32_t c, std::uint8_t* rgba)
    {
        // The freed low bits stay zero instead of repeating the high ones, so full red becomes 248
        // and full green 252.
        rgba[0] = static_cast<std::uint8_t>(((c >> 11) & 0x1F) << 3);
        rgba[1] = static_cast<std::uint8_t>(((c >> 5) & 0x3F) << 2);
        rgba[2] = static_cast<std::uint8_t>((c & 0x1F) << 3);
        rgba[3] = 255;
    };
    expand(c0, colour[0]);
    expand(c1, colour[1]);
    // In DXT1 the order of the two end colours selects the palette: c0 above c1 gives two blends
    // at thirds, otherwise one midpoint and transparent black. The other formats pass false and
    // get the thirds whatever the order. Ends of 248 and 0 give 165 and 82.
    if (!threeColourMode || c0 > c1)
    {
        for (int ch = 0; ch < 3; ++ch)
        {
            colour[2][ch] = static_cast<std::uint8_t>((2 * colour[0][ch] + colour[1][ch]) / 3);
            colour[3][ch] = static_cast<std::uint8_t>((colour[0][ch] + 2 * colour[1][ch]) / 3);
        }
        colour[2][3] = colour[3][3] = 255;
    }
    else
    {
        for (int ch = 0; ch < 3; ++ch)
        {
            colour[2][ch] = static_cast<std::uint8_t>((colour[0][ch] + colour[1][ch]) / 2);
            colour[3][ch] = 0;
        }
        colour[2][3] = 255;
        colour[3][3] = 0;
    }
    const std::uint32_t indices =
        block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<std::uint32_t>(block[7]) << 24);
    for (int i = 0; i < 16; ++i)
    {
        std::memcpy(out + 4 * i, colour[(indices >> (2 * i)) & 3], 4);
    }
}

void DxtDecoder::ExplicitAlphaBlock(const std::uint8_t* block, std::uint8_t* out) const
{
    for (int i = 0; i < 8; ++i)
    {
        // Each byte covers two neighbouring pixels, the low half being the left one.
        out[4 * (2 * i) + 3] = m_aucAlpha[2 * block[i]];
        out[4 * (2 * i + 1) + 3] = m_aucAlpha[2 * block[i] + 1];
    }
}

void DxtDecoder::InterpolatedAlphaBlock(const std::uint8_t* block, std::uint8_t* out)
{
    const std::uint32_t a0 = block[0];
    const std::uint32_t a1 = block[1];
    std::uint8_t alpha[8];
    alpha[0] = static_cast<std::uint8_t>(a0);
    alpha[1] = static_cast<std::uint8_t>(a1);
    // The order of the ends selects the table. Ends 255 and 0 give six steps from 218 down to 36;
    // ends 0 and 100 give 20, 40, 60, 80 plus fixed 0 and 255. Equal ends take the second form.
    if (a0 > a1)
    {
        for (std::uint32_t k = 1; k <= 6; ++k)
        {
            alpha[1 + k] = static_cast<std::uint8_t>((k * a1 + (7 - k) * a0) / 7);
        }
    }
    else
    {
        for (std::uint32_t k = 1; k <= 4; ++k)
        {
            alpha[1 + k] = static_cast<std::uint8_t>((k * a1 + (5 - k) * a0) / 5);
        }
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // Sixteen 3-bit codes fill 48 bits. They are gathered in one 64-bit value because a code can
    // straddle bytes, as pixel 2 does with bits 6 to 8.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
    {
        bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i)
    {
        out[4 * i + 3] = alpha[(bits >> (3 * i)) & 7];
    }
}

void DxtDecoder::DecodeBlock(std::uint32_t kind, const std::uint8_t* block, std::uint8_t* out) const
{
    switch (kind)
    {
    case PixelFormat::PF_DXT1:
        ColourBlock(block, true, out);
        break;
    case PixelFormat::PF_DXT3:
        // The first 8 bytes of these 16-byte blocks hold alpha, the last 8 colour.
        ColourBlock(block + 8, false, out);
        ExplicitAlphaBlock(block, out);
        break;
    case PixelFormat::PF_DXT5:
        ColourBlock(block + 8, false, out);
        InterpolatedAlphaBlock(block, out);
        break;
    default:
        std::memset(out, 0, 64);
        break;
    }
}

bool DxtDecoder::DecodeLevel(std::uint32_t kind, const std::uint8_t* blocks, std::size_t blockBytes,
                             std::uint32_t width, std::uint32_t height, std::uint8_t* rgba) const
{
    if (kind != PixelFormat::PF_DXT1 && kind != PixelFormat::PF_DXT3 && kind != PixelFormat::PF_DXT5)
    {
        return false;
    }
    const std::size_t blockSize = kind == PixelFormat::PF_DXT1 ? 8 : 16;
    // Rounds up to whole blocks: a width of 5 needs 2.
    const std::size_t blocksWide = (static_cast<std::size_t>(width) + 3) / 4;
    const std::size_t blocksHigh = (static_cast<std::size_t>(height) + 3) / 4;
    // Dividing counts only complete blocks, so a truncated last block is refused before anything
    // is written. Surplus input is accepted and ignored.
    if (blockBytes / blockSize < blocksWide * blocksHigh)
    {
        return false;
    }
    const std::size_t pitch = static_cast<std::size_t>(width) * 4;
    std::uint8_t decoded[64];
    const std::uint8_t* block = blocks;
    for (std::size_t by = 0; by < blocksHigh; ++by)
    {
        for (std::size_t bx = 0; bx < blocksWide; ++bx, block += blockSize)
        {
            DecodeBlock(kind, block, decoded);
            // Edge blocks reach past an image whose size is not a multiple of four; only their
            // visible part is kept.
            const std::size_t columns = std::min<std::size_t>(4, width - 4 * bx);
            const std::size_t rows = std::min<std::size_t>(4, height - 4 * by);
            for (std::size_t r = 0; r < rows; ++r)
            {
                // A decoded row is 16 bytes, and a block starts 4 pixels of 4 bytes after its left
                // neighbour. The caller's buffer must hold width x height x 4 bytes.
                std::memcpy(rgba + (4 * by + r) * pitch + 4 * bx * 4, decoded + 16 * r, columns * 4);
            }
        }
    }
    return true;
}
