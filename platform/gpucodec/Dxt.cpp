/*
 * Converts between B, G, R, A pixels and 4x4 DXT blocks. Encoding gathers sixteen pixels,
 * repeating edges where needed, then writes an alpha half for formats other than DXT1 and a colour
 * half for every format. Decoding rebuilds the same palettes from the stored endpoints and looks
 * each pixel up by its index. The numeric order of the two endpoints selects the palette mode, so
 * the encoder must settle that order before it picks indices. DXT2 is handled exactly as DXT3 and
 * DXT4 as DXT5, with no scaling of colour by alpha.
 */
#include "platform/gpucodec/Dxt.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace gpucodec
{
namespace
{
using Pixel = std::array<int, 4>; // b, g, r, a

// Adding 127 before the division rounds to the nearest step: red 128 gives (3968 + 127) / 255 =
// 16.
std::uint16_t Pack565(const Pixel& p)
{
    const int r = (p[2] * 31 + 127) / 255;
    const int g = (p[1] * 63 + 127) / 255;
    const int b = (p[0] * 31 + 127) / 255;
    return static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
}

// The top bits are repeated in the low bits so that full scale returns to 255: 31 becomes 248 | 7,
// and 16 becomes 128 | 4 = 132.
Pixel Unpack565(std::uint16_t c)
{
    const int r = (c >> 11) & 31;
    const int g = (c >> 5) & 63;
    const int b = c & 31;
    return {(b << 3) | (b >> 2), (g << 2) | (g >> 4), (r << 3) | (r >> 2), 255};
}

// With c0 > c1, or when transparency is not allowed, entries 2 and 3 lie at one and two thirds of
// the way from c0 to c1: channel values 255 and 0 give 170 and 85. Otherwise entry 2 is the
// midpoint and entry 3 is black with alpha 0.
void Palette(std::uint16_t c0, std::uint16_t c1, bool allowTransparent, Pixel out[4])
{
    out[0] = Unpack565(c0);
    out[1] = Unpack565(c1);
    if (c0 > c1 || !allowTransparent)
    {
        for (int i = 0; i < 3; ++i)
        {
            out[2][i] = (2 * out[0][i] + out[1][i]) / 3;
            out[3][i] = (out[0][i] + 2 * out[1][i]) / 3;
        }
        out[2][3] = out[3][3] = 255;
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            out[2][i] = (out[0][i] + out[1][i]) / 2;
            out[3][i] = 0;
        }
        out[2][3] = 255;
        out[3][3] = 0;
    }
}

// Needs a width and height of at least 1, since both have 1 subtracted; the source rows are
// tightly packed. In an image 5 pixels wide, the second block reads column 4 four times.
void ReadBlock(const std::uint8_t* bgra, UINT width, UINT height, UINT bx, UINT by, Pixel block[16])
{
    for (UINT y = 0; y < 4; ++y)
    {
        for (UINT x = 0; x < 4; ++x)
        {
            // Edge blocks repeat the last row and column.
            const UINT sx = std::min(bx * 4 + x, width - 1);
            const UINT sy = std::min(by * 4 + y, height - 1);
            const std::uint8_t* p = bgra + (static_cast<std::size_t>(sy) * width + sx) * 4;
            block[y * 4 + x] = {p[0], p[1], p[2], p[3]};
        }
    }
}

// Squared distance over blue, green and red; alpha is left out because it is coded separately.
int Distance(const Pixel& a, const Pixel& b)
{
    int d = 0;
    for (int i = 0; i < 3; ++i)
    {
        d += (a[i] - b[i]) * (a[i] - b[i]);
    }
    return d;
}

// Colour endpoints along the block's widest axis, inset slightly, indices by nearest palette entry.
void EncodeColour(const Pixel block[16], bool punchThrough, std::uint8_t* out)
{
    Pixel lo{255, 255, 255, 255};
    Pixel hi{0, 0, 0, 0};
    bool anyTransparent = false;
    int opaque = 0;
    for (int i = 0; i < 16; ++i)
    {
        // Pixels below half alpha will decode as transparent black, so their colour must not
        // stretch the endpoints.
        if (punchThrough && block[i][3] < 128)
        {
            anyTransparent = true;
            continue;
        }
        ++opaque;
        for (int c = 0; c < 3; ++c)
        {
            lo[c] = std::min(lo[c], block[i][c]);
            hi[c] = std::max(hi[c], block[i][c]);
        }
    }
    if (opaque == 0)
    {
        // With no opaque pixel the box would stay inverted (lo 255, hi 0); black endpoints replace
        // it and every index becomes 3.
        lo = hi = {0, 0, 0, 255};
    }
    // Pick the two block colours that lie farthest apart along the box's main diagonal direction.
    int axis[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    int minProj = 1 << 30;
    int maxProj = -(1 << 30);
    Pixel minPixel = lo;
    Pixel maxPixel = hi;
    for (int i = 0; i < 16; ++i)
    {
        if (punchThrough && block[i][3] < 128)
        {
            continue;
        }
        // The box extents act as weights, so the widest channel dominates: with extents 10, 200
        // and 0, a step in green counts twenty times a step in blue. In a flat block every
        // projection is 0, and the first pixel considered becomes both endpoints.
        const int proj = block[i][0] * axis[0] + block[i][1] * axis[1] + block[i][2] * axis[2];
        if (proj < minProj)
        {
            minProj = proj;
            minPixel = block[i];
        }
        if (proj > maxProj)
        {
            maxProj = proj;
            maxPixel = block[i];
        }
    }
    std::uint16_t c0 = Pack565(maxPixel);
    std::uint16_t c1 = Pack565(minPixel);
    const bool threeColour = punchThrough && anyTransparent;
    if (threeColour)
    {
        // Three-colour mode is signalled by c0 <= c1, so equal endpoints can stay as they are
        // here.
        if (c0 > c1)
        {
            std::swap(c0, c1);
        }
    }
    else
    {
        if (c0 < c1)
        {
            std::swap(c0, c1);
        }
        if (c0 == c1)
        {
            // Four-colour mode needs c0 > c1; a flat block uses index 0 everywhere.
            if (c1 > 0)
            {
                // Index 0 still gives the block's packed colour, because only the other endpoint
                // moves.
                --c1;
            }
            else
            {
                // Both endpoints are 0 and c1 cannot go lower, so c0 becomes 1; black pixels then
                // match c1 exactly and take index 1.
                ++c0;
            }
        }
    }
    Pixel palette[4];
    // Passing true is right for the other formats too: without three-colour mode c0 > c1 already
    // holds, which selects four colours.
    Palette(c0, c1, true, palette);
    std::uint32_t indices = 0;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0;
        if (threeColour && block[i][3] < 128)
        {
            best = 3;
        }
        else
        {
            int bestDistance = 1 << 30;
            // Entry 3 is transparent in this mode, so a dark opaque pixel must not be allowed to
            // match it.
            const int candidates = threeColour ? 3 : 4;
            for (int p = 0; p < candidates; ++p)
            {
                const int d = Distance(block[i], palette[p]);
                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = p;
                }
            }
        }
        // Two bits per pixel, with pixel 0 in the lowest bits; the decoder shifts in the same
        // order.
        indices |= static_cast<std::uint32_t>(best) << (i * 2);
    }
    out[0] = static_cast<std::uint8_t>(c0);
    out[1] = static_cast<std::uint8_t>(c0 >> 8);
    out[2] = static_cast<std::uint8_t>(c1);
    out[3] = static_cast<std::uint8_t>(c1 >> 8);
    for (int i = 0; i < 4; ++i)
    {
        out[4 + i] = static_cast<std::uint8_t>(indices >> (i * 8));
    }
}

