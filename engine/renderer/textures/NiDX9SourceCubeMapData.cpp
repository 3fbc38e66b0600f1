/*
 * Builds one Direct3D cube texture from six face images and keeps it up to date. Create loads the
 * faces, measures each against face 0, chooses one format for all, converts them and copies every
 * level, attaching the data to the cube map at the end. A single bad face switches the whole cube
 * to replacement images and sets an error flag that later turns refreshing off.
 * RefreshFromPixelData compares the stored revisions and palette with the current ones and sends
 * changed faces through UploadFace, which writes into the existing cube texture.
 */
#include "engine/renderer/textures/NiDX9SourceCubeMapData.h"

#include "engine/main/images/ReplacementImages.h"
#include "engine/main/textures/NiImageConverter.h"
#include "engine/main/textures/NiSourceCubeMap.h"
#include "engine/renderer/D3DErrorName.h"
#include "engine/renderer/textures/NiDX9RendererTextures.h"
#include "engine/renderer/textures/TextureLevelCopy.h"
#include "platform/win32/DebugOutput.h"

#include <bit>
#include <string>

namespace
{
// A cube face shown in a colour that tells what went wrong with another face.
constexpr std::uint32_t ReplaceOtherFace = 0x80000002u;
constexpr std::uint32_t FaceCount = NiSourceCubeMap::FaceCount;
} // namespace

NiDX9SourceCubeMapData::NiDX9SourceCubeMapData(NiSourceCubeMap* cubeMap, NiDX9RendererTextures* renderer)
    : NiDX9SourceTextureData(cubeMap, renderer)
{
}

