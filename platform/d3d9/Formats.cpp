/*
 * Translates pixels between Direct3D memory layouts and the layouts used on the GL side, driven by
 * one constant table. A caller looks a format up with FindFormat, sizes its memory with RowPitch,
 * RowCount and SurfaceBytes, and hands the same FormatInfo to the converters. The byte converters
 * work from the bit masks stored beside each FormatInfo, or pass block-compressed data to the
 * codec; the float converters switch on the format code, one pixel at a time. Depth formats have
 * sizes and bit counts in the table but no conversion here. This code keeps no mutable state, so
 * the calls depend on no order.
 */
#include "platform/d3d9/Formats.h"

#include "platform/gpucodec/Dxt.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace d3d9
{
namespace
{
// The block codec names its formats by FourCC, as the format codes here do.
static_assert(D3DFMT_DXT1 == gpucodec::kDxt1 && D3DFMT_DXT2 == gpucodec::kDxt2 && D3DFMT_DXT3 == gpucodec::kDxt3 &&
              D3DFMT_DXT4 == gpucodec::kDxt4 && D3DFMT_DXT5 == gpucodec::kDxt5);

// Bit masks of packed unsigned-normalised formats (luminance formats keep L in `r`).
struct Masks
{
    // A zero mask means the channel is absent. Set bits must be contiguous, because Extract8 and
    // Insert8 take the shift from the lowest set bit and the range from what remains.
    std::uint32_t r, g, b, a;
    bool luminance;
};

struct FormatEntry
{
    // FindFormat hands out the address of this member, which stays valid because the entries live
    // in a table with static lifetime.
    FormatInfo info;
    Masks masks;
};

// Alpha support and the alpha swizzle both follow from the alpha mask, so a table row cannot
// contradict itself. Since storage is RGBA8 for each of these formats, channels wider than 8 bits
// (L16, the 10-bit ones) are scaled down to 8.
constexpr FormatEntry Packed(D3DFORMAT f, UINT bytes, Masks m, bool rt)
{
    // Without alpha bits the format samples as opaque, whatever a render pass left in GL's alpha.
    return {{f,
             bytes,
             false,
             FormatPath::Bgra8,
             m.a != 0,
             0,
             0,
             rt,
             GL_RGBA8,
             {GL_RED, GL_GREEN, GL_BLUE, m.a != 0 ? static_cast<unsigned>(GL_ALPHA) : static_cast<unsigned>(GL_ONE)}},
            m};
}
// `bytes` is the size of a 4x4 block: 8 for DXT1, 16 for the others. The masks stay zero because
// the codec, not the mask code, reads these blocks.
constexpr FormatEntry Dxt(D3DFORMAT f, UINT bytes)
{
    return {{f, bytes, true, FormatPath::Bgra8, true, 0, 0, false, GL_RGBA8, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
            {0, 0, 0, 0, false}};
}
// Channels the format lacks are swizzled to one, matching the 1.0 that DecodeFloatPixel puts in
// them. `channels` can be lower than what `internal` stores: L6V5U5 has 3 channels in an RGBA16F
// texture, so its alpha samples as one.
constexpr FormatEntry Float(D3DFORMAT f, UINT bytes, unsigned internal, unsigned channels, bool rt)
{
    return {{f,
             bytes,
             false,
             FormatPath::Float,
             channels == 4,
             0,
             0,
             rt,
             internal,
             {GL_RED, channels >= 2 ? static_cast<unsigned>(GL_GREEN) : static_cast<unsigned>(GL_ONE),
              channels >= 3 ? static_cast<unsigned>(GL_BLUE) : static_cast<unsigned>(GL_ONE),
              channels >= 4 ? static_cast<unsigned>(GL_ALPHA) : static_cast<unsigned>(GL_ONE)}},
            {0, 0, 0, 0, false}};
}
// The same GL storage serves each depth format; `depth` and `stencil` record what the Direct3D
// format promises, not what GL allocates. D3DFMT_D16, for instance, reports 16 and 0 but is kept
// as 24 and 8.
constexpr FormatEntry Depth(D3DFORMAT f, UINT bytes, UINT depth, UINT stencil)
{
    return {{f,
             bytes,
             false,
             FormatPath::Depth,
             false,
             depth,
             stencil,
             false,
             GL_DEPTH24_STENCIL8,
             {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}},
            {0, 0, 0, 0, false}};
}

// The masks apply to the pixel after ReadPixel has assembled it with the lowest address in the
// lowest bits, so A8R8G8B8 with blue mask 0xFF has blue as its first byte in memory.
const FormatEntry kFormats[] = {
    Packed(D3DFMT_A8R8G8B8, 4, {0xFF0000, 0xFF00, 0xFF, 0xFF000000, false}, true),
    Packed(D3DFMT_X8R8G8B8, 4, {0xFF0000, 0xFF00, 0xFF, 0, false}, true),
    Packed(D3DFMT_R8G8B8, 3, {0xFF0000, 0xFF00, 0xFF, 0, false}, false),
    Packed(D3DFMT_R5G6B5, 2, {0xF800, 0x7E0, 0x1F, 0, false}, true),
    Packed(D3DFMT_X1R5G5B5, 2, {0x7C00, 0x3E0, 0x1F, 0, false}, true),
    Packed(D3DFMT_A1R5G5B5, 2, {0x7C00, 0x3E0, 0x1F, 0x8000, false}, true),
    Packed(D3DFMT_A4R4G4B4, 2, {0xF00, 0xF0, 0xF, 0xF000, false}, true),
    Packed(D3DFMT_X4R4G4B4, 2, {0xF00, 0xF0, 0xF, 0, false}, true),
    Packed(D3DFMT_R3G3B2, 1, {0xE0, 0x1C, 0x3, 0, false}, false),
    Packed(D3DFMT_A8R3G3B2, 2, {0xE0, 0x1C, 0x3, 0xFF00, false}, false),
    Packed(D3DFMT_A8, 1, {0, 0, 0, 0xFF, false}, false),
    Packed(D3DFMT_L8, 1, {0xFF, 0, 0, 0, true}, false),
    Packed(D3DFMT_A8L8, 2, {0xFF, 0, 0, 0xFF00, true}, false),
    Packed(D3DFMT_A4L4, 1, {0xF, 0, 0, 0xF0, true}, false),
    Packed(D3DFMT_L16, 2, {0xFFFF, 0, 0, 0, true}, false),
    Packed(D3DFMT_A8B8G8R8, 4, {0xFF, 0xFF00, 0xFF0000, 0xFF000000, false}, true),
    Packed(D3DFMT_X8B8G8R8, 4, {0xFF, 0xFF00, 0xFF0000, 0, false}, true),
    Packed(D3DFMT_A2R10G10B10, 4, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, false}, true),
    Packed(D3DFMT_A2B10G10R10, 4, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, false}, true),
    Dxt(D3DFMT_DXT1, 8),
    Dxt(D3DFMT_DXT2, 16),
    Dxt(D3DFMT_DXT3, 16),
    Dxt(D3DFMT_DXT4, 16),
    Dxt(D3DFMT_DXT5, 16),
    Float(D3DFMT_R16F, 2, GL_R16F, 1, true),
    Float(D3DFMT_G16R16F, 4, GL_RG16F, 2, true),
    Float(D3DFMT_A16B16G16R16F, 8, GL_RGBA16F, 4, true),
    Float(D3DFMT_R32F, 4, GL_R32F, 1, true),
    Float(D3DFMT_G32R32F, 8, GL_RG32F, 2, true),
    Float(D3DFMT_A32B32G32R32F, 16, GL_RGBA32F, 4, true),
    Float(D3DFMT_G16R16, 4, GL_RG16, 2, true),
    Float(D3DFMT_A16B16G16R16, 8, GL_RGBA16, 4, true),
    Float(D3DFMT_V8U8, 2, GL_RG16F, 2, false),
    Float(D3DFMT_Q8W8V8U8, 4, GL_RGBA16F, 4, false),
    Float(D3DFMT_V16U16, 4, GL_RG16F, 2, false),
    Float(D3DFMT_L6V5U5, 2, GL_RGBA16F, 3, false),
    Float(D3DFMT_X8L8V8U8, 4, GL_RGBA16F, 3, false),
    Depth(D3DFMT_D16_LOCKABLE, 2, 16, 0),
    Depth(D3DFMT_D32, 4, 32, 0),
    Depth(D3DFMT_D15S1, 2, 15, 1),
    Depth(D3DFMT_D24S8, 4, 24, 8),
    Depth(D3DFMT_D24X8, 4, 24, 0),
    Depth(D3DFMT_D24X4S4, 4, 24, 4),
    Depth(D3DFMT_D16, 2, 16, 0),
    Depth(D3DFMT_D32F_LOCKABLE, 4, 32, 0),
    Depth(D3DFMT_D24FS8, 4, 24, 8),
};

// A linear search is enough for a table this short. The result is null for an unlisted format.
const FormatEntry* FindEntry(D3DFORMAT format)
{
    for (const FormatEntry& entry : kFormats)
    {
        if (entry.info.format == format)
        {
            return &entry;
        }
    }
    return nullptr;
}

// Assembles the pixel low byte first, whatever the host's byte order: the bytes 34 12 give 0x1234.
// `bytes` must be at most 4, since the shift would otherwise reach the width of the 32-bit result.
std::uint32_t ReadPixel(const std::uint8_t* p, UINT bytes)
{
    std::uint32_t v = 0;
    for (UINT i = 0; i < bytes; ++i)
    {
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    }
    return v;
}

void WritePixel(std::uint8_t* p, UINT bytes, std::uint32_t v)
{
    for (UINT i = 0; i < bytes; ++i)
    {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// Scales a channel of any width to 0..255, rounding to nearest. With R5G6B5 red (mask 0xF800) the
// shift is 11 and max is 31, so a field of 16 gives (16 * 255 + 15) / 31 = 132. The mask must not
// be zero, or the shift and the division are undefined. The widest field in the table, 16 bits,
// still fits the 32-bit product.
std::uint8_t Extract8(std::uint32_t pixel, std::uint32_t mask)
{
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    const std::uint32_t v = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((v * 255u + max / 2) / max);
}

// Inverse of Extract8, with the same need for a non-zero mask. For R5G6B5 red, 132 gives (132 * 31
// + 127) / 255 = 16, the field it was decoded from.
std::uint32_t Insert8(std::uint8_t value, std::uint32_t mask)
{
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    return (((value * max + 127u) / 255u) << shift) & mask;
}

// Two byte values stand for -1: 0x81 is -127 / 127, and 0x80 is -128 / 127, which falls just below
// -1 and is clamped.
float Snorm8(std::uint8_t v)
{
    return std::max(-1.0f, static_cast<std::int8_t>(v) / 127.0f);
}
// Scaling by 127 means -1 encodes as 0x81 and 0x80 is never written, so a source byte of 0x80
// comes back as 0x81 after a round trip.
std::uint8_t ToSnorm8(float v)
{
    return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)));
}
float Unorm16(std::uint16_t v)
{
    return v / 65535.0f;
}
std::uint16_t ToUnorm16(float v)
{
    return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
}

