/*
 * Converts images between Direct3D 9 texture formats and an 8-bit B, G, R, A layout that serves as
 * the common middle form. The image-level functions hand DXT formats to gpucodec and walk other
 * formats pixel by pixel, stepping by the size that PixelBytes gives. That size table and the two
 * per-pixel switches have to cover the same formats. Floating-point channels are clamped to 0..1
 * on the way to bytes, so the trip through the middle form loses range and precision. No state is
 * kept between calls.
 */
#include "platform/d3dx9/PixelFormats.h"

#include "platform/gpucodec/Dxt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3dx9
{
namespace
{
UINT PixelBytes(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_R32F:
    case D3DFMT_G16R16F:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_R16F:
    case D3DFMT_L16:
        return 2;
    case D3DFMT_A8:
    case D3DFMT_L8:
        return 1;
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
        return 8;
    case D3DFMT_A32B32G32R32F:
        return 16;
    default:
        // Zero marks a format without a per-pixel conversion here, DXT included;
        // IsConvertibleFormat relies on it.
        return 0;
    }
}

std::uint8_t Expand(unsigned value, unsigned bits)
{
    const unsigned max = (1u << bits) - 1;
    // Scales to 0..255 with rounding, so that the largest field value gives exactly 255. A 5-bit
    // 16 becomes (4080 + 15) / 31 = 132, and Reduce turns 132 back into 16.
    return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

unsigned Reduce(unsigned value, unsigned bits)
{
    const unsigned max = (1u << bits) - 1;
    return (value * max + 127) / 255;
}

std::uint16_t ToHalf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    const std::uint32_t sign = (bits >> 16) & 0x8000u;
    // Moves the exponent from the float bias of 127 to the half bias of 15. For 1.0f the stored
    // 127 becomes 15, and the result is 0x3C00.
    int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127 + 15;
    std::uint32_t mantissa = bits & 0x7FFFFFu;
    // Values below 2^-14 become a zero of the same sign, not a subnormal half. The smallest
    // non-zero channel PixelFromBgra passes, 1/255, is well above that limit.
    if (exponent <= 0)
    {
        return static_cast<std::uint16_t>(sign);
    }
    if (exponent >= 31)
    {
        return static_cast<std::uint16_t>(sign | 0x7C00u);
    }
    // The shift drops the low 13 mantissa bits, so the value is truncated and not rounded.
    return static_cast<std::uint16_t>(sign | (static_cast<std::uint32_t>(exponent) << 10) | (mantissa >> 13));
}

float FromHalf(std::uint16_t half)
{
    const std::uint32_t sign = (half & 0x8000u) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1F;
    const std::uint32_t mantissa = half & 0x3FFu;
    std::uint32_t bits = sign;
    if (exponent == 31)
    {
        // Infinity and NaN keep their kind, because the mantissa bits are carried over.
        bits |= 0x7F800000u | (mantissa << 13);
    }
    else if (exponent != 0)
    {
        // The unsigned subtraction may wrap for exponents below 15, but adding 127 wraps it back:
        // 1 gives 113.
        bits |= ((exponent - 15 + 127) << 23) | (mantissa << 13);
    }
    else if (mantissa != 0)
    {
        // Subnormal halves have no implicit leading one; their value is the mantissa times 2^-24,
        // which a float holds exactly.
        float v = std::ldexp(static_cast<float>(mantissa), -24);
        return sign ? -v : v;
    }
    float result = 0.0f;
    std::memcpy(&result, &bits, 4);
    return result;
}

std::uint8_t FloatToByte(float v)
{
    // Adding 0.5 before the cast rounds to nearest, so 0.5f gives 128. The clamp comes first to
    // keep the product within a byte.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::uint8_t Luminance(const std::uint8_t* p)
{
    // The weights add up to 256, so the shift by 8 normalises them and white stays 255. The input
    // order is B, G, R, hence p[2] for red.
    return static_cast<std::uint8_t>((p[2] * 77 + p[1] * 150 + p[0] * 29 + 128) >> 8);
}

void PixelFromBgra(D3DFORMAT format, const std::uint8_t* p, std::uint8_t* out)
{
    const unsigned b = p[0], g = p[1], r = p[2], a = p[3];
    // Stores the low byte first. Pure red in R5G6B5 is 0xF800 and is written as 00 F8.
    auto put16 = [out](unsigned v)
    {
        out[0] = static_cast<std::uint8_t>(v);
        out[1] = static_cast<std::uint8_t>(v >> 8);
    };
    auto putFloats = [out](const float* v, int count, bool half)
    {
        for (int i = 0; i < count; ++i)
        {
            if (half)
            {
                const std::uint16_t h = ToHalf(v[i]);
                std::memcpy(out + i * 2, &h, 2);
            }
            else
            {
                std::memcpy(out + i * 4, &v[i], 4);
            }
        }
    };
    // Red comes first, as in the memory order of the float formats, so one- and two-channel
    // formats just take the first entries.
    const float rgba[4] = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
        // The format name lists channels from the high bits down; in little-endian memory that is
        // B, G, R, A, the same as the source.
        std::memcpy(out, p, 4);
        break;
    case D3DFMT_X8R8G8B8:
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = 255;
        break;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        out[3] = format == D3DFMT_A8B8G8R8 ? p[3] : 255;
        break;
    case D3DFMT_R8G8B8:
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        break;
    case D3DFMT_R5G6B5:
        put16((Reduce(r, 5) << 11) | (Reduce(g, 6) << 5) | Reduce(b, 5));
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        // One bit of alpha: 128 and above is opaque. The X format has its unused bit set
        // regardless of alpha.
        put16(((format == D3DFMT_X1R5G5B5 || a >= 128) ? 0x8000u : 0u) | (Reduce(r, 5) << 10) | (Reduce(g, 5) << 5) |
              Reduce(b, 5));
        break;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        put16(((format == D3DFMT_X4R4G4B4 ? 15u : Reduce(a, 4)) << 12) | (Reduce(r, 4) << 8) | (Reduce(g, 4) << 4) |
              Reduce(b, 4));
        break;
    case D3DFMT_A8L8:
        out[0] = Luminance(p);
        out[1] = p[3];
        break;
    case D3DFMT_L16:
        // Multiplying by 257 repeats the byte in both halves, so 0x80 becomes 0x8080 and 255
        // reaches the full 65535.
        put16(Luminance(p) * 257u);
        break;
    case D3DFMT_A8:
        out[0] = p[3];
        break;
    case D3DFMT_L8:
        out[0] = Luminance(p);
        break;
    case D3DFMT_R32F:
        putFloats(rgba, 1, false);
        break;
    case D3DFMT_G32R32F:
        putFloats(rgba, 2, false);
        break;
    case D3DFMT_A32B32G32R32F:
        putFloats(rgba, 4, false);
        break;
    case D3DFMT_R16F:
        putFloats(rgba, 1, true);
        break;
    case D3DFMT_G16R16F:
        putFloats(rgba, 2, true);
        break;
    case D3DFMT_A16B16G16R16F:
        putFloats(rgba, 4, true);
        break;
    default:
        break;
    }
}

void PixelToBgra(D3DFORMAT format, const std::uint8_t* in, std::uint8_t* p)
{
    // One-byte formats skip this read, because in[1] would belong to the next pixel or lie past
    // the end of the data.
    const unsigned v16 = PixelBytes(format) >= 2 ? static_cast<unsigned>(in[0] | (in[1] << 8)) : 0;
    auto getFloat = [in](int i, bool half)
    {
        if (half)
        {
            std::uint16_t h = 0;
            // Copied with memcpy because a pixel row need not be aligned for 16-bit or float
            // access.
            std::memcpy(&h, in + i * 2, 2);
            return FromHalf(h);
        }
        float f = 0.0f;
        std::memcpy(&f, in + i * 4, 4);
        return f;
    };
    auto setRgba = [p](float r, float g, float b, float a)
    {
        p[0] = FloatToByte(b);
        p[1] = FloatToByte(g);
        p[2] = FloatToByte(r);
        p[3] = FloatToByte(a);
    };
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
        std::memcpy(p, in, 4);
        break;
    case D3DFMT_X8R8G8B8:
        p[0] = in[0];
        p[1] = in[1];
        p[2] = in[2];
        p[3] = 255;
        break;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
        p[0] = in[2];
        p[1] = in[1];
        p[2] = in[0];
        p[3] = format == D3DFMT_A8B8G8R8 ? in[3] : 255;
        break;
    case D3DFMT_R8G8B8:
        p[0] = in[0];
        p[1] = in[1];
        p[2] = in[2];
        p[3] = 255;
        break;
    case D3DFMT_R5G6B5:
        p[0] = Expand(v16 & 31, 5);
        p[1] = Expand((v16 >> 5) & 63, 6);
        p[2] = Expand(v16 >> 11, 5);
        p[3] = 255;
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        p[0] = Expand(v16 & 31, 5);
        p[1] = Expand((v16 >> 5) & 31, 5);
        p[2] = Expand((v16 >> 10) & 31, 5);
        p[3] = (format == D3DFMT_X1R5G5B5 || (v16 & 0x8000u)) ? 255 : 0;
        break;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        p[0] = Expand(v16 & 15, 4);
        p[1] = Expand((v16 >> 4) & 15, 4);
        p[2] = Expand((v16 >> 8) & 15, 4);
        p[3] = format == D3DFMT_X4R4G4B4 ? 255 : Expand(v16 >> 12, 4);
        break;
    case D3DFMT_A8L8:
        p[0] = p[1] = p[2] = in[0];
        p[3] = in[1];
        break;
    case D3DFMT_L16:
        // The high byte alone undoes the multiplication by 257 in PixelFromBgra.
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(v16 >> 8);
        p[3] = 255;
        break;
    case D3DFMT_A8:
        // An alpha-only format carries no colour, so the pixel comes out black.
        p[0] = p[1] = p[2] = 0;
        p[3] = in[0];
        break;
    case D3DFMT_L8:
        p[0] = p[1] = p[2] = in[0];
        p[3] = 255;
        break;
    case D3DFMT_R32F:
        // Channels the format does not store read as 1, so a red-only texture comes out with full
        // green, blue and alpha.
        setRgba(getFloat(0, false), 1.0f, 1.0f, 1.0f);
        break;
    case D3DFMT_G32R32F:
        setRgba(getFloat(0, false), getFloat(1, false), 1.0f, 1.0f);
        break;
    case D3DFMT_A32B32G32R32F:
        setRgba(getFloat(0, false), getFloat(1, false), getFloat(2, false), getFloat(3, false));
        break;
    case D3DFMT_R16F:
        setRgba(getFloat(0, true), 1.0f, 1.0f, 1.0f);
        break;
    case D3DFMT_G16R16F:
        setRgba(getFloat(0, true), getFloat(1, true), 1.0f, 1.0f);
        break;
    case D3DFMT_A16B16G16R16F:
        setRgba(getFloat(0, true), getFloat(1, true), getFloat(2, true), getFloat(3, true));
        break;
    default:
        break;
    }
}
} // namespace