// Four bits per pixel, the even pixel in the low nibble. Alpha 128 rounds to (1920 + 127) / 255 =
// 8, which decodes to 136.
void EncodeExplicitAlpha(const Pixel block[16], std::uint8_t* out)
{
    for (int i = 0; i < 8; ++i)
    {
        const int a0 = (block[i * 2][3] * 15 + 127) / 255;
        const int a1 = (block[i * 2 + 1][3] * 15 + 127) / 255;
        out[i] = static_cast<std::uint8_t>(a0 | (a1 << 4));
    }
}

// When a0 > a1, six values are interpolated between the endpoints: 255 and 0 give 218 for entry 2.
// Otherwise only four are, and the last two entries are fixed at 0 and 255. The encoder and
// decoder share this function, so their tables agree.
void AlphaPalette(int a0, int a1, int out[8])
{
    out[0] = a0;
    out[1] = a1;
    if (a0 > a1)
    {
        for (int i = 1; i < 7; ++i)
        {
            out[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        }
    }
    else
    {
        for (int i = 1; i < 5; ++i)
        {
            out[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        }
        out[6] = 0;
        out[7] = 255;
    }
}

// Uses the block's highest alpha as a0 and its lowest as a1, so the palette always has six
// interpolated steps.
void EncodeInterpolatedAlpha(const Pixel block[16], std::uint8_t* out)
{
    int lo = 255;
    int hi = 0;
    for (int i = 0; i < 16; ++i)
    {
        lo = std::min(lo, block[i][3]);
        hi = std::max(hi, block[i][3]);
    }
    int a0 = hi;
    int a1 = lo;
    if (a0 == a1)
    {
        // Equal endpoints would select the other palette mode, so they are forced one apart: 255
        // becomes 255 and 254, and 0 becomes 1 and 0. The block's own alpha remains one of the
        // two, so it is still matched exactly.
        a1 = a0 > 0 ? a0 - 1 : a0;
        if (a0 == 0)
        {
            a0 = 1;
        }
    }
    int palette[8];
    AlphaPalette(a0, a1, palette);
    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0;
        int bestDistance = 1 << 30;
        for (int p = 0; p < 8; ++p)
        {
            const int d = std::abs(block[i][3] - palette[p]);
            if (d < bestDistance)
            {
                bestDistance = d;
                best = p;
            }
        }
        // Sixteen 3-bit indices fill 48 bits, hence the 64-bit accumulator and the six bytes
        // written below.
        bits |= static_cast<std::uint64_t>(best) << (i * 3);
    }
    out[0] = static_cast<std::uint8_t>(a0);
    out[1] = static_cast<std::uint8_t>(a1);
    for (int i = 0; i < 6; ++i)
    {
        out[2 + i] = static_cast<std::uint8_t>(bits >> (i * 8));
    }
}

bool IsDxt1(DWORD format)
{
    return format == kDxt1;
}
bool IsExplicitAlpha(DWORD format)
{
    return format == kDxt2 || format == kDxt3;
}
} // namespace

