/*
 * Tries the caller's formats in the order given, so the preferred one has to stand first in the
 * list.
 */
#include "base/graphic/effects/RenderTargetFormats.h"

#include "engine/renderer/NiDX9Renderer.h"

std::int32_t FirstRenderTargetFormat(const NiDX9Renderer& renderer, std::span<const D3DFORMAT> candidates)
{
    IDirect3D9* direct3D = NiDX9Renderer::GetDirect3D();
    if (!direct3D)
    {
        return -1;
    }
    const UINT adapter = renderer.GetCreationParameters().m_uiAdapter;
    D3DDISPLAYMODE mode{};
    if (FAILED(direct3D->GetAdapterDisplayMode(adapter, &mode)))
    {
        return -1;
    }
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        // The answer holds for this adapter, its device type and its present display mode, so an
        // index should not be kept across a mode change.
        if (SUCCEEDED(direct3D->CheckDeviceFormat(adapter, renderer.GetDeviceType(), mode.Format, D3DUSAGE_RENDERTARGET,
                                                  D3DRTYPE_TEXTURE, candidates[i])))
        {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}
