/*
 * Owns a target's surfaces and binds them to the device through one static record shared by all
 * targets. Derived classes hand over surfaces through the adopt methods; the colour one also fills
 * in the size and format that `IsCompatibleWithSlot` later compares. `BindAt` consults the record
 * first, calls the device only for a difference, and records a surface only after its call
 * succeeds. The record has no lock, so two threads must not bind at once.
 */
#include "engine/renderer/targets/NiDX9RenderTarget.h"

#include "engine/renderer/D3DFormatTables.h"
#include "engine/renderer/textures/D3DPixelFormats.h"

namespace
{
NiDX9RenderTarget::BindingRecord s_kBindings;
} // namespace

NiDX9RenderTarget::~NiDX9RenderTarget()
{
    ReleaseSurfaces();
}

void NiDX9RenderTarget::ReleaseDeviceObjects()
{
    ReleaseSurfaces();
}

// Each pointer is nulled after its release, so the repeated calls from derived and base
// destructors find nothing left to do. Size and format keep their last values.
void NiDX9RenderTarget::ReleaseSurfaces()
{
    if (m_pkColor)
    {
        m_pkColor->Release();
        m_pkColor = nullptr;
    }
    if (m_pkDepthStencil)
    {
        m_pkDepthStencil->Release();
        m_pkDepthStencil = nullptr;
    }
    delete m_pkPixelFormat;
    m_pkPixelFormat = nullptr;
}

bool NiDX9RenderTarget::AdoptColorSurface(IDirect3DSurface9* color)
{
    // Stored before the description is read, so ownership passes even when this returns false, and
    // `ReleaseSurfaces` later frees it.
    m_pkColor = color;
    D3DSURFACE_DESC desc{};
    if (!color || FAILED(color->GetDesc(&desc)))
    {
        return false;
    }
    m_uiWidth = desc.Width;
    m_uiHeight = desc.Height;
    m_eFormat = desc.Format;
    delete m_pkPixelFormat;
    m_pkPixelFormat = new PixelFormat(PixelFormatFromD3D(desc.Format));
    return true;
}

void NiDX9RenderTarget::AdoptDepthStencilSurface(IDirect3DSurface9* depthStencil)
{
    if (m_pkDepthStencil)
    {
        m_pkDepthStencil->Release();
    }
    m_pkDepthStencil = depthStencil;
}

NiDX9RenderTarget::BindingRecord& NiDX9RenderTarget::Bindings()
{
    return s_kBindings;
}

void NiDX9RenderTarget::ResetBindings()
{
    s_kBindings = BindingRecord{};
}

// An empty slot accepts anything. Otherwise the size must match exactly: with 1024x768 bound, a
// 512x512 target is refused. Without independent bit depths the pixel sizes must match too, so a
// 32-bit target cannot join a 16-bit one.
bool NiDX9RenderTarget::IsCompatibleWithSlot(std::uint32_t slot) const
{
    IDirect3DSurface9* bound = s_kBindings.m_apkColor[slot];
    if (!bound)
    {
        return true;
    }
    D3DSURFACE_DESC desc{};
    if (FAILED(bound->GetDesc(&desc)))
    {
        return false;
    }
    if (desc.MultiSampleType != D3DMULTISAMPLE_NONE || desc.Width != m_uiWidth || desc.Height != m_uiHeight)
    {
        return false;
    }
    if (s_kBindings.m_bIndependentBitDepths)
    {
        return true;
    }
    const std::uint32_t bits = m_pkPixelFormat ? m_pkPixelFormat->m_ucBitsPerPixel : 0;
    return D3DFormatBitsFromTable(desc.Format) == bits;
}

bool NiDX9RenderTarget::BindAt(IDirect3DDevice9* device, std::uint32_t index)
{
    if (!device || !m_pkColor || index >= s_kBindings.m_uiTargetCount || index >= MAX_COLOR_TARGETS)
    {
        return false;
    }
    if (s_kBindings.m_apkColor[index] != m_pkColor)
    {
        if (index == 0)
        {
            // Slot 0 is the reference for the others, so replacing it means checking all of them;
            // another slot is checked against slot 0 alone.
            for (std::uint32_t slot = 1; slot < MAX_COLOR_TARGETS; ++slot)
            {
                if (!IsCompatibleWithSlot(slot))
                {
                    return false;
                }
            }
        }
        else if (!IsCompatibleWithSlot(0))
        {
            return false;
        }
        if (FAILED(device->SetRenderTarget(index, m_pkColor)))
        {
            return false;
        }
        s_kBindings.m_apkColor[index] = m_pkColor;
    }
    // Kept outside the colour check, so a changed depth surface is bound even when the colour is
    // already in place.
    if (index == 0 && s_kBindings.m_pkDepthStencil != m_pkDepthStencil)
    {
        if (FAILED(device->SetDepthStencilSurface(m_pkDepthStencil)))
        {
            return false;
        }
        s_kBindings.m_pkDepthStencil = m_pkDepthStencil;
    }
    return true;
}

void NiDX9RenderTarget::UnbindAt(IDirect3DDevice9* device, std::uint32_t index)
{
    if (!device || index == 0 || index >= MAX_COLOR_TARGETS || !s_kBindings.m_apkColor[index])
    {
        return;
    }
    device->SetRenderTarget(index, nullptr);
    s_kBindings.m_apkColor[index] = nullptr;
}
