#pragma once
// What one device type (HAL or REF) of one adapter offers: its caps, the display formats it can
// show, the back-buffer formats each can render to, and which depth/stencil formats and
// multisample types go with each pair, windowed and full screen.
#include "engine/renderer/D3DFormatTables.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class NiDX9DeviceDesc
{
public:
    class DisplayFormatInfo
    {
    public:
        // One entry per depth/stencil format of the table, for one mode (windowed or full screen).
        struct DepthEntry
        {
            std::uint8_t m_ucUsable = 0;
            // Quality levels of D3DMULTISAMPLE_NONMASKABLE.
            std::uint8_t m_ucNonmaskableQualities = 0;
            // Bit n - 1 set when multisample type n (1 to 16) is supported.
            std::uint16_t m_usMultisampleMask = 0;
        };
        // Per back-buffer format: the windowed half and the full-screen half.
        struct RenderTargetInfo
        {
            DepthEntry m_akWindowed[DepthFormatCount];
            DepthEntry m_akFullScreen[DepthFormatCount];
        };

        DisplayFormatInfo(D3DFORMAT displayFormat, bool windowed, bool fullScreen);
        // Asks Direct3D which back-buffer and depth/stencil formats go with the display format.
        static std::unique_ptr<DisplayFormatInfo> Build(IDirect3D9* direct3D, UINT adapter, D3DDEVTYPE type,
                                                        D3DFORMAT displayFormat, bool fullScreen, bool windowed);

        D3DFORMAT GetDisplayFormat() const { return m_uiDisplayFormat; }
        bool IsWindowedUsable() const { return m_ucWindowed != 0; }
        bool IsFullScreenUsable() const { return m_ucFullScreen != 0; }

        // Null when the back-buffer format cannot be used with this display format.
        const RenderTargetInfo* LookUpRenderTarget(D3DFORMAT backBuffer) const;
        void StoreRenderTarget(D3DFORMAT backBuffer, const RenderTargetInfo& info);

        // Every query answers false or 0 for a back-buffer format without an entry and for a
        // depth format outside the table.
        bool DepthFormatUsable(bool windowed, D3DFORMAT backBuffer, D3DFORMAT depth) const;
        std::uint32_t NonmaskableQualityCount(bool windowed, D3DFORMAT backBuffer, D3DFORMAT depth) const;
        // Multisample type 0 (none) is always supported.
        bool SupportsDepthFormat(bool windowed, D3DMULTISAMPLE_TYPE multisample, D3DFORMAT backBuffer,
                                 D3DFORMAT depth) const;
        // The depth/stencil choice with this display format as the back-buffer format as well.
        D3DFORMAT PickDepthStencilForSelf(std::uint32_t depthBits, std::uint32_t stencilRequest) const;
        // The full-screen usable depth format closest to the wanted bits: no stencil request asks
        // for (depth, 0), a request of 1 for (24, 1) above 16 depth bits and (15, 1) otherwise,
        // any other request for (24, 8). Ties go to the later format; 0 when none fits.
        D3DFORMAT PickDepthStencil(D3DFORMAT backBuffer, std::uint32_t depthBits, std::uint32_t stencilRequest) const;

    private:
        const DepthEntry* Entry(bool windowed, D3DFORMAT backBuffer, D3DFORMAT depth) const;

        D3DFORMAT m_uiDisplayFormat;
        std::uint8_t m_ucWindowed;
        std::uint8_t m_ucFullScreen;
        std::unordered_map<D3DFORMAT, std::unique_ptr<RenderTargetInfo>> m_kRenderTargets;
    };

    explicit NiDX9DeviceDesc(D3DDEVTYPE type);
    // Queries the caps and the display formats of the candidates; a failed caps query leaves the
    // description invalid.
    static std::unique_ptr<NiDX9DeviceDesc> Build(IDirect3D9* direct3D, UINT adapter, D3DDEVTYPE type,
                                                  D3DFORMAT desktopFormat, const std::vector<D3DFORMAT>& candidates);

    D3DDEVTYPE GetDeviceType() const { return m_uiType; }
    const D3DCAPS9& GetCaps() const { return m_kCaps; }
    // Valid only when the caps name a device type.
    bool IsValid() const { return m_kCaps.DeviceType != 0; }
    bool CanRenderWindowedInDesktopFormat() const { return m_ucWindowedInDesktop != 0; }

    std::uint32_t GetDisplayFormatCount() const { return static_cast<std::uint32_t>(m_kDisplayFormats.size()); }
    const DisplayFormatInfo* GetDisplayFormatAt(std::uint32_t index) const;
    const DisplayFormatInfo* LookUpDisplayFormat(D3DFORMAT displayFormat) const;
    // Appends a display format unless one of its format is there already; answers whether it was.
    bool AddDisplayFormat(std::unique_ptr<DisplayFormatInfo> info);

    // A frame-buffer code (1 to 11), 0 when none fits: windowed the first display format usable
    // windowed, whatever the bits; full screen the first usable full screen of that many bits.
    std::uint32_t PickDisplayFormat(bool windowed, std::uint32_t bitsPerPixel) const;
    // 0 when the display format is not described or nothing fits.
    D3DFORMAT PickDepthStencilFormat(D3DFORMAT displayFormat, D3DFORMAT backBuffer, std::uint32_t depthBits,
                                     std::uint32_t stencilRequest) const;

private:
    D3DDEVTYPE m_uiType;
    D3DCAPS9 m_kCaps{};
    std::vector<std::unique_ptr<DisplayFormatInfo>> m_kDisplayFormats;
    std::uint8_t m_ucWindowedInDesktop = 0;
};
