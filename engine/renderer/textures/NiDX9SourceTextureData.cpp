/*
 * Gives a source texture its Direct3D texture and renews it when its pixels or palette change.
 * Create first tries to hand the file to D3DX as it stands; otherwise it gets an image, chooses a
 * format and passes both to Upload, falling back to a replacement image when a step fails. Upload
 * converts, creates the Direct3D texture on the first call and reuses it afterwards, while
 * CopyLevels fills its surfaces. The revisions and the palette noted along the way let
 * RefreshFromPixelData skip unchanged textures, and the error flag keeps it away from replacement
 * images.
 */
#include "engine/renderer/textures/NiDX9SourceTextureData.h"

#include "engine/main/core/NiFile.h"
#include "engine/main/images/ReplacementImages.h"
#include "engine/main/textures/NiImageConverter.h"
#include "engine/main/textures/NiSourceTexture.h"
#include "engine/renderer/D3DErrorName.h"
#include "engine/renderer/textures/NiDX9RendererTextures.h"
#include "engine/renderer/textures/TextureLevelCopy.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <string>
#include <vector>

namespace
{
bool HasDirectLoadExtension(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
    {
        return false;
    }
    std::string extension = name.substr(dot);
    // Lower case makes "Sky.DDS" match ".dds". The unsigned char parameter matters, because
    // tolower is undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".bmp" || extension == ".tga" || extension == ".dds";
}

bool IsBumpFormat(D3DFORMAT format)
{
    // These formats hold signed or mixed bump data; LoadDirectly turns down a file in any other
    // format when the bump layout is wanted.
    switch (format)
    {
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_A2W10V10U10:
    case D3DFMT_Q16W16V16U16:
    case D3DFMT_CxV8U8:
        return true;
    default:
        return false;
    }
}

bool ReadWholeFile(const char* fileName, std::vector<std::uint8_t>& bytes)
{
    NiFile* file = CreateNiFile(fileName, NiFile::READ_ONLY, NiFileDefaultBufferSize);
    if (!file)
    {
        return false;
    }
    bool good = file->IsGood();
    if (good)
    {
        std::uint8_t buffer[NiFileDefaultBufferSize];
        while (std::uint32_t got = file->Read(buffer, sizeof(buffer)))
        {
            bytes.insert(bytes.end(), buffer, buffer + got);
            // Keeps the size within 31 bits, so the later cast to UINT loses nothing. The break
            // still reaches the delete below.
            if (bytes.size() > 0x7FFFFFFFu)
            {
                good = false;
                break;
            }
        }
    }
    delete file;
    // An empty file counts as a failure, so callers get at least one byte.
    return good && !bytes.empty();
}

bool IsPowerOfTwo(std::uint32_t value)
{
    return value != 0 && std::has_single_bit(value);
}
} // namespace

NiDX9SourceTextureData::NiDX9SourceTextureData(NiSourceTexture* texture, NiDX9RendererTextures* renderer)
    : NiDX9TextureData(texture, renderer)
{
}

NiSourceTexture* NiDX9SourceTextureData::SourceTexture() const
{
    // The cast holds because the constructor accepts nothing but a NiSourceTexture.
    return static_cast<NiSourceTexture*>(GetTexture());
}

bool NiDX9SourceTextureData::WantsMipmaps(const NiTexture& texture)
{
    const std::uint32_t preference = texture.GetPrefs().m_uiMipmap;
    // An explicit yes wins, the default preference follows the global setting, and any other value
    // means no.
    return preference == NiTexture::MPREF_YES ||
           (preference == NiTexture::MPREF_DEFAULT && NiTexture::GetMipmapByDefault());
}

bool NiDX9SourceTextureData::NotePalette(NiPalette* palette)
{
    // True for another palette object or for the same one at a new revision. Going from revision 3
    // to 4 answers true once and then false, because both values are stored on every call.
    const bool changed = palette != m_spPalette || (m_spPalette && m_spPalette->GetRevision() != m_uiPaletteRevision);
    m_spPalette = palette;
    m_uiPaletteRevision = palette ? palette->GetRevision() : 0;
    return changed;
}

