/*
 * Shrinks, resizes and colour-keys images held as four bytes per pixel. Mip chains come from
 * halving the last level again and again, so each level is averaged from the one before it and not
 * from the full-size image. Averages are taken per channel in integers, alpha like the colours,
 * with half the sample count added before dividing so that they round to nearest.
 */
#include "platform/d3dx9/ImageFilter.h"

#include <algorithm>

namespace d3dx9
{
ImageLevel BoxDownsample(const ImageLevel& source)
{
    const UINT w = std::max(1u, source.width / 2);
    const UINT h = std::max(1u, source.height / 2);
    const UINT d = std::max(1u, source.depth / 2);
    ImageLevel out = MakeLevel(w, h, d);
    // A side of 1 cannot be halved, so it contributes one sample instead of two; a 4x1 level
    // becomes 2x1 from two samples per pixel. With an odd side such as 5, the output has 2 pixels
    // covering columns 0 to 3, and column 4 does not contribute.
    const UINT fx = source.width > 1 ? 2 : 1;
    const UINT fy = source.height > 1 ? 2 : 1;
    const UINT fz = source.depth > 1 ? 2 : 1;
    for (UINT z = 0; z < d; ++z)
    {
        for (UINT y = 0; y < h; ++y)
        {
            for (UINT x = 0; x < w; ++x)
            {
                unsigned sum[4] = {0, 0, 0, 0};
                for (UINT dz = 0; dz < fz; ++dz)
                {
                    for (UINT dy = 0; dy < fy; ++dy)
                    {
                        for (UINT dx = 0; dx < fx; ++dx)
                        {
                            const std::size_t index =
                                ((static_cast<std::size_t>(z * fz + dz) * source.height + (y * fy + dy)) *
                                     source.width +
                                 (x * fx + dx)) *
                                4;
                            for (int c = 0; c < 4; ++c)
                            {
                                sum[c] += source.bgra[index + c];
                            }
                        }
                    }
                }
                const unsigned count = fx * fy * fz;
                std::uint8_t* p = &out.bgra[((static_cast<std::size_t>(z) * h + y) * w + x) * 4];
                for (int c = 0; c < 4; ++c)
                {
                    // Four samples summing to 10 give (10 + 2) / 4 = 3, where plain division would
                    // give 2.
                    p[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
                }
            }
        }
    }
    return out;
}

// Extends the chain from its last level, stopping early at 1x1x1 even when more levels were asked
// for. An empty chain stays empty, as there is nothing to shrink.
void BuildMipChain(std::vector<ImageLevel>& chain, UINT levels)
{
    if (chain.empty())
    {
        return;
    }
    while (levels == 0 || chain.size() < levels)
    {
        const ImageLevel& last = chain.back();
        if (last.width == 1 && last.height == 1 && last.depth == 1)
        {
            break;
        }
        // The new level is complete before `push_back` may reallocate the vector and invalidate
        // `last`.
        chain.push_back(BoxDownsample(last));
    }
}

void ApplyColourKey(ImageLevel& level, D3DCOLOR key)
{
    // A key of 0 turns keying off.
    if (key == 0)
    {
        return;
    }
    // D3DCOLOR holds alpha in the top byte and blue in the lowest, so the bytes are split to match
    // the B, G, R, A order in memory.
    const std::uint8_t kb = static_cast<std::uint8_t>(key);
    const std::uint8_t kg = static_cast<std::uint8_t>(key >> 8);
    const std::uint8_t kr = static_cast<std::uint8_t>(key >> 16);
    const std::uint8_t ka = static_cast<std::uint8_t>(key >> 24);
    for (std::size_t i = 0; i + 3 < level.bgra.size(); i += 4)
    {
        std::uint8_t* p = &level.bgra[i];
        if (p[0] == kb && p[1] == kg && p[2] == kr && p[3] == ka)
        {
            p[0] = p[1] = p[2] = p[3] = 0;
        }
    }
}

ImageLevel Resize(const ImageLevel& source, UINT width, UINT height, bool box)
{
    if (source.width == width && source.height == height)
    {
        return source;
    }
    ImageLevel out = MakeLevel(width, height);
    for (UINT y = 0; y < height; ++y)
    {
        // The 64-bit product keeps large sizes from overflowing. Shrinking 5 rows to 2 gives the
        // ranges 0 to 2 and 2 to 5, end excluded, so no row is lost or counted twice.
        const UINT y0 = static_cast<UINT>(static_cast<std::uint64_t>(y) * source.height / height);
        // When enlarging, a range can come out empty: from 2 rows to 4, row 0 gives 0 to 0. The
        // minimum of one row keeps `count` above zero.
        const UINT y1 = std::max(y0 + 1, static_cast<UINT>(static_cast<std::uint64_t>(y + 1) * source.height / height));
        for (UINT x = 0; x < width; ++x)
        {
            const UINT x0 = static_cast<UINT>(static_cast<std::uint64_t>(x) * source.width / width);
            const UINT x1 =
                std::max(x0 + 1, static_cast<UINT>(static_cast<std::uint64_t>(x + 1) * source.width / width));
            std::uint8_t* p = &out.bgra[(static_cast<std::size_t>(y) * width + x) * 4];
            // Point sampling copies the first pixel of the covered range.
            if (!box)
            {
                const std::uint8_t* s = &source.bgra[(static_cast<std::size_t>(y0) * source.width + x0) * 4];
                std::copy(s, s + 4, p);
                continue;
            }
            unsigned sum[4] = {0, 0, 0, 0};
            for (UINT sy = y0; sy < y1; ++sy)
            {
                for (UINT sx = x0; sx < x1; ++sx)
                {
                    const std::uint8_t* s = &source.bgra[(static_cast<std::size_t>(sy) * source.width + sx) * 4];
                    for (int c = 0; c < 4; ++c)
                    {
                        sum[c] += s[c];
                    }
                }
            }
            const unsigned count = (x1 - x0) * (y1 - y0);
            for (int c = 0; c < 4; ++c)
            {
                p[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
            }
        }
    }
    return out;
}
} // namespace d3dx9