// Writes four floats for one pixel. Multi-byte fields go through memcpy because `p` may be
// unaligned for their type.
void DecodeFloatPixel(D3DFORMAT format, const std::uint8_t* p, float* out)
{
    // Channels the format does not store keep this 1.0, and so does the whole pixel when the
    // format is not one of the cases below.
    out[0] = out[1] = out[2] = out[3] = 1.0f;
    std::uint16_t h[4];
    float f[4];
    switch (format)
    {
    case D3DFMT_R16F:
    case D3DFMT_G16R16F:
    case D3DFMT_A16B16G16R16F:
    {
        const int n = format == D3DFMT_R16F ? 1 : format == D3DFMT_G16R16F ? 2 : 4;
        std::memcpy(h, p, n * 2);
        for (int i = 0; i < n; ++i)
        {
            out[i] = HalfToFloat(h[i]);
        }
        break;
    }
    case D3DFMT_R32F:
    case D3DFMT_G32R32F:
    case D3DFMT_A32B32G32R32F:
    {
        const int n = format == D3DFMT_R32F ? 1 : format == D3DFMT_G32R32F ? 2 : 4;
        std::memcpy(f, p, n * 4);
        for (int i = 0; i < n; ++i)
        {
            out[i] = f[i];
        }
        break;
    }
    case D3DFMT_G16R16:
    case D3DFMT_A16B16G16R16:
    {
        const int n = format == D3DFMT_G16R16 ? 2 : 4;
        std::memcpy(h, p, n * 2);
        for (int i = 0; i < n; ++i)
        {
            out[i] = Unorm16(h[i]);
        }
        break;
    }
    case D3DFMT_V8U8:
        out[0] = Snorm8(p[0]);
        out[1] = Snorm8(p[1]);
        break;
    case D3DFMT_Q8W8V8U8:
        for (int i = 0; i < 4; ++i)
        {
            out[i] = Snorm8(p[i]);
        }
        break;
    case D3DFMT_V16U16:
    {
        std::int16_t s[2];
        std::memcpy(s, p, 4);
        out[0] = std::max(-1.0f, s[0] / 32767.0f);
        out[1] = std::max(-1.0f, s[1] / 32767.0f);
        break;
    }
    case D3DFMT_L6V5U5:
    {
        const std::uint16_t v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
        // Sign-extends the 5-bit field by subtracting 32 when its top bit is set: 17 becomes -15,
        // hence -1.0. The field 16 becomes -16, which would give -1.07 without the clamp below.
        const int u5 = static_cast<int>(v & 31) - ((v & 16) ? 32 : 0);
        // 512 is bit 9, the top bit of the field held in bits 5 to 9.
        const int v5 = static_cast<int>((v >> 5) & 31) - ((v & 512) ? 32 : 0);
        out[0] = std::max(-1.0f, u5 / 15.0f);
        out[1] = std::max(-1.0f, v5 / 15.0f);
        out[2] = ((v >> 10) & 63) / 63.0f;
        break;
    }
    // The third byte is unsigned, unlike the first two, and the fourth is ignored, leaving alpha
    // at 1.0.
    case D3DFMT_X8L8V8U8:
        out[0] = Snorm8(p[0]);
        out[1] = Snorm8(p[1]);
        out[2] = p[2] / 255.0f;
        break;
    default:
        break;
    }
}