NiDX9SourceCubeMapData* NiDX9SourceCubeMapData::Create(NiSourceCubeMap* cubeMap, NiDX9RendererTextures* renderer)
{
    if (!cubeMap || !renderer)
    {
        return nullptr;
    }
    const NiDX9TextureFormats& formats = renderer->GetFormats();
    if (!formats.HasAnyEntry(NiDX9TextureFormats::SOURCE_CUBE_MAP))
    {
        OutputDebugStringA("NiDX9SourceCubeMapData::Create> No Cube Map texture formats supported\n");
        return nullptr;
    }
    NiImageConverter* converter = NiImageConverter::GetImageConverter();
    if (!converter)
    {
        OutputDebugStringA("NiDX9SourceCubeMapData::Create> No image converter\n");
        return nullptr;
    }
    NiRenderer* owner = renderer->GetRenderer();
    std::array<NiPixelDataPtr, FaceCount> faces;
    // Marks the faces that already hold a replacement, so that the later pass over all faces keeps
    // the kind chosen first.
    std::array<bool, FaceCount> flagged{};
    bool error = false;
    auto replace = [&](std::uint32_t face, std::uint32_t kind)
    {
        faces[face] = GetReplacementPixelData(owner, kind);
        flagged[face] = true;
        error = true;
    };
    auto* data = new NiDX9SourceCubeMapData(cubeMap, renderer);
    for (std::uint32_t face = 0; face < FaceCount; ++face)
    {
        // The platform name goes before the plain one. A face with either name is read from its
        // file, and its pixel data is not consulted even when loading fails.
        const char* name = cubeMap->GetFacePlatformFileName(face) ? cubeMap->GetFacePlatformFileName(face)
                                                                  : cubeMap->GetFaceFileName(face);
        faces[face] = name ? converter->LoadImageFile(name, nullptr) : NiPixelDataPtr(cubeMap->GetFacePixelData(face));
        if (!faces[face])
        {
            replace(face, REPLACE_MISSING);
            continue;
        }
        // Read after this face's image is stored, so for face 0 it is the same image as pixels.
        const NiPixelData* first = faces[0];
        const NiPixelData& pixels = *faces[face];
        if (face == 0)
        {
            // Face 0 sets the measure for the others: 256 x 256 passes, while 256 x 128 and 96 x
            // 96 are replaced. Later faces need only equal it.
            if (pixels.GetWidth() != pixels.GetHeight() || pixels.GetWidth() == 0 ||
                !std::has_single_bit(pixels.GetWidth()))
            {
                replace(face, REPLACE_NOT_POW2);
            }
        }
        else if (!first || flagged[0] || pixels.GetWidth() != first->GetWidth() ||
                 pixels.GetHeight() != first->GetHeight() || pixels.GetNumMipmapLevels() != first->GetNumMipmapLevels())
        {
            // Once face 0 is replaced there is nothing valid to compare with, so each later face
            // that did load ends up here too.
            replace(face, REPLACE_NOT_POW2);
        }
        else if (pixels.GetPixelFormat() != first->GetPixelFormat())
        {
            replace(face, ReplaceOtherFace);
        }
        if (faces[face])
        {
            data->m_kFaceRevisions[face] = faces[face]->GetRevisionID();
        }
    }
    // Face 0 can speak for all six, because any difference in size, level count or pixel format
    // has set error by now.
    if (!error && faces[0])
    {
        data->m_pkCubeEntry = formats.ChooseSourceFormat(faces[0]->GetPixelFormat(), cubeMap->GetPrefs(), *converter,
                                                         NiDX9TextureFormats::SOURCE_CUBE_MAP);
    }
    // The images agree with one another but no cube format suits them. Calling replace also sets
    // error, which leads into the block below.
    if (!data->m_pkCubeEntry && !error)
    {
        for (std::uint32_t face = 0; face < FaceCount; ++face)
        {
            replace(face, ReplaceOtherFace);
        }
    }
    if (error)
    {
        // Every face shows a replacement image: the cube is stored in a format those convert into.
        for (std::uint32_t face = 0; face < FaceCount; ++face)
        {
            // If only face 3 is missing, it keeps REPLACE_MISSING and the other five get
            // ReplaceOtherFace.
            if (!flagged[face])
            {
                replace(face, ReplaceOtherFace);
            }
        }
        const TextureFormatEntry* entry =
            formats.Entry(NiDX9TextureFormats::SOURCE_CUBE_MAP, formats.DefaultFormatIndex());
        // The cube table may have no entry at the general default index, in which case its own
        // default is used.
        data->m_pkCubeEntry = entry ? entry : formats.DefaultEntry(NiDX9TextureFormats::SOURCE_CUBE_MAP);
        data->m_bError = true;
    }
    // A replacement image can be null as well, hence the test of faces[0]. The data is not
    // attached yet, so deleting it is enough.
    if (!data->m_pkCubeEntry || !faces[0])
    {
        OutputDebugStringA("NiDX9SourceCubeMapData::Create> No format for the faces\n");
        delete data;
        return nullptr;
    }
    const TextureFormatEntry& entry = *data->m_pkCubeEntry;
    data->SetFormat(entry.m_kFormat, entry.m_eD3DFormat, entry.m_uiIndex);
    // Without this capability the conversion is not asked for a chain, and the level count below
    // starts at 1 even if the images bring levels of their own.
    const bool mipCubes = (renderer->GetDeviceCaps().TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP) != 0;
    data->m_bMipmapped = WantsMipmaps(*cubeMap) && mipCubes;

    std::array<NiPixelDataPtr, FaceCount> converted;
    std::uint32_t memory = 0;
    for (std::uint32_t face = 0; face < FaceCount; ++face)
    {
        converted[face] = faces[face]
                              ? converter->ConvertPixelData(*faces[face], entry.m_kFormat, nullptr, data->m_bMipmapped)
                              : nullptr;
        // An image without levels must stop here: it would bring the level count down to 0, which
        // CreateCubeTexture takes as a request for a full chain.
        if (!converted[face] || converted[face]->GetNumMipmapLevels() == 0)
        {
            OutputDebugStringA("NiDX9SourceCubeMapData::Create> A face cannot be converted\n");
            delete data;
            return nullptr;
        }
        memory += converted[face]->GetTotalSizeInBytes();
    }
    const NiPixelData& first = *converted[0];
    // Faces of different chains could differ in levels after conversion; the cube takes the
    // fewest.
    std::uint32_t levels = mipCubes ? first.GetNumMipmapLevels() : 1;
    for (const NiPixelDataPtr& face : converted)
    {
        // Level counts of 9, 9, 9, 9, 9 and 4 give 4, so each face can fill every level the cube
        // has.
        levels = std::min(levels, face->GetNumMipmapLevels());
    }
    IDirect3DDevice9* device = renderer->GetD3DDevice();
    IDirect3DCubeTexture9* cube = nullptr;
    // A managed texture keeps a system-memory copy and survives a device reset. A missing device
    // is reported through the same failure path as a refused texture.
    const HRESULT result = device ? device->CreateCubeTexture(first.GetWidth(), levels, 0, entry.m_eD3DFormat,
                                                              D3DPOOL_MANAGED, &cube, nullptr)
                                  : D3DERR_INVALIDCALL;
    if (FAILED(result) || !cube)
    {
        OutputDebugStringA((std::string("NiDX9SourceCubeMapData::CreateSurf> Failed CreateImageSurface - ") +
                            D3DErrorName(result) + "\n")
                               .c_str());
        delete data;
        return nullptr;
    }
    data->SetDirect3DTexture(cube);
    data->SetLevels(first.GetWidth(), first.GetHeight(), levels);
    data->SetMemorySize(data->m_bError ? 6 * first.GetTotalSizeInBytes() : memory);
    for (std::uint32_t face = 0; face < FaceCount; ++face)
    {
        for (std::uint32_t level = 0; level < levels; ++level)
        {
            IDirect3DSurface9* surface = nullptr;
            const HRESULT got = cube->GetCubeMapSurface(face, level, &surface);
            if (FAILED(got) || !surface)
            {
                OutputDebugStringA((std::string("NiDX9SourceCubeMapData::CopyDataToSurface> Failed GetSurfaceLevel (") +
                                    std::to_string(level) + ")- " + D3DErrorName(got))
                                       .c_str());
                // Gives up the remaining levels of this face only; the other faces are still
                // copied.
                break;
            }
            CopyLevelToSurface(*converted[face], level, surface, "NiDX9SourceCubeMapData");
            // GetCubeMapSurface adds a reference each time, and an unreleased one would keep the
            // cube texture alive.
            surface->Release();
        }
    }
    // Records the starting palette, so that a first refresh with the same palette at the same
    // revision sees no change.
    data->NotePalette(faces[0]->GetPalette());
    cubeMap->SetRendererData(data);
    return data;
}

