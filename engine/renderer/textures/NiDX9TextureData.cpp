/*
 * Keeps an engine texture's Direct3D object together with the format, size, level count and byte
 * size recorded for it. Adoption reads everything it needs from the new texture first and changes
 * the object only after the last check, so a refusal leaves the earlier texture and its records
 * untouched. Replacement and destruction share one release path, which ends with a null pointer
 * and can therefore run again without effect.
 */
#include "engine/renderer/textures/NiDX9TextureData.h"

#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/textures/D3DPixelFormats.h"
#include "engine/renderer/textures/NiDX9RendererTextures.h"
#include "engine/renderer/textures/NiDX9TextureFormats.h"

#include <algorithm>

NiDX9TextureData::NiDX9TextureData(NiTexture* texture, NiDX9RendererTextures* renderer)
    : NiTexture::RendererData(0, 0), m_pkTexture(texture), m_pkRenderer(renderer),
      m_uiFormatIndex(NiDX9TextureFormats::NoEntry)
{
}

NiDX9TextureData::~NiDX9TextureData()
{
    ReleaseDirect3DTexture();
}

void NiDX9TextureData::ReleaseDirect3DTexture()
{
    if (!m_pkD3DTexture)
    {
        return;
    }
    if (m_pkRenderer)
    {
        if (NiD3DRenderState* cache = m_pkRenderer->GetRenderState())
        {
            // The cache is told while the pointer still names a live object, because the Release
            // below may destroy the texture.
            cache->ForgetTexture(m_pkD3DTexture);
        }
    }
    m_pkD3DTexture->Release();
    m_pkD3DTexture = nullptr;
}

void NiDX9TextureData::SetFormat(const PixelFormat& format, D3DFORMAT d3dFormat, std::uint32_t index)
{
    m_kFormat = format;
    m_eD3DFormat = d3dFormat;
    m_uiFormatIndex = index;
}

void NiDX9TextureData::SetLevels(std::uint32_t width, std::uint32_t height, std::uint32_t levels)
{
    SetSize(width, height);
    m_uiLevels = levels;
}

bool NiDX9TextureData::AdoptDirect3DTexture(IDirect3DBaseTexture9* texture)
{
    if (!texture)
    {
        return false;
    }
    const std::uint32_t levels = texture->GetLevelCount();
    D3DFORMAT format = D3DFMT_UNKNOWN;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t faces = 1;
    // The reported resource type decides which interface the pointer may be cast to; level 0 is
    // the largest level, from which the others are derived.
    switch (texture->GetType())
    {
    case D3DRTYPE_TEXTURE:
    {
        D3DSURFACE_DESC desc{};
        if (FAILED(static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc)))
        {
            return false;
        }
        format = desc.Format;
        width = desc.Width;
        height = desc.Height;
        break;
    }
    case D3DRTYPE_CUBETEXTURE:
    {
        D3DSURFACE_DESC desc{};
        if (FAILED(static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc)))
        {
            return false;
        }
        format = desc.Format;
        width = desc.Width;
        height = desc.Height;
        faces = 6;
        break;
    }
    case D3DRTYPE_VOLUMETEXTURE:
    {
        D3DVOLUME_DESC desc{};
        if (FAILED(static_cast<IDirect3DVolumeTexture9*>(texture)->GetLevelDesc(0, &desc)))
        {
            return false;
        }
        format = desc.Format;
        width = desc.Width;
        height = desc.Height;
        depth = desc.Depth;
        break;
    }
    default:
        return false;
    }
    if (format == D3DFMT_A8P8 || format == D3DFMT_P8)
    {
        return false;
    }
    const PixelFormat pixelFormat = PixelFormatFromD3D(format);
    std::uint64_t bytes = 0;
    for (std::uint32_t level = 0; level < levels; ++level)
    {
        // Each level halves the one before but never drops below 1: a 256 x 64 texture has 1 x 1
        // at level 8, where 64 >> 8 alone would give 0.
        const std::uint64_t w = std::max<std::uint32_t>(1, width >> level);
        const std::uint64_t h = std::max<std::uint32_t>(1, height >> level);
        const std::uint64_t d = std::max<std::uint32_t>(1, depth >> level);
        // At 32 bits per pixel a 256 x 256 level adds 262144 bytes and the next one 65536.
        bytes += pixelFormat.m_ucBitsPerPixel * w * h / 8 * d;
    }
    bytes *= faces;
    ReleaseDirect3DTexture();
    m_pkD3DTexture = texture;
    SetFormat(pixelFormat, format, NiDX9TextureFormats::NoEntry);
    SetLevels(width, height, levels);
    // The sum is kept in 64 bits and capped here, so a huge texture reports the largest 32-bit
    // value instead of wrapping to a small one.
    m_uiMemorySize = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu));
    return true;
}
