/*
 * Turns two option numbers and the device's capability bits into filter settings. The options
 * first give one wish for sampling and one for mip levels. Reduce then lowers that wish separately
 * for minification, magnification and mip, so the three results can differ on one device.
 */
#include "base/graphic/utilities/TextureFilterChoice.h"

#include "platform/d3d9/D3D9Types.h"

#include <algorithm>

namespace
{
// Filter capability bits of D3DCAPS9::TextureFilterCaps.
constexpr DWORD kMinPoint = 0x100;
constexpr DWORD kMinLinear = 0x200;
constexpr DWORD kMinAnisotropic = 0x400;
constexpr DWORD kMipPoint = 0x10000;
constexpr DWORD kMipLinear = 0x20000;
constexpr DWORD kMagPoint = 0x1000000;
constexpr DWORD kMagLinear = 0x2000000;
constexpr DWORD kMagAnisotropic = 0x4000000;

// Steps down from anisotropic to linear to point to none until the device has the cap.
std::uint32_t Reduce(std::uint32_t filter, DWORD caps, DWORD point, DWORD linear, DWORD anisotropic)
{
    // The checks run from high to low so that one call can fall several steps: with only the point
    // bit set, 3 becomes 2, then 1. Values above 3 count as anisotropic.
    if (filter >= D3DTEXF_ANISOTROPIC && (caps & anisotropic) == 0)
    {
        filter = D3DTEXF_LINEAR;
    }
    if (filter == D3DTEXF_LINEAR && (caps & linear) == 0)
    {
        filter = D3DTEXF_POINT;
    }
    if (filter == D3DTEXF_POINT && (caps & point) == 0)
    {
        filter = D3DTEXF_NONE;
    }
    return filter;
}
} // namespace

TextureFilterChoice ChooseTextureFilter(std::uint32_t anisotropy, std::uint32_t filter, const D3DCAPS9* caps)
{
    TextureFilterChoice choice;
    if (!caps)
    {
        return choice;
    }
    std::uint32_t sampling = D3DTEXF_NONE;
    std::uint32_t mip = D3DTEXF_NONE;
    if (anisotropy < 2)
    {
        anisotropy = 1;
        constexpr std::uint32_t kTable[6][2] = {
            {D3DTEXF_POINT, D3DTEXF_NONE},  {D3DTEXF_LINEAR, D3DTEXF_NONE},  {D3DTEXF_LINEAR, D3DTEXF_LINEAR},
            {D3DTEXF_POINT, D3DTEXF_POINT}, {D3DTEXF_POINT, D3DTEXF_LINEAR}, {D3DTEXF_LINEAR, D3DTEXF_POINT},
        };
        // A number outside the table keeps both filters at none.
        if (filter < 6)
        {
            sampling = kTable[filter][0];
            mip = kTable[filter][1];
        }
    }
    else
    {
        sampling = D3DTEXF_ANISOTROPIC;
        mip = D3DTEXF_LINEAR;
    }
    const DWORD filterCaps = caps->TextureFilterCaps;
    choice.minFilter = Reduce(sampling, filterCaps, kMinPoint, kMinLinear, kMinAnisotropic);
    choice.magFilter = Reduce(sampling, filterCaps, kMagPoint, kMagLinear, kMagAnisotropic);
    // There is no anisotropic mip filtering: the anisotropic cap never counts.
    choice.mipFilter = Reduce(mip, filterCaps, kMipPoint, kMipLinear, 0);
    // The outer bound keeps the result at 1 or more even if the device reports 0; a wish of 16
    // with a maximum of 8 gives 8.
    choice.anisotropy = std::max<std::uint32_t>(1, std::min<std::uint32_t>(anisotropy, caps->MaxAnisotropy));
    return choice;
}
