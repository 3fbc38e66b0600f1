// The converter's own formats, which conversions it accepts and which format it picks for a
// texture's preferences.
#include "engine/main/images/LevelConversion.h"
#include "engine/main/textures/NiDevImageConverter.h"

using LevelConversion::BitsPerPixel;

// The masks are given in the order red, green, blue, alpha, then the bits per pixel. Red sits in
// the lowest five bits here, so this is CONV_ARGB1555 with red and blue exchanged.
const PixelFormat NiDevImageConverter::CONV_RGBA1555_RLOW = PixelFormat::FromMasks(0x1F, 0x3E0, 0x7C00, 0x8000, 16);
const PixelFormat NiDevImageConverter::CONV_RGB565 = PixelFormat::FromMasks(0xF800, 0x7E0, 0x1F, 0, 16);
const PixelFormat NiDevImageConverter::CONV_ARGB1555 = PixelFormat::FromMasks(0x7C00, 0x3E0, 0x1F, 0x8000, 16);
const PixelFormat NiDevImageConverter::CONV_ARGB4444 = PixelFormat::FromMasks(0xF00, 0xF0, 0xF, 0xF000, 16);
const PixelFormat NiDevImageConverter::CONV_ARGB8888 = PixelFormat::FromMasks(0xFF0000, 0xFF00, 0xFF, 0xFF000000, 32);
// Alpha has three bits, 0x7000, and the top bit, 0x8000, belongs to no channel.
const PixelFormat NiDevImageConverter::CONV_A3RGB4444 = PixelFormat::FromMasks(0xF00, 0xF0, 0xF, 0x7000, 16);

namespace
{
bool IsOneOf(const PixelFormat& format, std::initializer_list<const PixelFormat*> formats)
{
    for (const PixelFormat* f : formats)
    {
        if (format == *f)
        {
            return true;
        }
    }
    return false;
}

bool HasBits(const PixelFormat& format, std::initializer_list<std::uint32_t> sizes)
{
    const std::uint32_t bits = BitsPerPixel(format);
    for (std::uint32_t size : sizes)
    {
        if (bits == size)
        {
            return true;
        }
    }
    return false;
}

// A palettised format tells of its alpha by its kind, since its pixels are only indices; for the
// others the width of channel 3 decides. The format choosers test for compressed sources
// separately.
bool HasAlpha(const PixelFormat& format)
{
    if (format.GetKind() == PixelFormat::PF_PALALPHA)
    {
        return true;
    }
    return format.GetKind() != PixelFormat::PF_PAL && format.GetChannelWidth(3) != 0;
}

// Compressed and palettised formats are ruled out first, so the bit count decides only for formats
// that store their channels directly in the pixel.
bool IsSixteenBit(const PixelFormat& format)
{
    return !format.IsCompressed() && !format.IsPalettised() && BitsPerPixel(format) == 16;
}
} // namespace

// Works by elimination: equal formats pass at once, then unsupported destinations are refused,
// then the first matching source family gives the answer. A source in none of the lists is
// refused, so a new source layout needs its own branch here.
bool NiDevImageConverter::CanConvertPixelData(const PixelFormat& source, const PixelFormat& destination) const
{
    using PF = PixelFormat;
    if (source == destination)
    {
        return true;
    }
    // Nothing is converted into a compressed format; one is accepted as destination only when the
    // source already has that very format, which the test above has let through.
    if (destination.IsCompressed())
    {
        return false;
    }
    // Because of this test, the 24 in the size lists below stands for the byte-ordered layout
    // only.
    if (BitsPerPixel(destination) == 24 && !LevelConversion::IsByteOrdered24(destination))
    {
        return false;
    }
    const bool colour = LevelConversion::IsColour(destination);
    const bool bump = LevelConversion::IsBump(destination);
    // A 4-bit source may become 24- or 32-bit colour but not 16-bit, unlike the 8-bit one below.
    // When it stays palettised the index width must stay too: STD_PAL4 to STD_PALA4 passes,
    // STD_PAL4 to STD_PAL8 does not.
    if (IsOneOf(source, {&PF::STD_PAL4, &PF::STD_PALA4}))
    {
        return colour ? HasBits(destination, {24, 32}) : IsOneOf(destination, {&PF::STD_PAL4, &PF::STD_PALA4});
    }
    if (IsOneOf(source, {&PF::STD_PAL8, &PF::STD_PALA8}))
    {
        return colour ? HasBits(destination, {16, 24, 32}) : IsOneOf(destination, {&PF::STD_PAL8, &PF::STD_PALA8});
    }
    if (IsOneOf(source, {&PF::STD_RGB24, &PF::STD_RGBA32}) || source.IsCompressed())
    {
        return (colour || bump) && HasBits(destination, {16, 24, 32});
    }
    // Bump sources go only to other bump formats, never back to colour.
    if (IsOneOf(source, {&PF::STD_BUMP16, &PF::STD_BUMPLUMA32}))
    {
        return bump && HasBits(destination, {16, 24, 32});
    }
    if (IsOneOf(source, {&PF::STD_RGBA16, &PF::STD_BGRA16}))
    {
        const std::uint32_t* m = destination.m_auiMask;
        // Only red and blue may change places; green and the alpha bit must stay put.
        // CONV_RGBA1555_RLOW passes by the first pair of masks and CONV_ARGB1555 by the second,
        // while CONV_RGB565 fails at once because its alpha mask is 0.
        return BitsPerPixel(destination) == 16 && m[3] == 0x8000 && m[1] == 0x3E0 &&
               ((m[0] == 0x1F && m[2] == 0x7C00) || (m[0] == 0x7C00 && m[2] == 0x1F));
    }
    return false;
}

