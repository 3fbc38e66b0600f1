/*
 * Builds pixel layouts from channel masks, palette depths or compression kinds, and moves them to
 * and from a stream. The setters keep the readable fields and the two packed words in step:
 * PackChannels derives widths and shifts from the masks, and BitsCode squeezes the depth into
 * three bits. The standard formats are made by the same routes, and SetStandard copies or builds
 * one by its kind. ReadFromStream takes the packed words as stored and brings older file versions
 * to the present form.
 */
#include "engine/main/images/PixelFormat.h"

#include "engine/main/core/NiStream.h"

#include <bit>

namespace
{
// Code 0 stands for every depth without a code of its own, so such depths can't be told apart by
// the descriptor.
std::uint32_t BitsCode(std::uint32_t bits)
{
    switch (bits)
    {
    case 8:
        return 1;
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    case 4:
        return 5;
    case 64:
        return 6;
    case 128:
        return 7;
    default:
        return 0;
    }
}

// The lowest set bit gives the shift and the unbroken run of ones above it the width: 0x3E0 gives
// shift 5 and width 5. A mask with gaps would count only its first run. Zero is handled apart, as
// it would lead to a shift by 32, which is undefined.
void ChannelFromMask(std::uint32_t mask, std::uint32_t& shift, std::uint32_t& width)
{
    if (!mask)
    {
        shift = 0;
        width = 0;
        return;
    }
    shift = static_cast<std::uint32_t>(std::countr_zero(mask));
    width = static_cast<std::uint32_t>(std::countr_one(mask >> shift));
}

// The descriptor holds the kind in bits 0 to 4, the depth code in bits 5 to 7 and four 6-bit
// widths from bit 8; the shifts word holds 8 bits a channel. STD_RGBA32 comes to descriptor
// 0x20820881 and shifts 0x18100800. The masks must be set before the call.
void PackChannels(PixelFormat& format, std::uint32_t kind, std::uint32_t code)
{
    format.m_uiDescriptor = (kind & 0x1F) | ((code & 7) << 5);
    format.m_uiShifts = 0;
    for (int c = 0; c < 4; ++c)
    {
        std::uint32_t shift = 0, width = 0;
        ChannelFromMask(format.m_auiMask[c], shift, width);
        format.m_uiDescriptor |= (width & 0x3F) << (8 + 6 * c);
        format.m_uiShifts |= (shift & 0xFF) << (8 * c);
    }
}
} // namespace

PixelFormat PixelFormat::FromMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha,
                                   std::uint32_t bitsPerPixel)
{
    PixelFormat format;
    format.SetFromMasks(red, green, blue, alpha, bitsPerPixel);
    return format;
}

PixelFormat PixelFormat::Palettised(bool hasAlpha, std::uint32_t bitsPerPixel)
{
    PixelFormat format;
    format.SetPalettised(hasAlpha, bitsPerPixel);
    return format;
}

// Masks and bits per pixel stay 0, so code that sizes a buffer from the depth must treat these
// kinds apart.
PixelFormat PixelFormat::Compressed(PixelFormatKind kind)
{
    PixelFormat format;
    format.m_eFormat = kind;
    format.m_uiDescriptor = kind;
    return format;
}

namespace
{
PixelFormat Bump(std::uint32_t du, std::uint32_t dv, std::uint32_t luminance, std::uint32_t bits)
{
    PixelFormat format;
    format.SetBumpFromMasks(du, dv, luminance, bits);
    return format;
}
} // namespace

const PixelFormat PixelFormat::STD_PAL4 = PixelFormat::Palettised(false, 4);
const PixelFormat PixelFormat::STD_PALA4 = PixelFormat::Palettised(true, 4);
const PixelFormat PixelFormat::STD_PAL8 = PixelFormat::Palettised(false, 8);
const PixelFormat PixelFormat::STD_PALA8 = PixelFormat::Palettised(true, 8);
// Masks apply to the pixel as a little-endian number, so 0xFF is the first byte in memory and the
// bytes run red, green, blue.
const PixelFormat PixelFormat::STD_RGB24 = PixelFormat::FromMasks(0xFF, 0xFF00, 0xFF0000, 0, 24);
const PixelFormat PixelFormat::STD_RGBA32 = PixelFormat::FromMasks(0xFF, 0xFF00, 0xFF0000, 0xFF000000u, 32);
const PixelFormat PixelFormat::STD_BUMP16 = Bump(0xFF, 0xFF00, 0, 16);
const PixelFormat PixelFormat::STD_BUMPLUMA32 = Bump(0xFF, 0xFF00, 0xFF0000, 32);
const PixelFormat PixelFormat::STD_RGBA16 = PixelFormat::FromMasks(0x1F, 0x3E0, 0x7C00, 0x8000, 16);
const PixelFormat PixelFormat::STD_BGRA16 = PixelFormat::FromMasks(0x7C00, 0x3E0, 0x1F, 0x8000, 16);
const PixelFormat PixelFormat::STD_DXT1 = PixelFormat::Compressed(PF_DXT1);
const PixelFormat PixelFormat::STD_DXT3 = PixelFormat::Compressed(PF_DXT3);
const PixelFormat PixelFormat::STD_DXT5 = PixelFormat::Compressed(PF_DXT5);