// Mirror of DecodeFloatPixel: it clamps the normalised formats to their range, drops channels the
// format lacks, and writes nothing for a format outside the cases.
void EncodeFloatPixel(D3DFORMAT format, const float* in, std::uint8_t* p)
{
    switch (format)
    {
    case D3DFMT_R16F:
    case D3DFMT_G16R16F:
    case D3DFMT_A16B16G16R16F:
    {
        const int n = format == D3DFMT_R16F ? 1 : format == D3DFMT_G16R16F ? 2 : 4;
        for (int i = 0; i < n; ++i)
        {
            const std::uint16_t h = FloatToHalf(in[i]);
            std::memcpy(p + 2 * i, &h, 2);
        }
        break;
    }
    case D3DFMT_R32F:
    case D3DFMT_G32R32F:
    case D3DFMT_A32B32G32R32F:
    {
        const int n = format == D3DFMT_R32F ? 1 : format == D3DFMT_G32R32F ? 2 : 4;
        std::memcpy(p, in, n * 4);
        break;
    }
    case D3DFMT_G16R16:
    case D3DFMT_A16B16G16R16:
    {
        const int n = format == D3DFMT_G16R16 ? 2 : 4;
        for (int i = 0; i < n; ++i)
        {
            const std::uint16_t h = ToUnorm16(in[i]);
            std::memcpy(p + 2 * i, &h, 2);
        }
        break;
    }
    case D3DFMT_V8U8:
        p[0] = ToSnorm8(in[0]);
        p[1] = ToSnorm8(in[1]);
        break;
    case D3DFMT_Q8W8V8U8:
        for (int i = 0; i < 4; ++i)
        {
            p[i] = ToSnorm8(in[i]);
        }
        break;
    case D3DFMT_V16U16:
    {
        const std::int16_t s[2] = {static_cast<std::int16_t>(std::lround(std::clamp(in[0], -1.0f, 1.0f) * 32767.0f)),
                                   static_cast<std::int16_t>(std::lround(std::clamp(in[1], -1.0f, 1.0f) * 32767.0f))};
        std::memcpy(p, s, 4);
        break;
    }
    case D3DFMT_L6V5U5:
    {
        // The mask keeps the low five bits of the two's complement value: -1.0 rounds to -15,
        // which is stored as 17 and decodes back to -1.0. Without it the sign bits would spill
        // into the neighbouring fields.
        const unsigned u = static_cast<unsigned>(std::lround(std::clamp(in[0], -1.0f, 1.0f) * 15.0f)) & 31;
        const unsigned v = static_cast<unsigned>(std::lround(std::clamp(in[1], -1.0f, 1.0f) * 15.0f)) & 31;
        const unsigned l = static_cast<unsigned>(std::lround(std::clamp(in[2], 0.0f, 1.0f) * 63.0f));
        const std::uint16_t packed = static_cast<std::uint16_t>(u | (v << 5) | (l << 10));
        std::memcpy(p, &packed, 2);
        break;
    }
    case D3DFMT_X8L8V8U8:
        p[0] = ToSnorm8(in[0]);
        p[1] = ToSnorm8(in[1]);
        p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(in[2], 0.0f, 1.0f) * 255.0f));
        p[3] = 0xFF;
        break;
    default:
        break;
    }
}
} // namespace