// The variant selects a rule set. Variant 0 ignores the source and keeps the fallback except for
// bump layouts; an unknown variant gives the empty format, which callers can detect with
// IsNullFormat.
PixelFormat NiDevImageConverter::ChooseFormat(std::uint32_t variant, const NiTexture::TexturePrefs& prefs,
                                              const PixelFormat& source, const PixelFormat& fallback) const
{
    switch (variant)
    {
    case 0:
        // With the bump layout a CONV_RGB565 fallback becomes STD_RGBA32, while a compressed or
        // 24-bit fallback is kept.
        if ((fallback.IsPalettised() || IsSixteenBit(fallback)) && prefs.m_uiLayout == NiTexture::LPREF_BUMP)
        {
            return PixelFormat::STD_RGBA32;
        }
        return fallback;
    case 1:
        return ChooseFormatVariant1(prefs, source, fallback);
    case 2:
        return ChooseFormatVariant2(prefs, source, fallback);
    case 3:
        return ChooseFormatVariant3(prefs, source, fallback);
    default:
        return PixelFormat();
    }
}

PixelFormat NiDevImageConverter::ChooseFormatVariant1(const NiTexture::TexturePrefs& prefs, const PixelFormat& source,
                                                      const PixelFormat& fallback) const
{
    switch (prefs.m_uiLayout)
    {
    case NiTexture::LPREF_PAL8:
        return PixelFormat::STD_PALA8;
    case NiTexture::LPREF_16:
        return CONV_RGBA1555_RLOW;
    case NiTexture::LPREF_PAL4:
        return PixelFormat::STD_PALA4;
    case NiTexture::LPREF_DEFAULT:
        // A default layout follows the pixel size of the fallback; sizes other than 4, 8 and 16
        // leave both switches and reach the choice by alpha at the end.
        switch (BitsPerPixel(fallback))
        {
        case 4:
            return PixelFormat::STD_PALA4;
        case 8:
            return PixelFormat::STD_PALA8;
        case 16:
            return CONV_RGBA1555_RLOW;
        default:
            break;
        }
        break;
    default:
        break;
    }
    // A compressed source counts as having alpha, so 24-bit colour is chosen only for an
    // uncompressed source without any.
    return HasAlpha(source) || source.IsCompressed() ? PixelFormat::STD_RGBA32 : PixelFormat::STD_RGB24;
}

PixelFormat NiDevImageConverter::ChooseFormatVariant2(const NiTexture::TexturePrefs& prefs, const PixelFormat& source,
                                                      const PixelFormat& fallback) const
{
    const bool opaque = !HasAlpha(source) && !source.IsCompressed();
    // The flag rules out the one-bit format. For a source with alpha and APREF_ONE_BIT, LPREF_16
    // passes false and gets CONV_ARGB1555, while a 16-bit fallback under LPREF_DEFAULT passes true
    // and gets CONV_ARGB4444.
    const auto sixteen = [&](bool alpha4444)
    {
        if (opaque)
        {
            return CONV_RGB565;
        }
        return prefs.m_uiAlpha == NiTexture::APREF_ONE_BIT && !alpha4444 ? CONV_ARGB1555 : CONV_ARGB4444;
    };
    switch (prefs.m_uiLayout)
    {
    case NiTexture::LPREF_16:
        return sixteen(false);
    case NiTexture::LPREF_COMPRESSED:
        // STD_DXT5 needs both a source that may carry alpha and a wish for smooth alpha;
        // everything else gets STD_DXT1.
        return opaque || prefs.m_uiAlpha != NiTexture::APREF_SMOOTH ? PixelFormat::STD_DXT1 : PixelFormat::STD_DXT5;
    case NiTexture::LPREF_BUMP:
        return PixelFormat::STD_RGBA32;
    case NiTexture::LPREF_PAL8:
    case NiTexture::LPREF_PAL4:
        return opaque ? PixelFormat::STD_PAL8 : PixelFormat::STD_PALA8;
    case NiTexture::LPREF_DEFAULT:
        if (fallback.IsPalettised())
        {
            return opaque ? PixelFormat::STD_PAL8 : PixelFormat::STD_PALA8;
        }
        if (fallback.IsCompressed())
        {
            return fallback;
        }
        if (IsSixteenBit(fallback))
        {
            return sixteen(true);
        }
        return CONV_ARGB8888;
    default:
        return CONV_ARGB8888;
    }
}

// Unlike variant 2, this one never looks at prefs.m_uiAlpha: a compressed choice is STD_DXT1
// whatever the source, and 16-bit colour with alpha is CONV_A3RGB4444.
PixelFormat NiDevImageConverter::ChooseFormatVariant3(const NiTexture::TexturePrefs& prefs, const PixelFormat& source,
                                                      const PixelFormat& fallback) const
{
    const bool alpha = HasAlpha(source) || source.IsCompressed();
    switch (prefs.m_uiLayout)
    {
    case NiTexture::LPREF_PAL8:
    case NiTexture::LPREF_PAL4:
        return alpha ? PixelFormat::STD_PALA8 : PixelFormat::STD_PAL8;
    case NiTexture::LPREF_COMPRESSED:
        return PixelFormat::STD_DXT1;
    case NiTexture::LPREF_16:
        return alpha ? CONV_A3RGB4444 : CONV_RGB565;
    case NiTexture::LPREF_DEFAULT:
        if (fallback.IsPalettised())
        {
            return alpha ? PixelFormat::STD_PALA8 : PixelFormat::STD_PAL8;
        }
        if (IsSixteenBit(fallback))
        {
            return alpha ? CONV_A3RGB4444 : CONV_RGB565;
        }
        if (fallback.IsCompressed())
        {
            return PixelFormat::STD_DXT1;
        }
        return PixelFormat::STD_RGBA32;
    default:
        return PixelFormat::STD_RGBA32;
    }
}