NiDX9SourceTextureData* NiDX9SourceTextureData::Create(NiSourceTexture* texture, NiDX9RendererTextures* renderer)
{
    if (!texture || !renderer)
    {
        return nullptr;
    }
    auto* data = new NiDX9SourceTextureData(texture, renderer);
    NiPixelDataPtr pixels = texture->GetSourcePixelData();
    const char* fileName = texture->GetPlatformFileName() ? texture->GetPlatformFileName() : texture->GetFileName();
    // Pixels already in memory go before the file. On this path no format entry is chosen, and a
    // failed attempt simply goes on to the converter.
    if (!pixels && fileName && texture->GetDirectLoad() && data->LoadDirectly(fileName, texture->GetPrefs().m_uiLayout))
    {
        texture->SetRendererData(data);
        return data;
    }
    NiImageConverter* converter = NiImageConverter::GetImageConverter();
    if (!converter)
    {
        OutputDebugStringA("NiDX9SourceTextureData::Create> No image converter\n");
        delete data;
        return nullptr;
    }
    if (!pixels && fileName)
    {
        pixels = converter->LoadImageFile(fileName, nullptr);
    }
    const NiDX9TextureFormats& formats = renderer->GetFormats();
    // Zero means no error. Each test relies on the one before: sizes need an image, and the format
    // choice comes last, setting m_pkEntry as it tests. A 256 x 100 image stops at
    // REPLACE_NOT_POW2.
    std::uint32_t error = 0;
    if (!pixels)
    {
        error = REPLACE_MISSING;
    }
    else if (!IsPowerOfTwo(pixels->GetWidth()) || !IsPowerOfTwo(pixels->GetHeight()))
    {
        error = REPLACE_NOT_POW2;
    }
    else if (!(data->m_pkEntry = formats.ChooseSourceFormat(pixels->GetPixelFormat(), texture->GetPrefs(), *converter)))
    {
        error = REPLACE_NO_FORMAT;
    }
    if (error)
    {
        pixels = GetReplacementPixelData(renderer->GetRenderer(), error);
        data->m_pkEntry = formats.ReplacementEntry();
        data->m_bError = true;
    }
    if (!pixels || !data->m_pkEntry)
    {
        OutputDebugStringA("NiDX9SourceTextureData::Create> No format for the replacement image\n");
        delete data;
        return nullptr;
    }
    data->m_uiPixelRevision = pixels->GetRevisionID();
    data->SetFormat(data->m_pkEntry->m_kFormat, data->m_pkEntry->m_eD3DFormat, data->m_pkEntry->m_uiIndex);
    data->m_bMipmapped = WantsMipmaps(*texture);
    // A replacement that fails to upload is not tried a second time, hence the test of m_bError.
    if (!data->Upload(*pixels) && !data->m_bError)
    {
        // The converter refused the image after all: show what a missing format shows.
        NiPixelDataPtr replacement = GetReplacementPixelData(renderer->GetRenderer(), REPLACE_NO_FORMAT);
        data->m_pkEntry = formats.ReplacementEntry();
        data->m_bError = true;
        if (replacement && data->m_pkEntry)
        {
            data->SetFormat(data->m_pkEntry->m_kFormat, data->m_pkEntry->m_eD3DFormat, data->m_pkEntry->m_uiIndex);
            data->Upload(*replacement);
        }
    }
    // The data is attached even if it has no Direct3D texture, so the texture counts as made and
    // is not attempted again on each request.
    texture->SetRendererData(data);
    return data;
}

