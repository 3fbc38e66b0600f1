#pragma once
// The device's own back buffer and automatic depth/stencil surface as a target.
#include "engine/renderer/targets/NiDX9OnscreenRenderTarget.h"

class NiDX9ImplicitRenderTarget : public NiDX9OnscreenRenderTarget
{
public:
    // Null when the device gives no back buffer. The first onscreen target sets the binding
    // record's target count and bit-depth rule from `targetCount` and `independentBitDepths`.
    static NiDX9ImplicitRenderTarget* Create(IDirect3DDevice9* device, const D3DPRESENT_PARAMETERS& parameters,
                                             std::uint32_t targetCount, bool independentBitDepths);
    ~NiDX9ImplicitRenderTarget() override;

    bool Present() override;
    void ReleaseDeviceObjects() override;
    bool LoseDevice() override;
    bool RestoreDevice(IDirect3DDevice9* device) override;

    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_kParameters; }
    // The parameters the next device reset uses.
    void SetPresentParameters(const D3DPRESENT_PARAMETERS& parameters) { m_kParameters = parameters; }

private:
    NiDX9ImplicitRenderTarget() = default;
    bool TakeDeviceSurfaces(const char* stage);

    D3DPRESENT_PARAMETERS m_kParameters{};
    IDirect3DDevice9* m_pkDevice = nullptr;
};