bool NiDX9SourceCubeMapData::UploadFace(std::uint32_t face, NiPixelData& pixels)
{
    NiImageConverter* converter = NiImageConverter::GetImageConverter();
    IDirect3DBaseTexture9* base = Direct3DTexture();
    // The type test makes the cast below valid. The size must match because the existing cube
    // cannot be resized.
    if (!converter || !m_pkCubeEntry || !base || base->GetType() != D3DRTYPE_CUBETEXTURE ||
        pixels.GetWidth() != GetWidth() || pixels.GetHeight() != GetHeight())
    {
        return false;
    }
    NiPixelDataPtr converted = converter->ConvertPixelData(pixels, m_pkCubeEntry->m_kFormat, nullptr, m_bMipmapped);
    if (!converted)
    {
        return false;
    }
    auto* cube = static_cast<IDirect3DCubeTexture9*>(base);
    // Copies the levels both sides have: a converted chain of 4 against a cube of 9 updates levels
    // 0-3.
    const std::uint32_t levels = std::min<std::uint32_t>(cube->GetLevelCount(), converted->GetNumMipmapLevels());
    for (std::uint32_t level = 0; level < levels; ++level)
    {
        IDirect3DSurface9* surface = nullptr;
        if (FAILED(cube->GetCubeMapSurface(face, level, &surface)) || !surface)
        {
            return false;
        }
        CopyLevelToSurface(*converted, level, surface, "NiDX9SourceCubeMapData");
        surface->Release();
    }
    return true;
}

void NiDX9SourceCubeMapData::RefreshFromPixelData()
{
    auto* cubeMap = static_cast<NiSourceCubeMap*>(GetTexture());
    // The replacement images stand for a fault found in Create, and new pixels in one face would
    // not mend it.
    if (m_bError || !cubeMap)
    {
        return;
    }
    bool paletteChanged = false;
    for (std::uint32_t face = 0; face < FaceCount; ++face)
    {
        if (NiPixelData* pixels = cubeMap->GetFacePixelData(face))
        {
            // NotePalette stores what it is given, so a second call with the same palette would
            // answer false. It is therefore asked once, for the first face with pixel data, and
            // the answer holds for all faces.
            paletteChanged = NotePalette(pixels->GetPalette());
            break;
        }
    }
    for (std::uint32_t face = 0; face < FaceCount; ++face)
    {
        NiPixelDataPtr pixels = cubeMap->GetFacePixelData(face);
        // Faces without pixel data in memory are left as they are. A changed palette sends every
        // other face up again, whatever its revision.
        if (!pixels || (!paletteChanged && pixels->GetRevisionID() == m_kFaceRevisions[face]))
        {
            continue;
        }
        if (UploadFace(face, *pixels))
        {
            // Stored only after success, so a face whose new pixels could not be uploaded is tried
            // again at the next refresh.
            m_kFaceRevisions[face] = pixels->GetRevisionID();
        }
    }
}