const FormatInfo* FindFormat(D3DFORMAT format)
{
    const FormatEntry* entry = FindEntry(format);
    return entry ? &entry->info : nullptr;
}

// Partial blocks count as whole ones: a DXT1 row 5 pixels wide takes (5 + 3) / 4 = 2 blocks, 16
// bytes. Uncompressed rows are tightly packed with no padding, so 3 pixels of R8G8B8 take 9 bytes.
// A compressed width of 0 still yields one block.
UINT RowPitch(const FormatInfo& info, UINT width)
{
    return info.compressed ? std::max(1u, (width + 3) / 4) * info.blockBytes : width * info.blockBytes;
}

UINT RowCount(const FormatInfo& info, UINT height)
{
    return info.compressed ? std::max(1u, (height + 3) / 4) : height;
}

// The size assumes rows at exactly RowPitch apart. A 5 by 5 DXT1 image takes 16 * 2 = 32 bytes.
UINT SurfaceBytes(const FormatInfo& info, UINT width, UINT height)
{
    return RowPitch(info, width) * RowCount(info, height);
}

// The output is tightly packed at width * 4 bytes a row, whatever `pitch` the source uses.
// Uncompressed formats must be ones on the Bgra8 path: the others have empty masks, and some have
// pixels too wide for ReadPixel.
void DecodeToBgra8(const FormatInfo& info, const std::uint8_t* source, UINT pitch, UINT width, UINT height,
                   std::uint8_t* bgra)
{
    if (info.compressed)
    {
        gpucodec::DecodeDxt(info.format, source, pitch, width, height, bgra);
        return;
    }
    // The entry is used without a null check, so `info` must describe a format in the table, as
    // one from FindFormat does.
    const FormatEntry* entry = FindEntry(info.format);
    const Masks& m = entry->masks;
    for (UINT y = 0; y < height; ++y)
    {
        const std::uint8_t* row = source + static_cast<std::size_t>(y) * pitch;
        std::uint8_t* out = bgra + static_cast<std::size_t>(y) * width * 4;
        // These pixels already lie in memory as B, G, R, A bytes. X8R8G8B8 cannot share the
        // shortcut, because its unused byte has to come out as 255.
        if (info.format == D3DFMT_A8R8G8B8)
        {
            std::memcpy(out, row, width * 4);
            continue;
        }
        for (UINT x = 0; x < width; ++x, out += 4)
        {
            const std::uint32_t pixel = ReadPixel(row + x * info.blockBytes, info.blockBytes);
            // An absent colour channel decodes to 0 and an absent alpha to 255, so A8 gives black
            // with its alpha and R5G6B5 is opaque. Luminance is copied to all three colours.
            const std::uint8_t r = m.r ? Extract8(pixel, m.r) : 0;
            out[2] = r;
            out[1] = m.luminance ? r : (m.g ? Extract8(pixel, m.g) : 0);
            out[0] = m.luminance ? r : (m.b ? Extract8(pixel, m.b) : 0);
            out[3] = m.a ? Extract8(pixel, m.a) : 255;
        }
    }
}