bool NiDX9SourceTextureData::LoadDirectly(const char* fileName, std::uint32_t layout)
{
    if (!HasDirectLoadExtension(fileName))
    {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(fileName, bytes))
    {
        return false;
    }
    const UINT size = static_cast<UINT>(bytes.size());
    D3DXIMAGE_INFO info{};
    // The header tells which kind of resource the file holds; a .dds file can be a flat, cube or
    // volume texture, and each needs its own D3DX call.
    if (FAILED(D3DXGetImageInfoFromFileInMemory(bytes.data(), size, &info)))
    {
        return false;
    }
    if (layout == NiTexture::LPREF_BUMP && !IsBumpFormat(info.Format))
    {
        return false;
    }
    IDirect3DDevice9* device = GetRenderer()->GetD3DDevice();
    if (!device)
    {
        return false;
    }
    IDirect3DBaseTexture9* loaded = nullptr;
    // Starts as a failure, so a resource type without a case below ends in the error return.
    HRESULT result = D3DERR_INVALIDCALL;
    switch (info.ResourceType)
    {
    case D3DRTYPE_TEXTURE:
    {
        IDirect3DTexture9* texture = nullptr;
        result = D3DXCreateTextureFromFileInMemory(device, bytes.data(), size, &texture);
        loaded = texture;
        break;
    }
    case D3DRTYPE_CUBETEXTURE:
    {
        IDirect3DCubeTexture9* texture = nullptr;
        result = D3DXCreateCubeTextureFromFileInMemory(device, bytes.data(), size, &texture);
        loaded = texture;
        break;
    }
    case D3DRTYPE_VOLUMETEXTURE:
    {
        IDirect3DVolumeTexture9* texture = nullptr;
        result = D3DXCreateVolumeTextureFromFileInMemory(device, bytes.data(), size, &texture);
        loaded = texture;
        break;
    }
    default:
        break;
    }
    if (FAILED(result) || !loaded)
    {
        return false;
    }
    if (!AdoptDirect3DTexture(loaded))
    {
        // A texture that was not adopted still belongs to this function, so its reference is given
        // back here.
        loaded->Release();
        return false;
    }
    return true;
}

bool NiDX9SourceTextureData::Upload(NiPixelData& pixels)
{
    NiImageConverter* converter = NiImageConverter::GetImageConverter();
    if (!converter || !m_pkEntry)
    {
        return false;
    }
    // A mip chain is as long as the source's or, made here, the full one.
    const std::uint32_t chain = m_bMipmapped && pixels.GetNumMipmapLevels() < 2
                                    ? NiPixelData::FullChainLevels(pixels.GetWidth(), pixels.GetHeight())
                                    : pixels.GetNumMipmapLevels();
    // The scratch image must have the level count the result will have. A 256 x 64 source with one
    // level and mipmaps wanted asks for 9 levels, while a source that brings 4 keeps 4.
    NiPixelData* scratch =
        GetRenderer()->UploadScratch(m_pkEntry->m_kFormat, pixels.GetWidth(), pixels.GetHeight(), chain);
    NiPixelDataPtr converted = converter->ConvertPixelData(pixels, m_pkEntry->m_kFormat, scratch, m_bMipmapped);
    // With no levels, the unsigned levels - 1 below would wrap round to a huge number.
    if (!converted || converted->GetNumMipmapLevels() == 0)
    {
        return false;
    }
    const std::uint32_t levels = converted->GetNumMipmapLevels();
    // Happens on the first upload only. The skip is fixed together with the texture's size, so a
    // later change of the global setting cannot shift the levels of an existing texture.
    if (!Direct3DTexture())
    {
        // At least one level always remains. A 256 x 256 image with 9 levels and a skip of 2
        // becomes a 64 x 64 texture with 7 levels; an image with one level skips nothing.
        m_uiSkip = std::min(NiDX9RendererTextures::ReadMipmapSkip(), levels - 1);
        // The shift can reach 0 on the shorter side: 256 x 2 with a skip of 2 gives 64 x 1.
        const std::uint32_t width = std::max(1u, converted->GetWidth() >> m_uiSkip);
        const std::uint32_t height = std::max(1u, converted->GetHeight() >> m_uiSkip);
        IDirect3DDevice9* device = GetRenderer()->GetD3DDevice();
        IDirect3DTexture9* texture = nullptr;
        const HRESULT result = device
                                   ? device->CreateTexture(width, height, levels - m_uiSkip, 0, m_pkEntry->m_eD3DFormat,
                                                           D3DPOOL_MANAGED, &texture, nullptr)
                                   : D3DERR_INVALIDCALL;
        if (FAILED(result) || !texture)
        {
            OutputDebugStringA((std::string("NiDX9SourceTextureData::CreateSurf> Failed CreateImageSurface - ") +
                                D3DErrorName(result) + "\n")
                                   .c_str());
            // Returning true after this keeps Create from swapping in a replacement image, which
            // would need a device texture just the same.
            SetLevels(converted->GetWidth(), converted->GetHeight(), 0);
            // Converted, but nothing to show it on: the data stays without a Direct3D texture.
            return true;
        }
        SetDirect3DTexture(texture);
        SetLevels(width, height, levels - m_uiSkip);
    }
    CopyLevels(*converted);
    NotePalette(pixels.GetPalette());
    SetMemorySize(converted->GetTotalSizeInBytes());
    // If the converter hands back the source image itself, it must not become the scratch, or the
    // next conversion would overwrite the texture's own pixels.
    if (converted != &pixels)
    {
        GetRenderer()->KeepUploadScratch(converted);
    }
    return true;
}

