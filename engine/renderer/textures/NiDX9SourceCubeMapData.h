#pragma once
// The Direct3D cube texture of a source cube map, made from its six faces. Faces that are
// missing, not square powers of two, unlike face 0 or unconvertible make the whole cube show
// replacement images.
#include "engine/renderer/textures/NiDX9SourceTextureData.h"

#include <array>

class NiSourceCubeMap;

class NiDX9SourceCubeMapData : public NiDX9SourceTextureData
{
public:
    // Null when the device takes no cube-map format, when there is no image converter, or when
    // the Direct3D cube texture cannot be made.
    static NiDX9SourceCubeMapData* Create(NiSourceCubeMap* cubeMap, NiDX9RendererTextures* renderer);

    // Converts and uploads again every face whose revision or palette changed; nothing for a
    // cube map that shows replacement images.
    void RefreshFromPixelData() override;

private:
    NiDX9SourceCubeMapData(NiSourceCubeMap* cubeMap, NiDX9RendererTextures* renderer);
    bool UploadFace(std::uint32_t face, NiPixelData& pixels);

    const TextureFormatEntry* m_pkCubeEntry = nullptr;
    std::array<std::uint32_t, 6> m_kFaceRevisions{};
};
