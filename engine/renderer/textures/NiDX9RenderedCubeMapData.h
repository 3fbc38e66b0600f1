#pragma once
// The Direct3D half of a rendered cube map: a render-target cube texture and one target per
// face; the target answered is the one of the cube map's current face.
#include "engine/renderer/textures/NiDX9RenderedTextureData.h"

#include <array>

class NiRenderedCubeMap;

class NiDX9RenderedCubeMapData : public NiDX9RenderedTextureData
{
public:
    // Null unless all six face targets can be made; nothing of a failed attempt stays.
    static NiDX9RenderedCubeMapData* Build(NiRenderedCubeMap* cubeMap, NiDX9Renderer* renderer);
    ~NiDX9RenderedCubeMapData() override;

    NiDX9RenderTarget* GetRenderTarget() const override;
    NiDX9RenderTarget* GetFaceTarget(std::uint32_t face) const { return face < 6 ? m_apkFaces[face] : nullptr; }

private:
    NiDX9RenderedCubeMapData(NiRenderedCubeMap* cubeMap, NiDX9Renderer* renderer);

    NiRenderedCubeMap* m_pkCubeMap;
    std::array<NiDX9RenderTarget*, 6> m_apkFaces{};
};
