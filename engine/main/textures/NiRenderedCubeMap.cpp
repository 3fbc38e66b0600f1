/*
 * Creates a cube map only if the renderer can back it with data, and keeps the current face within
 * the six.
 */
#include "engine/main/textures/NiRenderedCubeMap.h"

#include "engine/main/render/NiRenderer.h"

#include <bit>

NI_IMPLEMENT_TYPE_RECORD(NiRenderedCubeMap, NiRenderedTexture)

NiRenderedCubeMap* NiRenderedCubeMap::CreateForRenderer(std::uint32_t edgeLength, NiRenderer* renderer,
                                                        const TexturePrefs& prefs)
{
    if (!renderer || !std::has_single_bit(edgeLength))
    {
        return nullptr;
    }
    auto* cubeMap = new NiRenderedCubeMap(edgeLength);
    // The preferences go in before the renderer is called, so that it can already read them from
    // the cube map.
    cubeMap->SetPrefs(prefs);
    if (!renderer->MakeRenderedCubeMapData(cubeMap))
    {
        delete cubeMap;
        return nullptr;
    }
    return cubeMap;
}

void NiRenderedCubeMap::SetCurrentFace(FaceID face)
{
    if (face < FACE_NUM)
    {
        m_eFace = face;
    }
}