UINT DxtBlockBytes(DWORD format)
{
    if (format == kDxt1)
    {
        return 8;
    }
    if (format == kDxt2 || format == kDxt3 || format == kDxt4 || format == kDxt5)
    {
        return 16;
    }
    return 0;
}

// The source is tightly packed, while pitch steps the output by one row of blocks: a 5 x 5 image
// makes 2 x 2 blocks. An unknown format or an empty image leaves the output untouched.
void EncodeDxt(DWORD format, const std::uint8_t* bgra, UINT width, UINT height, std::uint8_t* blocks, UINT pitch)
{
    const UINT blockBytes = DxtBlockBytes(format);
    if (blockBytes == 0 || width == 0 || height == 0)
    {
        return;
    }
    const UINT bw = (width + 3) / 4;
    const UINT bh = (height + 3) / 4;
    Pixel block[16];
    for (UINT by = 0; by < bh; ++by)
    {
        for (UINT bx = 0; bx < bw; ++bx)
        {
            ReadBlock(bgra, width, height, bx, by, block);
            std::uint8_t* out = blocks + static_cast<std::size_t>(by) * pitch + bx * blockBytes;
            if (IsDxt1(format))
            {
                EncodeColour(block, true, out);
                continue;
            }
            if (IsExplicitAlpha(format))
            {
                EncodeExplicitAlpha(block, out);
            }
            else
            {
                EncodeInterpolatedAlpha(block, out);
            }
            // The first 8 bytes hold alpha, so colour follows them and is coded without
            // punch-through.
            EncodeColour(block, false, out + 8);
        }
    }
}

