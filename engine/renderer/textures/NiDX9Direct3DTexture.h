#pragma once
// An engine texture over a Direct3D texture made elsewhere (by an effect, a video or a tool), and
// its renderer data, which holds that Direct3D texture.
#include "engine/main/textures/NiTexture.h"
#include "engine/renderer/textures/NiDX9TextureData.h"

class NiDX9Direct3DTexture : public NiTexture
{
    NI_DECLARE_TYPE_RECORD

public:
    // Format preferences (6, 2, 3). The size is that of its data; 0 without.
    NiDX9Direct3DTexture();
    ~NiDX9Direct3DTexture() override;

    std::uint32_t GetWidth() const override;
    std::uint32_t GetHeight() const override;
};

using NiDX9Direct3DTexturePtr = NiPointer<NiDX9Direct3DTexture>;

class NiDX9Direct3DTextureData : public NiDX9TextureData
{
public:
    // Takes over the caller's reference of the Direct3D texture and becomes the texture's data;
    // null (the reference stays the caller's) when the Direct3D texture cannot be adopted.
    static NiDX9Direct3DTextureData* Create(NiTexture* texture, NiDX9RendererTextures* renderer,
                                            IDirect3DBaseTexture9* d3dTexture);

private:
    using NiDX9TextureData::NiDX9TextureData;
};