bool IsDxtFormat(D3DFORMAT format)
{
    return gpucodec::DxtBlockBytes(format) != 0;
}

bool IsConvertibleFormat(D3DFORMAT format)
{
    return PixelBytes(format) != 0 || IsDxtFormat(format);
}

UINT FormatPitch(D3DFORMAT format, UINT width)
{
    if (IsDxtFormat(format))
    {
        // A partly covered block still takes a whole one: width 5 needs (5 + 3) / 4 = 2 blocks.
        // The lower limit of 1 gives even width 0 a block.
        return std::max(1u, (width + 3) / 4) * gpucodec::DxtBlockBytes(format);
    }
    return width * PixelBytes(format);
}

UINT FormatRows(D3DFORMAT format, UINT height)
{
    return IsDxtFormat(format) ? std::max(1u, (height + 3) / 4) : height;
}

bool FormatHasAlpha(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_A8:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_A32B32G32R32F:
    // DXT1 counts as having alpha because its blocks can encode transparent texels.
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return true;
    default:
        return false;
    }
}

void ConvertFromBgra(D3DFORMAT format, const std::uint8_t* bgra, UINT width, UINT height, std::uint8_t* dest,
                     UINT pitch)
{
    if (IsDxtFormat(format))
    {
        gpucodec::EncodeDxt(format, bgra, width, height, dest, pitch);
        return;
    }
    // An unsupported format gives 0 here and PixelFromBgra writes nothing, leaving dest as it was;
    // IsConvertibleFormat tells the caller beforehand.
    const UINT bytes = PixelBytes(format);
    for (UINT y = 0; y < height; ++y)
    {
        // Destination rows are pitch bytes apart and any padding is left untouched, while the
        // source is packed at width * 4. Widening to size_t first keeps the offset out of 32-bit
        // arithmetic.
        std::uint8_t* row = dest + static_cast<std::size_t>(y) * pitch;
        const std::uint8_t* src = bgra + static_cast<std::size_t>(y) * width * 4;
        for (UINT x = 0; x < width; ++x)
        {
            PixelFromBgra(format, src + x * 4, row + x * bytes);
        }
    }
}

void ConvertToBgra(D3DFORMAT format, const std::uint8_t* source, UINT pitch, UINT width, UINT height,
                   std::uint8_t* bgra)
{
    if (IsDxtFormat(format))
    {
        gpucodec::DecodeDxt(format, source, pitch, width, height, bgra);
        return;
    }
    const UINT bytes = PixelBytes(format);
    for (UINT y = 0; y < height; ++y)
    {
        const std::uint8_t* row = source + static_cast<std::size_t>(y) * pitch;
        // Here the output is the packed side, so bgra must have room for width * height * 4 bytes.
        std::uint8_t* out = bgra + static_cast<std::size_t>(y) * width * 4;
        for (UINT x = 0; x < width; ++x)
        {
            PixelToBgra(format, row + x * bytes, out + x * 4);
        }
    }
}
} // namespace d3dx9
