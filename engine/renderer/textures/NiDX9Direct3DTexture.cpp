/*
 * Gives a Direct3D texture an engine-side face: `Create` wraps it in renderer data and attaches
 * that to an engine texture, and `NiDX9Direct3DTexture` answers its size from the attached data.
 */
#include "engine/renderer/textures/NiDX9Direct3DTexture.h"

NI_IMPLEMENT_TYPE_RECORD(NiDX9Direct3DTexture, NiTexture)

NiDX9Direct3DTexture::NiDX9Direct3DTexture()
{
    m_kPrefs = TexturePrefs{6, 2, 3};
}

NiDX9Direct3DTexture::~NiDX9Direct3DTexture()
{
    LeaveTextureList();
}

std::uint32_t NiDX9Direct3DTexture::GetWidth() const
{
    return GetRendererData() ? GetRendererData()->GetWidth() : 0;
}

std::uint32_t NiDX9Direct3DTexture::GetHeight() const
{
    return GetRendererData() ? GetRendererData()->GetHeight() : 0;
}

NiDX9Direct3DTextureData* NiDX9Direct3DTextureData::Create(NiTexture* texture, NiDX9RendererTextures* renderer,
                                                           IDirect3DBaseTexture9* d3dTexture)
{
    if (!texture || !d3dTexture)
    {
        return nullptr;
    }
    auto* data = new NiDX9Direct3DTextureData(texture, renderer);
    if (!data->AdoptDirect3DTexture(d3dTexture))
    {
        delete data;
        return nullptr;
    }
    // Attached only after adoption succeeds, so the texture is not handed data that is about to be
    // deleted.
    texture->SetRendererData(data);
    return data;
}
