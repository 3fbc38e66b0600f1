/*
 * Gathers what Direct3D reports about one adapter. Build reads the identifier, passes each mode of
 * the candidate formats to AddMode, which folds modes differing only in refresh rate into one
 * record, and then has the HAL and REF descriptions built against the desktop format. Lookups
 * search the records in listed order, and the pointers they return stay owned by the description.
 */
#include "engine/renderer/NiDX9AdapterDesc.h"

NiDX9AdapterDesc::ModeDesc::ModeDesc(D3DFORMAT format, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t refreshRate)
    : m_uiWidth(width), m_uiHeight(height), m_iBitsPerPixel(D3DFormatBitsPerPixel(format)),
      m_uiFormat(format), m_kRefreshRates{refreshRate}
{
}

std::uint32_t NiDX9AdapterDesc::ModeDesc::NearestRefreshRate(std::uint32_t rate) const
{
    if (rate == 0 || m_kRefreshRates.empty())
    {
        return 0;
    }
    std::uint32_t best = m_kRefreshRates.front();
    // The rates are unsigned, so the smaller is always taken from the larger to avoid wrapping.
    std::uint32_t bestDistance = best > rate ? best - rate : rate - best;
    for (const std::uint32_t listed : m_kRefreshRates)
    {
        const std::uint32_t distance = listed > rate ? listed - rate : rate - listed;
        // The strict comparison keeps the earlier rate on a tie. With 60, 75 and 85 listed, a wish
        // of 70 gives 75, and so does 80, which is 5 away from both 75 and 85.
        if (distance < bestDistance)
        {
            best = listed;
            bestDistance = distance;
        }
    }
    return best;
}

NiDX9AdapterDesc::NiDX9AdapterDesc(UINT ordinal, const D3DADAPTER_IDENTIFIER9& identifier)
    : m_uiOrdinal(ordinal), m_kIdentifier(identifier)
{
    m_kModes.reserve(32);
}

std::unique_ptr<NiDX9AdapterDesc> NiDX9AdapterDesc::Build(IDirect3D9* direct3D, UINT ordinal,
                                                          const std::vector<D3DFORMAT>& candidates)
{
    D3DADAPTER_IDENTIFIER9 identifier{};
    direct3D->GetAdapterIdentifier(ordinal, 0, &identifier);
    auto desc = std::make_unique<NiDX9AdapterDesc>(ordinal, identifier);
    for (const D3DFORMAT format : candidates)
    {
        const UINT count = direct3D->GetAdapterModeCount(ordinal, format);
        for (UINT i = 0; i < count; ++i)
        {
            D3DDISPLAYMODE mode{};
            // A mode that cannot be read is skipped without ending the enumeration.
            if (SUCCEEDED(direct3D->EnumAdapterModes(ordinal, format, i, &mode)))
            {
                desc->AddMode(mode);
            }
        }
    }
    D3DDISPLAYMODE desktop{};
    if (FAILED(direct3D->GetAdapterDisplayMode(ordinal, &desktop)))
    {
        // Without a desktop mode both device descriptions are still built, with the unknown format
        // standing for the desktop.
        desktop.Format = D3DFMT_UNKNOWN;
    }
    desc->m_spHAL = NiDX9DeviceDesc::Build(direct3D, ordinal, D3DDEVTYPE_HAL, desktop.Format, candidates);
    desc->m_spREF = NiDX9DeviceDesc::Build(direct3D, ordinal, D3DDEVTYPE_REF, desktop.Format, candidates);
    return desc;
}

const NiDX9AdapterDesc::ModeDesc* NiDX9AdapterDesc::GetModeAt(std::uint32_t index) const
{
    return index < m_kModes.size() ? m_kModes[index].get() : nullptr;
}

const NiDX9AdapterDesc::ModeDesc* NiDX9AdapterDesc::LookUpMode(D3DFORMAT format, std::uint32_t width,
                                                               std::uint32_t height, std::uint32_t& refreshRate) const
{
    for (const auto& mode : m_kModes)
    {
        if (mode->m_uiFormat == format && mode->m_uiWidth == width && mode->m_uiHeight == height)
        {
            // The rate is both wish and answer. It is written only on a match, so a failed lookup
            // leaves the caller's value alone.
            refreshRate = mode->NearestRefreshRate(refreshRate);
            return mode.get();
        }
    }
    return nullptr;
}

void NiDX9AdapterDesc::AddMode(const D3DDISPLAYMODE& mode)
{
    for (const auto& known : m_kModes)
    {
        if (known->m_uiFormat == mode.Format && known->m_uiWidth == mode.Width && known->m_uiHeight == mode.Height)
        {
            // 1024x768 listed at 60 and then at 75 in one format becomes a single record with the
            // rates 60 and 75.
            known->AddRefreshRate(mode.RefreshRate);
            return;
        }
    }
    m_kModes.push_back(std::make_unique<ModeDesc>(mode.Format, mode.Width, mode.Height, mode.RefreshRate));
}