// Reads tightly packed B, G, R, A rows and writes rows `pitch` bytes apart; bytes between the end
// of a row and the next are left alone. The format must be in the table and on the Bgra8 path.
void EncodeFromBgra8(const FormatInfo& info, const std::uint8_t* bgra, UINT width, UINT height, std::uint8_t* dest,
                     UINT pitch)
{
    // Nothing is encoded into blocks: `dest` stays as it was, and the caller gets no signal of
    // that.
    if (info.compressed)
    {
        return;
    }
    const FormatEntry* entry = FindEntry(info.format);
    const Masks& m = entry->masks;
    for (UINT y = 0; y < height; ++y)
    {
        std::uint8_t* row = dest + static_cast<std::size_t>(y) * pitch;
        const std::uint8_t* in = bgra + static_cast<std::size_t>(y) * width * 4;
        for (UINT x = 0; x < width; ++x, in += 4)
        {
            std::uint32_t pixel = 0;
            if (m.luminance)
            {
                // Luminance as Direct3D weighs it when a colour is reduced to grey.
                const unsigned l = (in[2] * 299u + in[1] * 587u + in[0] * 114u + 500u) / 1000u;
                pixel |= Insert8(static_cast<std::uint8_t>(l), m.r);
            }
            else
            {
                // Insert8 cannot take an empty mask, so absent channels are skipped; for A8 only
                // the alpha below contributes.
                pixel |= m.r ? Insert8(in[2], m.r) : 0;
                pixel |= m.g ? Insert8(in[1], m.g) : 0;
                pixel |= m.b ? Insert8(in[0], m.b) : 0;
            }
            if (m.a)
            {
                pixel |= Insert8(in[3], m.a);
            }
            else
            {
                // Unused bits (the X of X8R8G8B8) read back as ones.
                const std::uint32_t used = m.r | m.g | m.b;
                // Four-byte pixels need their own case because shifting a 32-bit value by 32 is
                // undefined. For X1R5G5B5, all is 0xFFFF and used is 0x7FFF, so bit 0x8000 is set.
                const std::uint32_t all = info.blockBytes >= 4 ? 0xFFFFFFFFu : ((1u << (8 * info.blockBytes)) - 1);
                pixel |= all & ~used;
            }
            WritePixel(row + x * info.blockBytes, info.blockBytes, pixel);
        }
    }
}

