/*
 * Wraps the device's first back buffer and its current depth/stencil surface as a render target
 * that can be rebuilt after a device reset. `Create` and `RestoreDevice` both take a device
 * reference and then fetch the surfaces through `TakeDeviceSurfaces`. `LoseDevice` gives back
 * surfaces and device alike, because Direct3D 9 refuses a reset while back buffer references are
 * outstanding. Binding state lives in the record shared by all targets, which `Create` may seed
 * and `RestoreDevice` partly clears.
 */
#include "engine/renderer/targets/NiDX9ImplicitRenderTarget.h"

#include "engine/renderer/D3DFormatTables.h"
#include "platform/win32/DebugOutput.h"

#include <cstdio>

NiDX9ImplicitRenderTarget* NiDX9ImplicitRenderTarget::Create(IDirect3DDevice9* device,
                                                             const D3DPRESENT_PARAMETERS& parameters,
                                                             std::uint32_t targetCount, bool independentBitDepths)
{
    if (!device)
    {
        return nullptr;
    }
    auto* target = new NiDX9ImplicitRenderTarget;
    target->m_kParameters = parameters;
    target->m_pkDevice = device;
    device->AddRef();
    if (!target->TakeDeviceSurfaces("Create"))
    {
        // The destructor gives back the device reference and any surface already adopted.
        delete target;
        return nullptr;
    }
    BindingRecord& bindings = Bindings();
    // The count doubles as the "not yet set" mark: once it is nonzero, a later target's values are
    // ignored.
    if (bindings.m_uiTargetCount == 0)
    {
        bindings.m_uiTargetCount = targetCount;
        bindings.m_bIndependentBitDepths = independentBitDepths;
    }
    return target;
}

NiDX9ImplicitRenderTarget::~NiDX9ImplicitRenderTarget()
{
    ReleaseDeviceObjects();
}

bool NiDX9ImplicitRenderTarget::TakeDeviceSurfaces(const char* stage)
{
    IDirect3DSurface9* color = nullptr;
    if (FAILED(m_pkDevice->GetBackBuffer(0, 0, 0, &color)) || !color)
    {
        return false;
    }
    if (!AdoptColorSurface(color))
    {
        // A failed `AdoptColorSurface` has already stored the surface, so it has to be released
        // here.
        ReleaseSurfaces();
        return false;
    }
    char text[160];
    std::snprintf(text, sizeof(text), "NiDX9Renderer::%s> Using %s backbuffer format\n", stage,
                  D3DFormatName(GetD3DFormat()));
    OutputDebugStringA(text);
    IDirect3DSurface9* depth = nullptr;
    // Depth is optional: without it the target still counts as complete.
    if (SUCCEEDED(m_pkDevice->GetDepthStencilSurface(&depth)) && depth)
    {
        AdoptDepthStencilSurface(depth);
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(depth->GetDesc(&desc)))
        {
            std::snprintf(text, sizeof(text), "NiDX9Renderer::%s> Using %s depth/stencil format\n", stage,
                          D3DFormatName(desc.Format));
            OutputDebugStringA(text);
        }
    }
    return true;
}

bool NiDX9ImplicitRenderTarget::Present()
{
    return m_pkDevice && SUCCEEDED(m_pkDevice->Present(nullptr, nullptr, nullptr, nullptr));
}

void NiDX9ImplicitRenderTarget::ReleaseDeviceObjects()
{
    NiDX9RenderTarget::ReleaseDeviceObjects();
    if (m_pkDevice)
    {
        m_pkDevice->Release();
        m_pkDevice = nullptr;
    }
}

bool NiDX9ImplicitRenderTarget::LoseDevice()
{
    ReleaseDeviceObjects();
    return true;
}

bool NiDX9ImplicitRenderTarget::RestoreDevice(IDirect3DDevice9* device)
{
    if (GetColorSurface())
    {
        LoseDevice();
    }
    BindingRecord& bindings = Bindings();
    // The record compares addresses, and a new surface could reuse an old one. Cleared entries
    // make the next `BindAt` call the device.
    bindings.m_apkColor[0] = nullptr;
    bindings.m_pkDepthStencil = nullptr;
    if (!device)
    {
        return false;
    }
    m_pkDevice = device;
    device->AddRef();
    return TakeDeviceSurfaces("Recreate");
}
