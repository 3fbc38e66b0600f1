/*
 * Translates Direct3D format codes into the engine's pixel-format records and back. Going in, a
 * code becomes a set of colour masks, a standard palette or DXT record, a bump layout or, failing
 * those, a renderer record holding just a bit size. Coming back, the record's kind and size narrow
 * the choice and one mask, usually red, settles it. The two directions mirror each other, so a
 * format added to one needs its counterpart in the other, with a mask that is distinct within its
 * kind and size.
 */
#include "engine/renderer/textures/D3DPixelFormats.h"

#include <cstdint>

namespace
{
PixelFormat Bump(std::uint32_t du, std::uint32_t dv, std::uint32_t luminance, std::uint32_t bits)
{
    PixelFormat format;
    format.SetBumpFromMasks(du, dv, luminance, bits);
    return format;
}

// Supplies sizes for codes that have no case of their own in `PixelFormatFromD3D`, counted over
// the whole pixel: four 16-bit channels give 64, and four 32-bit floats give 128. An unlisted
// code, such as D3DFMT_DXT2, gives 0.
std::uint32_t RendererFormatBits(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A16B16G16R16:
    case D3DFMT_Q16W16V16U16:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
        return 64;
    case D3DFMT_A8P8:
    case D3DFMT_D15S1:
    case D3DFMT_D16:
    case D3DFMT_R16F:
    case D3DFMT_CxV8U8:
        return 16;
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_A2W10V10U10:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32F_LOCKABLE:
    case D3DFMT_D24FS8:
    case D3DFMT_G16R16F:
    case D3DFMT_R32F:
        return 32;
    case D3DFMT_A32B32G32R32F:
        return 128;
    default:
        return 0;
    }
}
} // namespace

PixelFormat PixelFormatFromD3D(D3DFORMAT format)
{
    switch (format)
    {
    // Masks are passed as red, green, blue, alpha, then bits per pixel. For D3DFMT_R5G6B5, 0xF800,
    // 0x7E0 and 0x1F cover 5, 6 and 5 bits, which makes up the 16.
    case D3DFMT_R8G8B8:
        return PixelFormat::FromMasks(0xFF0000, 0xFF00, 0xFF, 0, 24);
    case D3DFMT_A8R8G8B8:
        return PixelFormat::FromMasks(0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 32);
    case D3DFMT_X8R8G8B8:
        // The unused byte has no mask but still counts towards the size, so the masks cover 24 of
        // the 32 bits.
        return PixelFormat::FromMasks(0xFF0000, 0xFF00, 0xFF, 0, 32);
    case D3DFMT_R5G6B5:
        return PixelFormat::FromMasks(0xF800, 0x7E0, 0x1F, 0, 16);
    case D3DFMT_X1R5G5B5:
        return PixelFormat::FromMasks(0x7C00, 0x3E0, 0x1F, 0, 16);
    case D3DFMT_A1R5G5B5:
        return PixelFormat::FromMasks(0x7C00, 0x3E0, 0x1F, 0x8000, 16);
    case D3DFMT_A4R4G4B4:
        return PixelFormat::FromMasks(0xF00, 0xF0, 0xF, 0xF000, 16);
    case D3DFMT_R3G3B2:
        return PixelFormat::FromMasks(0xE0, 0x1C, 0x3, 0, 8);
    case D3DFMT_A8:
        return PixelFormat::FromMasks(0, 0, 0, 0xFF, 8);
    case D3DFMT_A8R3G3B2:
        return PixelFormat::FromMasks(0xE0, 0x1C, 0x3, 0xFF00, 16);
    case D3DFMT_X4R4G4B4:
        return PixelFormat::FromMasks(0xF00, 0xF0, 0xF, 0, 16);
    case D3DFMT_A2B10G10R10:
        return PixelFormat::FromMasks(0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000u, 32);
    // Red sits in the low byte here, opposite to D3DFMT_A8R8G8B8; a red mask of 0xFF against
    // 0xFF0000 tells the two apart on the way back.
    case D3DFMT_A8B8G8R8:
        return PixelFormat::FromMasks(0xFF, 0xFF00, 0xFF0000, 0xFF000000u, 32);
    case D3DFMT_X8B8G8R8:
        return PixelFormat::FromMasks(0xFF, 0xFF00, 0xFF0000, 0, 32);
    case D3DFMT_G16R16:
        return PixelFormat::FromMasks(0xFFFF0000u, 0xFFFF, 0, 0, 32);
    case D3DFMT_A2R10G10B10:
        return PixelFormat::FromMasks(0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000u, 32);
    // Luminance goes into the blue mask, with red and green at 0. The zero red mask later picks
    // out L8, A8L8 and L16.
    case D3DFMT_L8:
        return PixelFormat::FromMasks(0, 0, 0xFF, 0, 8);
    case D3DFMT_A8L8:
        return PixelFormat::FromMasks(0, 0, 0xFF, 0xFF00, 16);
    case D3DFMT_A4L4:
        return PixelFormat::FromMasks(0, 0, 0xF, 0xF0, 8);
    case D3DFMT_L16:
        return PixelFormat::FromMasks(0, 0, 0xFFFF, 0, 16);
    case D3DFMT_P8:
        return PixelFormat::STD_PAL8;
    case D3DFMT_V8U8:
        return Bump(0xFF, 0xFF00, 0, 16);
    // Bump masks are passed as du, dv, luminance: here 0x1F, 0x3E0 and 0xFC00 take 5, 5 and 6 of
    // the 16 bits.
    case D3DFMT_L6V5U5:
        return Bump(0x1F, 0x3E0, 0xFC00, 16);
    case D3DFMT_X8L8V8U8:
        return Bump(0xFF, 0xFF00, 0xFF0000, 32);
    case D3DFMT_DXT1:
        return PixelFormat::STD_DXT1;
    case D3DFMT_DXT3:
        return PixelFormat::STD_DXT3;
    case D3DFMT_DXT5:
        return PixelFormat::STD_DXT5;
    default:
    {
        // Such a record cannot name its Direct3D format, so a caller wanting the code back must
        // keep it and pass it as `storedCode`.
        PixelFormat other;
        other.SetStandard(PixelFormat::PF_RENDERER, RendererFormatBits(format));
        return other;
    }
    }
}