// `rgba` needs width * height * 4 floats, with no gap between rows. Only formats that
// DecodeFloatPixel handles carry data over; others fill the output with ones.
void DecodeToFloat(const FormatInfo& info, const std::uint8_t* source, UINT pitch, UINT width, UINT height, float* rgba)
{
    for (UINT y = 0; y < height; ++y)
    {
        const std::uint8_t* row = source + static_cast<std::size_t>(y) * pitch;
        for (UINT x = 0; x < width; ++x)
        {
            DecodeFloatPixel(info.format, row + x * info.blockBytes,
                             rgba + (static_cast<std::size_t>(y) * width + x) * 4);
        }
    }
}

void EncodeFromFloat(const FormatInfo& info, const float* rgba, UINT width, UINT height, std::uint8_t* dest, UINT pitch)
{
    for (UINT y = 0; y < height; ++y)
    {
        std::uint8_t* row = dest + static_cast<std::size_t>(y) * pitch;
        for (UINT x = 0; x < width; ++x)
        {
            EncodeFloatPixel(info.format, rgba + (static_cast<std::size_t>(y) * width + x) * 4,
                             row + x * info.blockBytes);
        }
    }
}

// Rebuilds the number with a 5-bit exponent and a 10-bit mantissa, rounding halves away from zero.
// 1.0 has the exponent field 127, which becomes 15, and gives 0x3C00.
std::uint16_t FloatToHalf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const std::uint32_t sign = (bits >> 16) & 0x8000;
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127 + 15;
    std::uint32_t mantissa = bits & 0x7FFFFF;
    // Infinity and NaN must be caught before the overflow test, which would turn NaN into
    // infinity. Any NaN becomes one quiet pattern that keeps just its sign.
    if (((bits >> 23) & 0xFF) == 0xFF)
    {
        return static_cast<std::uint16_t>(sign | 0x7C00 | (mantissa ? 0x200 : 0));
    }
    // Exponent 31 is reserved for infinity and NaN in a half, so 65536 and above become infinity.
    if (exponent >= 31)
    {
        return static_cast<std::uint16_t>(sign | 0x7C00);
    }
    if (exponent <= 0)
    {
        // Below 2^-25 even rounding up cannot reach the smallest half, 2^-24, so only the sign
        // survives.
        if (exponent < -10)
        {
            return static_cast<std::uint16_t>(sign);
        }
        // A subnormal half has no implied leading one, so the bit is made explicit before
        // shifting. For 2^-15 the exponent is 0 and the shift 14, and 0x800000 >> 14 gives 0x200.
        mantissa |= 0x800000;
        const int shift = 14 - exponent;
        std::uint32_t half = mantissa >> shift;
        if ((mantissa >> (shift - 1)) & 1)
        {
            ++half;
        }
        return static_cast<std::uint16_t>(sign | half);
    }
    std::uint32_t half = sign | (static_cast<std::uint32_t>(exponent) << 10) | (mantissa >> 13);
    // Bit 12 is the highest of the 13 dropped bits. A carry out of the mantissa runs into the
    // exponent, which is the right result: 65520 goes from 0x7BFF to 0x7C00, infinity.
    if (mantissa & 0x1000)
    {
        ++half;
    }
    return static_cast<std::uint16_t>(half);
}

// Exact for finite values, since every half fits in a float.
float HalfToFloat(std::uint16_t value)
{
    const std::uint32_t sign = static_cast<std::uint32_t>(value & 0x8000) << 16;
    const std::uint32_t exponent = (value >> 10) & 31;
    std::uint32_t mantissa = value & 0x3FF;
    std::uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
        {
            bits = sign;
        }
        else
        {
            // Shifts the leading one up to bit 10, where a float implies it, and counts the
            // shifts. For mantissa 1 there are ten shifts and e ends at 9, so the exponent field
            // is 112 - 9 = 103, which is 2^-24.
            int e = -1;
            do
            {
                ++e;
                mantissa <<= 1;
            } while ((mantissa & 0x400) == 0);
            bits = sign | static_cast<std::uint32_t>(127 - 15 - e) << 23 | ((mantissa & 0x3FF) << 13);
        }
    }
    else if (exponent == 31)
    {
        // A zero mantissa stays infinity; anything else stays a NaN with its payload moved up.
        bits = sign | 0x7F800000 | (mantissa << 13);
    }
    else
    {
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    }
    float out;
    std::memcpy(&out, &bits, 4);
    return out;
}
} // namespace d3d9
