#pragma once
// One display adapter: its identifier, the display modes of the candidate formats and the
// descriptions of its HAL and REF devices.
#include "engine/renderer/NiDX9DeviceDesc.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiDX9AdapterDesc
{
public:
    // One record per distinct (format, width, height), with every refresh rate it was listed at.
    class ModeDesc
    {
    public:
        ModeDesc(D3DFORMAT format, std::uint32_t width, std::uint32_t height, std::uint32_t refreshRate);

        // 0 for 0; otherwise the listed rate nearest to the wish, the first one on a tie.
        std::uint32_t NearestRefreshRate(std::uint32_t rate) const;
        void AddRefreshRate(std::uint32_t rate) { m_kRefreshRates.push_back(rate); }

        std::uint32_t m_uiWidth;
        std::uint32_t m_uiHeight;
        std::int32_t m_iBitsPerPixel;
        D3DFORMAT m_uiFormat;
        std::vector<std::uint32_t> m_kRefreshRates;
    };

    NiDX9AdapterDesc(UINT ordinal, const D3DADAPTER_IDENTIFIER9& identifier);
    // The adapter's modes in the candidate formats and both device descriptions.
    static std::unique_ptr<NiDX9AdapterDesc> Build(IDirect3D9* direct3D, UINT ordinal,
                                                   const std::vector<D3DFORMAT>& candidates);

    UINT GetOrdinal() const { return m_uiOrdinal; }
    const D3DADAPTER_IDENTIFIER9& GetIdentifier() const { return m_kIdentifier; }
    std::uint32_t GetModeCount() const { return static_cast<std::uint32_t>(m_kModes.size()); }
    const ModeDesc* GetModeAt(std::uint32_t index) const;
    // The mode of that format and size, or null; when found the rate becomes the nearest one
    // the mode offers.
    const ModeDesc* LookUpMode(D3DFORMAT format, std::uint32_t width, std::uint32_t height,
                               std::uint32_t& refreshRate) const;
    // Adds a listed mode: a new record, or one more rate of the record of its format and size.
    void AddMode(const D3DDISPLAYMODE& mode);

    const NiDX9DeviceDesc* GetHALDesc() const { return m_spHAL.get(); }
    const NiDX9DeviceDesc* GetREFDesc() const { return m_spREF.get(); }

private:
    UINT m_uiOrdinal;
    D3DADAPTER_IDENTIFIER9 m_kIdentifier;
    std::vector<std::unique_ptr<ModeDesc>> m_kModes;
    std::unique_ptr<NiDX9DeviceDesc> m_spHAL;
    std::unique_ptr<NiDX9DeviceDesc> m_spREF;
};
