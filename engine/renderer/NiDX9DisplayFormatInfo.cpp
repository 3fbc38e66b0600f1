/*
 * Asks Direct3D which back-buffer and depth-stencil formats work together under one display
 * format, and answers later queries from the stored results. Build makes the object, probes the
 * device separately for windowed and full-screen use, and stores one table per accepted
 * back-buffer format. The queries find that table through LookUpRenderTarget, mostly by way of
 * Entry, and don't call Direct3D again. Rows of a table follow the order of DepthFormats, so
 * filling and looking up have to agree on that order.
 */
#include "engine/renderer/NiDX9DeviceDesc.h"

#include <cstdlib>

namespace
{
constexpr D3DMULTISAMPLE_TYPE kDescMaxMultisampleType = 16;

// Type n is kept as bit n - 1, so types 1 to 16 fill the 16 bits exactly: a device that accepts
// only types 2 and 4 gives 0x000A. Type 0, no multisampling, has no bit. A failed check just
// leaves its bit clear.
std::uint16_t MultisampleMaskOf(IDirect3D9* direct3D, UINT adapter, D3DDEVTYPE type, D3DFORMAT format, bool windowed)
{
    std::uint16_t mask = 0;
    for (D3DMULTISAMPLE_TYPE n = 1; n <= kDescMaxMultisampleType; ++n)
    {
        if (SUCCEEDED(direct3D->CheckDeviceMultiSampleType(adapter, type, format, windowed ? TRUE : FALSE, n, nullptr)))
        {
            mask = static_cast<std::uint16_t>(mask | (1u << (n - 1)));
        }
    }
    return mask;
}

// The half of one depth format: its usable byte and the multisample types it shares with the
// display format's own mask.
void FillDepthEntry(IDirect3D9* direct3D, UINT adapter, D3DDEVTYPE type, D3DFORMAT depth, bool windowed, bool usable,
                    std::uint16_t displayMask, NiDX9DeviceDesc::DisplayFormatInfo::DepthEntry& entry)
{
    entry.m_ucUsable = usable ? 1 : 0;
    for (D3DMULTISAMPLE_TYPE n = 1; n <= kDescMaxMultisampleType; ++n)
    {
        // Types the display format refused are skipped, so the entry gains only bits that
        // displayMask has too. A mask of 0, which Build passes for a mode that isn't wanted, adds
        // nothing.
        if (!(displayMask & (1u << (n - 1))))
        {
            continue;
        }
        DWORD qualities = 0;
        if (SUCCEEDED(
                direct3D->CheckDeviceMultiSampleType(adapter, type, depth, windowed ? TRUE : FALSE, n, &qualities)))
        {
            entry.m_usMultisampleMask = static_cast<std::uint16_t>(entry.m_usMultisampleMask | (1u << (n - 1)));
            if (n == D3DMULTISAMPLE_NONMASKABLE)
            {
                // The count is kept in one byte, so it is capped first: 300 levels become 255,
                // where a bare cast would leave 44.
                entry.m_ucNonmaskableQualities = static_cast<std::uint8_t>(qualities > 255 ? 255 : qualities);
            }
        }
    }
}
} // namespace

using DisplayFormatInfo = NiDX9DeviceDesc::DisplayFormatInfo;

// The two flags come in the opposite order from Build's, and both are bool, so the compiler
// accepts a swapped call.
DisplayFormatInfo::DisplayFormatInfo(D3DFORMAT displayFormat, bool windowed, bool fullScreen)
    : m_uiDisplayFormat(displayFormat), m_ucWindowed(windowed ? 1 : 0), m_ucFullScreen(fullScreen ? 1 : 0)
{
}

std::unique_ptr<DisplayFormatInfo> DisplayFormatInfo::Build(IDirect3D9* direct3D, UINT adapter, D3DDEVTYPE type,
                                                            D3DFORMAT displayFormat, bool fullScreen, bool windowed)
{
    auto info = std::make_unique<DisplayFormatInfo>(displayFormat, windowed, fullScreen);
    const std::uint16_t windowedMask = windowed ? MultisampleMaskOf(direct3D, adapter, type, displayFormat, true) : 0;
    const std::uint16_t fullScreenMask =
        fullScreen ? MultisampleMaskOf(direct3D, adapter, type, displayFormat, false) : 0;
    // Counting up works because these format numbers run without gaps, from 20 for D3DFMT_R8G8B8
    // to 30 for D3DFMT_X4R4G4B4.
    for (D3DFORMAT backBuffer = D3DFMT_R8G8B8; backBuffer <= D3DFMT_X4R4G4B4; ++backBuffer)
    {
        if (FAILED(direct3D->CheckDeviceFormat(adapter, type, displayFormat, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE,
                                               backBuffer)))
        {
            continue;
        }
        RenderTargetInfo target;
        bool anyDepth = false;
        for (std::uint32_t k = 0; k < DepthFormatCount; ++k)
        {
            const D3DFORMAT depth = DepthFormats[k];
            // The depth format must exist under this display format and also match this back
            // buffer. A row that fails either check keeps its default contents in both halves.
            if (FAILED(direct3D->CheckDeviceFormat(adapter, type, displayFormat, D3DUSAGE_DEPTHSTENCIL,
                                                   D3DRTYPE_SURFACE, depth)) ||
                FAILED(direct3D->CheckDepthStencilMatch(adapter, type, displayFormat, backBuffer, depth)))
            {
                continue;
            }
            anyDepth = true;
            // Both halves are filled even when one mode isn't wanted; with windowed false, this
            // half gets usable 0 and, from a mask of 0, no multisample bits.
            FillDepthEntry(direct3D, adapter, type, depth, true, windowed, windowedMask, target.m_akWindowed[k]);
            FillDepthEntry(direct3D, adapter, type, depth, false, fullScreen, fullScreenMask, target.m_akFullScreen[k]);
        }
        // A back buffer without a matching depth format is left out, so looking it up gives null
        // instead of a table of untouched rows.
        if (anyDepth)
        {
            info->StoreRenderTarget(backBuffer, target);
        }
    }
    return info;
}