D3DFORMAT D3DFromPixelFormat(const PixelFormat& format, D3DFORMAT storedCode)
{
    const std::uint32_t bits = format.m_ucBitsPerPixel;
    // Red means something only once kind and size are known: at 16 bits, 0xF00 is D3DFMT_X4R4G4B4
    // for `PF_RGB` but D3DFMT_A4R4G4B4 for `PF_RGBA`.
    const std::uint32_t red = format.m_auiMask[0];
    switch (format.GetKind())
    {
    case PixelFormat::PF_RGB:
        switch (bits)
        {
        case 8:
            return red == 0xE0 ? D3DFMT_R3G3B2 : red == 0 ? D3DFMT_L8 : D3DFMT_UNKNOWN;
        case 16:
            return red == 0        ? D3DFMT_L16
                   : red == 0xF00  ? D3DFMT_X4R4G4B4
                   : red == 0x7C00 ? D3DFMT_X1R5G5B5
                   : red == 0xF800 ? D3DFMT_R5G6B5
                                   : D3DFMT_UNKNOWN;
        case 24:
            return D3DFMT_R8G8B8;
        case 32:
            return red == 0xFF          ? D3DFMT_X8B8G8R8
                   : red == 0xFF0000    ? D3DFMT_X8R8G8B8
                   : red == 0xFFFF0000u ? D3DFMT_G16R16
                                        : D3DFMT_UNKNOWN;
        default:
            return D3DFMT_UNKNOWN;
        }
    case PixelFormat::PF_RGBA:
        switch (bits)
        {
        case 8:
            // The luminance-alpha layout keeps its luminance in the blue mask.
            return format.m_auiMask[2] == 0xF ? D3DFMT_A4L4 : format.m_auiMask[2] == 0 ? D3DFMT_A8 : D3DFMT_UNKNOWN;
        case 16:
            return red == 0        ? D3DFMT_A8L8
                   : red == 0xE0   ? D3DFMT_A8R3G3B2
                   : red == 0xF00  ? D3DFMT_A4R4G4B4
                   : red == 0x7C00 ? D3DFMT_A1R5G5B5
                                   : D3DFMT_UNKNOWN;
        case 32:
            return red == 0xFF         ? D3DFMT_A8B8G8R8
                   : red == 0x3FF      ? D3DFMT_A2B10G10R10
                   : red == 0xFF0000   ? D3DFMT_A8R8G8B8
                   : red == 0x3FF00000 ? D3DFMT_A2R10G10B10
                                       : D3DFMT_UNKNOWN;
        default:
            return D3DFMT_UNKNOWN;
        }
    // Both palette kinds give the same code, so the distinction between them is lost in Direct3D
    // terms.
    case PixelFormat::PF_PAL:
    case PixelFormat::PF_PALALPHA:
        return D3DFMT_P8;
    case PixelFormat::PF_DXT1:
        return D3DFMT_DXT1;
    case PixelFormat::PF_DXT3:
        return D3DFMT_DXT3;
    case PixelFormat::PF_DXT5:
        return D3DFMT_DXT5;
    case PixelFormat::PF_BUMP:
        return D3DFMT_V8U8;
    case PixelFormat::PF_BUMPLUMA:
        // Size alone separates the two luminance bump layouts; the masks are not looked at.
        return bits == 16 ? D3DFMT_L6V5U5 : bits == 32 ? D3DFMT_X8L8V8U8 : D3DFMT_UNKNOWN;
    case PixelFormat::PF_RENDERER:
        // Returned unchecked; with the default argument the answer is D3DFMT_UNKNOWN.
        return storedCode;
    default:
        return D3DFMT_UNKNOWN;
    }
}
