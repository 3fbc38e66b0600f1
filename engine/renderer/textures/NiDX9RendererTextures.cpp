/*
 * Keeps what the making of device textures shares: the format tables, a small black-and-white
 * texture, one reusable conversion image and the process-wide mipmap skip. BuildFormatTables has
 * to run before textures are made, because the makers choose their formats from the tables it
 * fills. MakeSourceTextureData then takes the texture lock and sends cube maps and plain textures
 * to their own makers, which attach the data to the texture. Dropping works the other way, by
 * clearing the renderer data of one texture or of the whole list.
 */
#include "engine/renderer/textures/NiDX9RendererTextures.h"

#include "engine/main/core/EngineLocks.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/textures/NiSourceCubeMap.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/textures/NiDX9Direct3DTexture.h"
#include "engine/renderer/textures/NiDX9SourceCubeMapData.h"
#include "engine/renderer/textures/NiDX9SourceTextureData.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
std::atomic<std::uint32_t> s_uiMipmapSkip{0};
} // namespace

NiDX9RendererTextures::NiDX9RendererTextures(NiRenderer* renderer, NiD3DRendererServices* services)
    : m_pkRenderer(renderer), m_pkServices(services)
{
    m_spTextureManager = new NiDX9TextureManager(this);
}

NiDX9RendererTextures::~NiDX9RendererTextures()
{
    m_spBlackWhite = nullptr;
    // The data objects point back to this object, so they have to go while its members still
    // exist.
    DropAllTextureData();
}

IDirect3DDevice9* NiDX9RendererTextures::GetD3DDevice() const
{
    return m_pkServices ? m_pkServices->GetD3DDevice() : nullptr;
}

NiD3DRenderState* NiDX9RendererTextures::GetRenderState() const
{
    return m_pkServices ? m_pkServices->GetRenderState() : nullptr;
}

const D3DCAPS9& NiDX9RendererTextures::GetDeviceCaps() const
{
    static const D3DCAPS9 none{};
    return m_pkServices ? m_pkServices->GetDeviceCaps() : none;
}

bool NiDX9RendererTextures::BuildFormatTables(const NiDX9TextureFormats::FormatCheck& accepts,
                                              const NiDX9TextureFormats::DepthPicker& depth)
{
    // The old 2 x 1 texture is in the old default format.
    m_spBlackWhite = nullptr;
    m_kFormats.Build(accepts, depth);
    const TextureFormatEntry* entry = m_kFormats.DefaultEntry(NiDX9TextureFormats::SOURCE_TEXTURE);
    // On this path no black-and-white texture exists, since the old one was released above.
    if (!entry)
    {
        return false;
    }
    NiPixelDataPtr pixels = new NiPixelData(2, 1, entry->m_kFormat);
    const std::uint32_t stride = pixels->GetPixelStride();
    // With a stride of 4 bytes, bytes 0-3 become 0x00 and bytes 4-7 become 0xFF.
    std::memset(pixels->GetPixels(0), 0, stride);
    std::memset(pixels->GetPixels(0) + stride, 0xFF, stride);
    NiSourceTexturePtr texture = NiSourceTexture::CreateFromPixelData(pixels, TexturePrefs{6, 0, 0});
    if (texture && !texture->GetRendererData())
    {
        MakeSourceTextureData(texture);
    }
    m_spBlackWhite = texture;
    return true;
}

const PixelFormat* NiDX9RendererTextures::PickTexturePixelFormat(const TexturePrefs& prefs) const
{
    const TextureFormatEntry* entry = m_kFormats.PickTexturePixelFormat(prefs);
    return entry ? &entry->m_kFormat : nullptr;
}