const DisplayFormatInfo::RenderTargetInfo* DisplayFormatInfo::LookUpRenderTarget(D3DFORMAT backBuffer) const
{
    const auto found = m_kRenderTargets.find(backBuffer);
    return found == m_kRenderTargets.end() ? nullptr : found->second.get();
}

void DisplayFormatInfo::StoreRenderTarget(D3DFORMAT backBuffer, const RenderTargetInfo& info)
{
    // Stores a copy. Storing the same back buffer again destroys the earlier table, and with it
    // whatever pointers LookUpRenderTarget or Entry gave out for it.
    m_kRenderTargets[backBuffer] = std::make_unique<RenderTargetInfo>(info);
}

// The pointer leads into the stored table, so it lasts no longer than this object. Null means that
// the back buffer was not stored or that the depth format has no row; callers must test for it.
const DisplayFormatInfo::DepthEntry* DisplayFormatInfo::Entry(bool windowed, D3DFORMAT backBuffer,
                                                              D3DFORMAT depth) const
{
    const RenderTargetInfo* target = LookUpRenderTarget(backBuffer);
    const std::int32_t row = DepthFormatIndex(depth);
    if (!target || row < 0)
    {
        return nullptr;
    }
    return windowed ? &target->m_akWindowed[row] : &target->m_akFullScreen[row];
}

bool DisplayFormatInfo::DepthFormatUsable(bool windowed, D3DFORMAT backBuffer, D3DFORMAT depth) const
{
    const DepthEntry* entry = Entry(windowed, backBuffer, depth);
    return entry && entry->m_ucUsable != 0;
}

std::uint32_t DisplayFormatInfo::NonmaskableQualityCount(bool windowed, D3DFORMAT backBuffer, D3DFORMAT depth) const
{
    const DepthEntry* entry = Entry(windowed, backBuffer, depth);
    return entry ? entry->m_ucNonmaskableQualities : 0;
}

bool DisplayFormatInfo::SupportsDepthFormat(bool windowed, D3DMULTISAMPLE_TYPE multisample, D3DFORMAT backBuffer,
                                            D3DFORMAT depth) const
{
    const DepthEntry* entry = Entry(windowed, backBuffer, depth);
    if (!entry)
    {
        return false;
    }
    if (multisample == D3DMULTISAMPLE_NONE)
    {
        return true;
    }
    // The range test comes first because shifting by the width of the integer or more is
    // undefined. Type 4 tests bit 3, 0x0008.
    return multisample <= kDescMaxMultisampleType && (entry->m_usMultisampleMask & (1u << (multisample - 1))) != 0;
}

D3DFORMAT DisplayFormatInfo::PickDepthStencilForSelf(std::uint32_t depthBits, std::uint32_t stencilRequest) const
{
    return PickDepthStencil(m_uiDisplayFormat, depthBits, stencilRequest);
}

// Scans the rows usable in full screen and keeps the one nearest to the wanted depth and stencil
// bits. A stencil request of 1 with 16 depth bits aims at 15 and 1; a request above 1 aims at 24
// and 8 whatever depthBits says.
D3DFORMAT DisplayFormatInfo::PickDepthStencil(D3DFORMAT backBuffer, std::uint32_t depthBits,
                                              std::uint32_t stencilRequest) const
{
    std::int64_t wantedDepth = depthBits;
    std::int64_t wantedStencil = 0;
    if (stencilRequest == 1)
    {
        wantedDepth = depthBits > 16 ? 24 : 15;
        wantedStencil = 1;
    }
    else if (stencilRequest != 0)
    {
        wantedDepth = 24;
        wantedStencil = 8;
    }
    const RenderTargetInfo* target = LookUpRenderTarget(backBuffer);
    if (!target)
    {
        return D3DFMT_UNKNOWN;
    }
    // The starting distances are those of a format with no bits at all, so a format further off
    // than that is refused. With no stencil wanted the stencil distance starts at 0, which rules
    // out formats that carry stencil bits.
    std::int64_t bestDepthDistance = wantedDepth;
    std::int64_t bestStencilDistance = wantedStencil;
    D3DFORMAT best = D3DFMT_UNKNOWN;
    for (std::uint32_t k = 0; k < DepthFormatCount; ++k)
    {
        if (!target->m_akFullScreen[k].m_ucUsable)
        {
            continue;
        }
        std::uint32_t depth = 0;
        std::uint32_t stencil = 0;
        DepthStencilBits(DepthFormats[k], depth, stencil);
        const std::int64_t depthDistance = std::llabs(static_cast<std::int64_t>(depth) - wantedDepth);
        const std::int64_t stencilDistance = std::llabs(static_cast<std::int64_t>(stencil) - wantedStencil);
        // Neither distance may grow, so a gain in depth can't be paid for with a loss in stencil.
        // On a tie in both, the later format in DepthFormats wins.
        if (depthDistance <= bestDepthDistance && stencilDistance <= bestStencilDistance)
        {
            bestDepthDistance = depthDistance;
            bestStencilDistance = stencilDistance;
            best = DepthFormats[k];
        }
    }
    return best;
}
