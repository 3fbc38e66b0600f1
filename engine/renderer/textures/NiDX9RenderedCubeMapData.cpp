/*
 * Creates the Direct3D cube texture behind a rendered cube map, with one render target for each of
 * its six faces. `Build` picks a format from the map's preferences, makes the texture, wraps the
 * faces and attaches the result to the map. Afterwards `GetRenderTarget` follows the map's current
 * face, so changing that face redirects drawing without rebuilding anything.
 */
#include "engine/renderer/textures/NiDX9RenderedCubeMapData.h"

#include "engine/main/textures/NiRenderedCubeMap.h"
#include "engine/renderer/D3DErrorName.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/targets/NiDX9TextureRenderTarget.h"
#include "engine/renderer/textures/NiDX9RendererTextures.h"
#include "engine/renderer/textures/NiDX9TextureFormats.h"
#include "platform/win32/DebugOutput.h"

#include <cstdio>

NiDX9RenderedCubeMapData::NiDX9RenderedCubeMapData(NiRenderedCubeMap* cubeMap, NiDX9Renderer* renderer)
    : NiDX9RenderedTextureData(cubeMap, renderer), m_pkCubeMap(cubeMap)
{
}

NiDX9RenderedCubeMapData::~NiDX9RenderedCubeMapData()
{
    for (NiDX9RenderTarget*& face : m_apkFaces)
    {
        DropTarget(face);
    }
    if (GetOwner())
    {
        GetOwner()->ForgetRenderedCubeMap(m_pkCubeMap, this);
    }
}

NiDX9RenderTarget* NiDX9RenderedCubeMapData::GetRenderTarget() const
{
    // Without a cube map, face 0 is used.
    const std::uint32_t face = m_pkCubeMap ? static_cast<std::uint32_t>(m_pkCubeMap->GetCurrentFace()) : 0u;
    return GetFaceTarget(face);
}

NiDX9RenderedCubeMapData* NiDX9RenderedCubeMapData::Build(NiRenderedCubeMap* cubeMap, NiDX9Renderer* renderer)
{
    IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
    if (!cubeMap || !device || !renderer->GetTextures())
    {
        return nullptr;
    }
    const TextureFormatEntry* entry = ChooseFormat(renderer->GetTextures()->GetFormats(),
                                                   NiDX9TextureFormats::RENDERED_CUBE_MAP, cubeMap->GetPrefs());
    if (!entry)
    {
        return nullptr;
    }
    const std::uint32_t edge = cubeMap->GetEdgeLength();
    IDirect3DCubeTexture9* cube = nullptr;
    // Direct3D 9 requires D3DPOOL_DEFAULT for render-target textures, and resources in that pool
    // must be released before the device can be reset.
    const HRESULT result =
        device->CreateCubeTexture(edge, 1, D3DUSAGE_RENDERTARGET, entry->m_eD3DFormat, D3DPOOL_DEFAULT, &cube, nullptr);
    if (FAILED(result) || !cube)
    {
        char text[160];
        std::snprintf(text, sizeof(text), "NiDX9RenderedCubeMapData::CreateSurf> Failed CreateImageSurface - %s",
                      D3DErrorName(result));
        OutputDebugStringA(text);
        return nullptr;
    }
    auto* data = new NiDX9RenderedCubeMapData(cubeMap, renderer);
    data->SetDirect3DTexture(cube);
    data->SetFormat(entry->m_kFormat, entry->m_eD3DFormat, entry->m_uiIndex);
    data->SetLevels(edge, edge, 1);
    // Face 0 has to come first: it gets no partner and makes its own depth surface, which faces 1
    // to 5 then share. With an edge of 256 that means one 256x256 depth surface instead of six.
    for (std::uint32_t face = 0; face < 6; ++face)
    {
        data->m_apkFaces[face] = NiDX9TextureRenderTarget::CreateCubeFace(
            cube, static_cast<D3DCUBEMAP_FACES>(face), face == 0 ? nullptr : data->m_apkFaces[0], device);
        if (!data->m_apkFaces[face])
        {
            // One missing face fails the whole build; the destructor drops the targets already
            // made.
            delete data;
            return nullptr;
        }
    }
    // Attached last, so the map is not given data with only some of its faces.
    cubeMap->SetRendererData(data);
    return data;
}