void DecodeDxt(DWORD format, const std::uint8_t* blocks, UINT pitch, UINT width, UINT height, std::uint8_t* bgra)
{
    const UINT blockBytes = DxtBlockBytes(format);
    if (blockBytes == 0)
    {
        return;
    }
    const UINT bw = (width + 3) / 4;
    const UINT bh = (height + 3) / 4;
    for (UINT by = 0; by < bh; ++by)
    {
        for (UINT bx = 0; bx < bw; ++bx)
        {
            const std::uint8_t* in = blocks + static_cast<std::size_t>(by) * pitch + bx * blockBytes;
            const std::uint8_t* colour = IsDxt1(format) ? in : in + 8;
            const std::uint16_t c0 = static_cast<std::uint16_t>(colour[0] | (colour[1] << 8));
            const std::uint16_t c1 = static_cast<std::uint16_t>(colour[2] | (colour[3] << 8));
            Pixel palette[4];
            // Only DXT1 may read endpoint order as a request for transparency; the other formats
            // always get four colours.
            Palette(c0, c1, IsDxt1(format), palette);
            std::uint32_t indices = 0;
            std::memcpy(&indices, colour + 4, 4);
            int alphas[16];
            if (IsDxt1(format))
            {
                for (int i = 0; i < 16; ++i)
                {
                    // DXT1 has no alpha bytes, so alpha comes from the palette entry: 0 for entry
                    // 3 of the three-colour mode, 255 otherwise.
                    alphas[i] = palette[(indices >> (i * 2)) & 3][3];
                }
            }
            else if (IsExplicitAlpha(format))
            {
                for (int i = 0; i < 16; ++i)
                {
                    const int nibble = (in[i / 2] >> ((i % 2) * 4)) & 15;
                    // Multiplying by 17 spreads 0..15 evenly over 0..255, so 15 becomes exactly
                    // 255.
                    alphas[i] = nibble * 17;
                }
            }
            else
            {
                int alphaPalette[8];
                AlphaPalette(in[0], in[1], alphaPalette);
                std::uint64_t bits = 0;
                for (int i = 0; i < 6; ++i)
                {
                    bits |= static_cast<std::uint64_t>(in[2 + i]) << (i * 8);
                }
                for (int i = 0; i < 16; ++i)
                {
                    alphas[i] = alphaPalette[(bits >> (i * 3)) & 7];
                }
            }
            for (UINT y = 0; y < 4; ++y)
            {
                for (UINT x = 0; x < 4; ++x)
                {
                    const UINT px = bx * 4 + x;
                    const UINT py = by * 4 + y;
                    // Edge blocks can reach past the image; skipping those pixels keeps writes
                    // inside a buffer of width x height pixels.
                    if (px >= width || py >= height)
                    {
                        continue;
                    }
                    const int i = static_cast<int>(y * 4 + x);
                    const Pixel& c = palette[(indices >> (i * 2)) & 3];
                    std::uint8_t* out = bgra + (static_cast<std::size_t>(py) * width + px) * 4;
                    out[0] = static_cast<std::uint8_t>(c[0]);
                    out[1] = static_cast<std::uint8_t>(c[1]);
                    out[2] = static_cast<std::uint8_t>(c[2]);
                    out[3] = static_cast<std::uint8_t>(alphas[i]);
                }
            }
        }
    }
}
} // namespace gpucodec