bool NiDX9RendererTextures::MakeSourceTextureData(NiSourceTexture* texture)
{
    if (!texture)
    {
        return false;
    }
    RendererLockGuard guard(m_pkRenderer->TextureLock());
    // Tested under the lock, so that two threads asking for the same texture make its data once.
    // The result looks at the texture itself, so data that was already there counts as success.
    if (!texture->GetRendererData())
    {
        // A cube map is also a source texture, so its type has to be found at run time; this is
        // also why MakeSourceCubeMapData can simply forward here.
        if (auto* cubeMap = NiDynamicCast<NiSourceCubeMap>(texture))
        {
            NiDX9SourceCubeMapData::Create(cubeMap, this);
        }
        else
        {
            NiDX9SourceTextureData::Create(texture, this);
        }
    }
    return texture->GetRendererData() != nullptr;
}

bool NiDX9RendererTextures::MakeSourceCubeMapData(NiSourceCubeMap* cubeMap)
{
    return MakeSourceTextureData(cubeMap);
}

bool NiDX9RendererTextures::PreloadTexture(NiTexture* texture, bool first, bool second)
{
    return m_spTextureManager->PreloadTexture(texture, first, second);
}

bool NiDX9RendererTextures::DropAllTextureData()
{
    // The texture lock keeps data from going while a draw or a loading thread makes or uses it;
    // the list lock keeps textures made or destroyed meanwhile out of the walk. Nothing takes the
    // two in the other order.
    RendererLockGuard guard(m_pkRenderer->TextureLock());
    std::lock_guard<std::recursive_mutex> lock(TextureListLock());
    for (NiTexture* texture = NiTexture::GetListHead(); texture; texture = texture->GetListNext())
    {
        texture->SetRendererData(nullptr);
    }
    return true;
}

bool NiDX9RendererTextures::DropTextureData(NiTexture* texture)
{
    if (texture)
    {
        RendererLockGuard guard(m_pkRenderer->TextureLock());
        texture->SetRendererData(nullptr);
    }
    return true;
}

NiDX9Direct3DTexture* NiDX9RendererTextures::WrapDirect3DTexture(IDirect3DBaseTexture9* d3dTexture)
{
    if (!d3dTexture)
    {
        return nullptr;
    }
    auto* texture = new NiDX9Direct3DTexture;
    // Create attaches its data to the new texture; without data the wrapper is of no use and
    // nobody else holds it yet.
    if (!NiDX9Direct3DTextureData::Create(texture, this, d3dTexture))
    {
        delete texture;
        return nullptr;
    }
    return texture;
}

bool NiDX9RendererTextures::RebindDirect3DTexture(NiTexture* texture, IDirect3DBaseTexture9* d3dTexture)
{
    if (!NiDynamicCast<NiDX9Direct3DTexture>(texture))
    {
        return false;
    }
    return NiDX9Direct3DTextureData::Create(texture, this, d3dTexture) != nullptr;
}

NiPixelData* NiDX9RendererTextures::UploadScratch(const PixelFormat& format, std::uint32_t width, std::uint32_t height,
                                                  std::uint32_t levels) const
{
    NiPixelData* scratch = m_spScratch;
    // All four properties must match. A kept 256 x 256 image with 9 levels does not serve a
    // request for the same size with 1 level.
    if (!scratch || scratch->GetPixelFormat() != format || scratch->GetWidth() != width ||
        scratch->GetHeight() != height || scratch->GetNumMipmapLevels() != levels)
    {
        return nullptr;
    }
    return scratch;
}

void NiDX9RendererTextures::KeepUploadScratch(NiPixelData* converted)
{
    // A count of 1 means that the caller's pointer is the sole holder. An image held elsewhere,
    // such as a texture's own pixels, must not be kept, because the next conversion would write
    // over it.
    if (converted && converted != m_spScratch && converted->GetRefCount() == 1)
    {
        m_spScratch = converted;
    }
}

bool NiDX9RendererTextures::StoreMipmapSkip(std::uint32_t levels)
{
    // Relaxed order is enough, since the number stands alone and no other data is published
    // through it.
    s_uiMipmapSkip.store(levels, std::memory_order_relaxed);
    return true;
}

std::uint32_t NiDX9RendererTextures::ReadMipmapSkip()
{
    return s_uiMipmapSkip.load(std::memory_order_relaxed);
}
