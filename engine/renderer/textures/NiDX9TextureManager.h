#pragma once
// How shaders get the Direct3D texture of an engine texture: made on demand, refreshed when its
// pixel data changed.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>

class NiDX9RendererTextures;
class NiTexture;

class NiDX9TextureManager : public NiRefObject
{
public:
    // Holds one reference on the renderer's device.
    explicit NiDX9TextureManager(NiDX9RendererTextures* renderer);
    ~NiDX9TextureManager() override;

    // Null for a texture that is not a source texture and has no data, and for one whose data
    // cannot be made. `created` tells that data or its Direct3D texture were made just now.
    IDirect3DBaseTexture9* PrepareTexture(NiTexture* texture, bool& created, bool& mipmapped);
    // Makes the texture's data ahead of drawing; false when it cannot be made. Rendered-texture
    // data answers whether it has its Direct3D texture.
    bool PreloadTexture(NiTexture* texture, bool first, bool second);
    // The format-table index of the texture's data, made on demand for source textures; 14 when
    // the texture has or gets none.
    std::uint32_t TextureFormatWord(NiTexture* texture);

private:
    NiDX9RendererTextures* m_pkRenderer;
    IDirect3DDevice9* m_pkDevice;
};

using NiDX9TextureManagerPtr = NiPointer<NiDX9TextureManager>;