void PixelFormat::SetStandard(std::uint32_t kind, std::uint32_t bitsPerPixel)
{
    // Assigning to *this replaces the layout flag too. The cases that end in break get the old
    // flag back below; those that return take the standard format's flag, which is 0.
    const std::uint32_t layout = m_uiLayoutFlag;
    switch (kind)
    {
    case PF_RGB:
        *this = STD_RGB24;
        return;
    case PF_RGBA:
        *this = STD_RGBA32;
        return;
    case PF_PAL:
        *this = STD_PAL8;
        return;
    case PF_PALALPHA:
        *this = STD_PALA8;
        return;
    case PF_BUMP:
        *this = STD_BUMP16;
        return;
    case PF_BUMPLUMA:
        *this = STD_BUMPLUMA32;
        return;
    case PF_DXT1:
    case PF_DXT3:
    case PF_DXT5:
        *this = Compressed(static_cast<PixelFormatKind>(kind));
        break;
    case PF_RGB24_PLANAR:
        *this = PixelFormat();
        m_eFormat = PF_RGB24_PLANAR;
        m_ucBitsPerPixel = 24;
        m_uiDescriptor = PF_RGB24_PLANAR | (3u << 5);
        break;
    case PF_RENDERER:
        *this = PixelFormat();
        m_eFormat = PF_RENDERER;
        m_ucBitsPerPixel = bitsPerPixel;
        m_uiDescriptor = PF_RENDERER | (BitsCode(bitsPerPixel) << 5);
        break;
    // An unknown kind leaves the format as it was.
    default:
        return;
    }
    m_uiLayoutFlag = layout;
}

void PixelFormat::SetFromMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha,
                               std::uint32_t bitsPerPixel)
{
    m_auiMask[0] = red;
    m_auiMask[1] = green;
    m_auiMask[2] = blue;
    m_auiMask[3] = alpha;
    m_ucBitsPerPixel = bitsPerPixel;
    m_uiLayoutFlag = 0;
    m_eFormat = alpha ? PF_RGBA : PF_RGB;
    PackChannels(*this, m_eFormat, BitsCode(bitsPerPixel));
}

void PixelFormat::SetBumpFromMasks(std::uint32_t du, std::uint32_t dv, std::uint32_t luminance,
                                   std::uint32_t bitsPerPixel)
{
    m_auiMask[0] = du;
    m_auiMask[1] = dv;
    m_auiMask[2] = 0;
    // Luminance takes the fourth slot and the third stays empty, so its width and shift sit where
    // alpha's would.
    m_auiMask[3] = luminance;
    m_ucBitsPerPixel = bitsPerPixel;
    m_uiLayoutFlag = 0;
    m_eFormat = luminance ? PF_BUMPLUMA : PF_BUMP;
    // Bump depths of 8, 64 and 128 are given code 0 here, although BitsCode has codes for them.
    const bool coded = bitsPerPixel == 4 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
    PackChannels(*this, m_eFormat, coded ? BitsCode(bitsPerPixel) : 0);
}

void PixelFormat::SetPalettised(bool hasAlpha, std::uint32_t bitsPerPixel)
{
    // Anything other than 4 becomes 8.
    m_ucBitsPerPixel = bitsPerPixel == 4 ? 4 : 8;
    for (std::uint32_t& mask : m_auiMask)
    {
        mask = 0;
    }
    m_uiLayoutFlag = 0;
    m_eFormat = hasAlpha ? PF_PALALPHA : PF_PAL;
    // 5 and 1 are the codes BitsCode gives to depths 4 and 8.
    m_uiDescriptor = m_eFormat | ((m_ucBitsPerPixel == 4 ? 5u : 1u) << 5);
    m_uiShifts = 0;
}

void PixelFormat::ReadFromStream(NiStream& stream)
{
    const std::uint32_t version = stream.GetFileVersion();
    stream.Read(m_eFormat);
    for (std::uint32_t& mask : m_auiMask)
    {
        stream.Read(mask);
    }
    stream.Read(m_ucBitsPerPixel);
    stream.Read(m_uiDescriptor);
    stream.Read(m_uiShifts);
    m_uiLayoutFlag = 0;
    if (version >= NiStream::Version(10, 0, 1, 11))
    {
        stream.Read(m_uiLayoutFlag);
    }
    else if (version == NiStream::Version(10, 0, 1, 0) && (m_eFormat & 0x10000))
    {
        m_uiLayoutFlag = 1;
        m_eFormat &= ~0x10000u;
    }
    // Older files pack the shifts in 5 bits a channel, and they are spread to 8 bits so that
    // comparisons work: shifts 0, 8, 16 and 24 are stored as 0xC4100 and become 0x18100800.
    if (version < NiStream::Version(10, 1, 0, 103))
    {
        const std::uint32_t old = m_uiShifts;
        m_uiShifts = (old & 0x1F) | (old & 0x3E0) << 3 | (old & 0x7C00) << 6 | (old & 0xF8000) << 9;
    }
}

void PixelFormat::WriteToStream(NiStream& stream) const
{
    stream.Write(m_eFormat);
    for (std::uint32_t mask : m_auiMask)
    {
        stream.Write(mask);
    }
    stream.Write(m_ucBitsPerPixel);
    stream.Write(m_uiDescriptor);
    stream.Write(m_uiShifts);
    stream.Write(m_uiLayoutFlag);
}