void NiDX9SourceTextureData::CopyLevels(const NiPixelData& converted)
{
    IDirect3DBaseTexture9* base = Direct3DTexture();
    // A directly loaded file may have given a cube or volume texture, for which the cast below
    // would be wrong.
    if (!base || base->GetType() != D3DRTYPE_TEXTURE)
    {
        return;
    }
    auto* texture = static_cast<IDirect3DTexture9*>(base);
    // The inner min stops the unsigned subtraction from wrapping: with a skip of 2, an image of 1
    // level gives 0 levels to copy and one of 9 gives 7.
    const std::uint32_t levels = std::min<std::uint32_t>(
        texture->GetLevelCount(), converted.GetNumMipmapLevels() - std::min(m_uiSkip, converted.GetNumMipmapLevels()));
    for (std::uint32_t level = 0; level < levels; ++level)
    {
        IDirect3DSurface9* surface = nullptr;
        const HRESULT result = texture->GetSurfaceLevel(level, &surface);
        if (FAILED(result) || !surface)
        {
            OutputDebugStringA((std::string("NiDX9SourceTextureData::CopyDataToSurface> Failed GetSurfaceLevel (") +
                                std::to_string(level) + ")- " + D3DErrorName(result))
                                   .c_str());
            return;
        }
        // Texture level 0 takes the first level not skipped; with a skip of 2, levels 0 and 1 come
        // from image levels 2 and 3.
        CopyLevelToSurface(converted, level + m_uiSkip, surface, "NiDX9SourceTextureData");
        surface->Release();
    }
}

void NiDX9SourceTextureData::RefreshFromPixelData()
{
    NiSourceTexture* texture = SourceTexture();
    NiPixelData* pixels = texture ? texture->GetSourcePixelData() : nullptr;
    if (m_bError || !pixels || !m_pkEntry)
    {
        return;
    }
    // Asked before the revision test because a new palette alone is reason enough to convert
    // again, even with the pixels unchanged.
    const bool paletteChanged = NotePalette(pixels->GetPalette());
    if (!paletteChanged && pixels->GetRevisionID() == m_uiPixelRevision)
    {
        return;
    }
    // Holds a reference so that the image cannot go away during the upload.
    NiPixelDataPtr hold = pixels;
    if (Upload(*pixels))
    {
        // Left at the old value when the upload fails, so changed pixels are tried again next
        // time.
        m_uiPixelRevision = pixels->GetRevisionID();
    }
}
