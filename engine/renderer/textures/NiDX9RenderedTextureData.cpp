/*
 * Turns an engine texture into something the device can draw into. Build picks a colour format,
 * creates a one-level texture in it, wraps that in a data object, puts a render target over it and
 * attaches the data to the engine texture last. The depth format follows the device's current
 * depth surface where there is one. On the way out the destructor takes the target from the
 * renderer before deleting it, then has the renderer forget the data object itself.
 */
#include "engine/renderer/textures/NiDX9RenderedTextureData.h"

#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/renderer/D3DErrorName.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/targets/NiDX9TextureRenderTarget.h"
#include "engine/renderer/textures/NiDX9RendererTextures.h"
#include "engine/renderer/textures/NiDX9TextureFormats.h"
#include "platform/win32/DebugOutput.h"

#include <cstdio>
#include <span>

namespace
{
// The depth/stencil format of the device's current depth surface, else the table's for the
// colour format's entry.
D3DFORMAT DepthFormatFor(IDirect3DDevice9* device, const NiDX9TextureFormats& formats, std::uint32_t index)
{
    IDirect3DSurface9* depth = nullptr;
    if (SUCCEEDED(device->GetDepthStencilSurface(&depth)) && depth)
    {
        D3DSURFACE_DESC desc{};
        const bool described = SUCCEEDED(depth->GetDesc(&desc));
        // GetDepthStencilSurface added a reference, so it is released whether or not GetDesc
        // succeeded; desc is a copy and outlives the surface.
        depth->Release();
        if (described)
        {
            return desc.Format;
        }
    }
    return formats.DepthFormat(index);
}
} // namespace

NiDX9RenderedTextureData::NiDX9RenderedTextureData(NiTexture* texture, NiDX9Renderer* renderer)
    : NiDX9TextureData(texture, renderer->GetTextures()), m_pkOwner(renderer)
{
}

NiDX9RenderedTextureData::~NiDX9RenderedTextureData()
{
    DropTarget(m_pkTarget);
    if (m_pkOwner)
    {
        m_pkOwner->ForgetRenderedTexture(this);
    }
}

void NiDX9RenderedTextureData::DropTarget(NiDX9RenderTarget*& target)
{
    if (!target)
    {
        return;
    }
    if (m_pkOwner)
    {
        m_pkOwner->ForgetRenderTarget(target);
    }
    delete target;
    // The parameter refers to the caller's own pointer, so clearing it makes a second call return
    // at the null check.
    target = nullptr;
}

const TextureFormatEntry* NiDX9RenderedTextureData::ChooseFormat(const NiDX9TextureFormats& formats,
                                                                 std::uint32_t table, const TexturePrefs& prefs)
{
    // The first index with an entry wins. With only entries 2 and 5 in the table, the alpha order
    // gives 5 and the plain order gives 2.
    static constexpr std::uint32_t kAlphaOrder[] = {5, 4, 3, 2, 1, 0};
    static constexpr std::uint32_t kPlainOrder[] = {2, 5, 1, 0, 4, 3};
    if (prefs.m_uiLayout == 1)
    {
        // When neither entry exists, the choice falls through to the general orders below.
        for (std::uint32_t index : {1u, 0u})
        {
            if (const TextureFormatEntry* entry = formats.Entry(table, index))
            {
                return entry;
            }
        }
    }
    const bool alpha = prefs.m_uiAlpha == 1 || prefs.m_uiAlpha == 2;
    for (std::uint32_t index : alpha ? std::span<const std::uint32_t>(kAlphaOrder) : std::span(kPlainOrder))
    {
        if (const TextureFormatEntry* entry = formats.Entry(table, index))
        {
            return entry;
        }
    }
    return nullptr;
}

NiDX9RenderedTextureData* NiDX9RenderedTextureData::Build(NiRenderedTexture* texture, NiDX9Renderer* renderer)
{
    // A null renderer gives a null device, so the test below stops before it would call
    // GetTextures on a null renderer.
    IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
    if (!texture || !device || !renderer->GetTextures())
    {
        return nullptr;
    }
    const NiDX9TextureFormats& formats = renderer->GetTextures()->GetFormats();
    const TextureFormatEntry* entry = ChooseFormat(formats, NiDX9TextureFormats::RENDERED_TEXTURE, texture->GetPrefs());
    if (!entry)
    {
        return nullptr;
    }
    IDirect3DTexture9* d3dTexture = nullptr;
    // Direct3D 9 allows render targets in the default pool only, and such textures must be
    // released before the device is reset.
    const HRESULT result = device->CreateTexture(texture->GetWidth(), texture->GetHeight(), 1, D3DUSAGE_RENDERTARGET,
                                                 entry->m_eD3DFormat, D3DPOOL_DEFAULT, &d3dTexture, nullptr);
    if (FAILED(result) || !d3dTexture)
    {
        char text[160];
        std::snprintf(text, sizeof(text), "NiDX9RenderedTextureData::CreateSurf> Failed CreateImageSurface - %s",
                      D3DErrorName(result));
        OutputDebugStringA(text);
        return nullptr;
    }
    auto* data = new NiDX9RenderedTextureData(texture, renderer);
    data->SetDirect3DTexture(d3dTexture);
    data->SetFormat(entry->m_kFormat, entry->m_eD3DFormat, entry->m_uiIndex);
    data->SetLevels(texture->GetWidth(), texture->GetHeight(), 1);
    const D3DFORMAT depth = DepthFormatFor(device, formats, entry->m_uiIndex);
    // D3DFMT_UNKNOWN means that no usable depth format was found; any other format gives the
    // target a depth surface of its own.
    data->m_pkTarget = depth != D3DFMT_UNKNOWN ? NiDX9TextureRenderTarget::CreateWithOwnDepth(d3dTexture, depth, device)
                                               : NiDX9TextureRenderTarget::Create(d3dTexture, nullptr, {});
    if (!data->m_pkTarget)
    {
        delete data;
        return nullptr;
    }
    // Attached last, so the engine texture is not given a data object that has no target.
    texture->SetRendererData(data);
    return data;
}
