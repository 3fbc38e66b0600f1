#pragma once
// A surface the renderer draws into: a colour surface, an optional depth/stencil surface and the
// colour surface's pixel format. Binding goes through a process-wide record of what the device
// has at its four colour slots and its depth slot, so a target already bound costs no device
// call and incompatible multiple-target sets are refused before the device sees them.
#include "engine/main/images/PixelFormat.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>

class NiDX9RenderTarget
{
public:
    static constexpr std::uint32_t MAX_COLOR_TARGETS = 4;

    // What the device has bound, as this process last set it. The surfaces hold no reference.
    struct BindingRecord
    {
        IDirect3DSurface9* m_apkColor[MAX_COLOR_TARGETS] = {};
        IDirect3DSurface9* m_pkDepthStencil = nullptr;
        std::uint32_t m_uiTargetCount = 0;
        bool m_bIndependentBitDepths = false;
    };

    NiDX9RenderTarget() = default;
    NiDX9RenderTarget(const NiDX9RenderTarget&) = delete;
    NiDX9RenderTarget& operator=(const NiDX9RenderTarget&) = delete;
    virtual ~NiDX9RenderTarget();

    virtual bool Present() { return false; }
    // Lets go of every device object the target holds.
    virtual void ReleaseDeviceObjects();

    std::uint32_t GetWidth() const { return m_uiWidth; }
    std::uint32_t GetHeight() const { return m_uiHeight; }
    IDirect3DSurface9* GetColorSurface() const { return m_pkColor; }
    IDirect3DSurface9* GetDepthStencilSurface() const { return m_pkDepthStencil; }
    const PixelFormat* GetPixelFormat() const { return m_pkPixelFormat; }
    D3DFORMAT GetD3DFormat() const { return m_eFormat; }

    // Binds the colour surface at `index` (and, at index 0, the depth/stencil surface); false
    // leaves the record and the device's binding at that index as they were.
    bool BindAt(IDirect3DDevice9* device, std::uint32_t index);
    // Clears colour slot `index` (1 to 3); slot 0 is never unbound.
    static void UnbindAt(IDirect3DDevice9* device, std::uint32_t index);

    static BindingRecord& Bindings();
    // Forgets every recorded surface and the target count: the device they were bound on goes.
    static void ResetBindings();

protected:
    // Takes `color` (one reference, already held) and reads its size and format; false when its
    // description cannot be read.
    bool AdoptColorSurface(IDirect3DSurface9* color);
    void AdoptDepthStencilSurface(IDirect3DSurface9* depthStencil);
    void ReleaseSurfaces();

private:
    bool IsCompatibleWithSlot(std::uint32_t slot) const;

    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiHeight = 0;
    IDirect3DSurface9* m_pkColor = nullptr;
    IDirect3DSurface9* m_pkDepthStencil = nullptr;
    PixelFormat* m_pkPixelFormat = nullptr;
    D3DFORMAT m_eFormat = D3DFMT_UNKNOWN;
};
