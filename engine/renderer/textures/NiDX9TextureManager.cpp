/*
 * Hands out the Direct3D texture of an engine texture, making the renderer data on first use. Each
 * method looks for existing data, has the renderer create it for a source texture that has none,
 * and reads it back from the texture, where creation leaves it. Preparing also brings source data
 * up to date with their pixels, while preloading stops once data exist.
 */
#include "engine/renderer/textures/NiDX9TextureManager.h"

#include "engine/main/render/NiRenderer.h"
#include "engine/main/textures/NiSourceTexture.h"
#include "engine/renderer/textures/NiDX9RendererTextures.h"
#include "engine/renderer/textures/NiDX9SourceTextureData.h"

NiDX9TextureManager::NiDX9TextureManager(NiDX9RendererTextures* renderer)
    : m_pkRenderer(renderer), m_pkDevice(renderer ? renderer->GetD3DDevice() : nullptr)
{
    if (m_pkDevice)
    {
        // The manager holds its own reference to the device for its whole life; the destructor
        // gives it back.
        m_pkDevice->AddRef();
    }
}

NiDX9TextureManager::~NiDX9TextureManager()
{
    if (m_pkDevice)
    {
        m_pkDevice->Release();
    }
}

// The flag created is only ever set to true, and mipmapped is not written for rendered textures or
// on failure, so the caller must initialise both.
IDirect3DBaseTexture9* NiDX9TextureManager::PrepareTexture(NiTexture* texture, bool& created, bool& mipmapped)
{
    if (!texture || !m_pkRenderer)
    {
        return nullptr;
    }
    // Taken before the data are looked up, so that the test for missing data and their creation
    // happen under one lock.
    RendererLockGuard guard(m_pkRenderer->GetRenderer()->TextureLock());
    auto* data = static_cast<NiDX9TextureData*>(texture->GetRendererData());
    if (!data)
    {
        auto* source = NiDynamicCast<NiSourceTexture>(texture);
        if (!source || !m_pkRenderer->MakeSourceTextureData(source))
        {
            return nullptr;
        }
        created = true;
        data = static_cast<NiDX9TextureData*>(texture->GetRendererData());
        if (!data)
        {
            return nullptr;
        }
    }
    if (NiDX9TextureData* rendered = data->AsRenderedTextureData())
    {
        return rendered->Direct3DTexture();
    }
    if (NiDX9SourceTextureData* source = data->AsSourceTextureData())
    {
        if (!source->HasDirect3DTexture())
        {
            source->RefreshFromPixelData();
            created = true;
        }
        else if (auto* sourceTexture = NiDynamicCast<NiSourceTexture>(texture);
                 sourceTexture && !sourceTexture->GetStaticPixels())
        {
            // Textures whose pixels are not static are checked at every preparation; the refresh
            // uploads only when the pixel revision or palette changed.
            source->RefreshFromPixelData();
        }
    }
    // Read after the refresh, which may have made the texture only now.
    mipmapped = data->MipmapLevelCount() > 1;
    return data->Direct3DTexture();
}

bool NiDX9TextureManager::PreloadTexture(NiTexture* texture, bool, bool)
{
    if (!texture || !m_pkRenderer)
    {
        return false;
    }
    RendererLockGuard guard(m_pkRenderer->GetRenderer()->TextureLock());
    auto* data = static_cast<NiDX9TextureData*>(texture->GetRendererData());
    if (!data)
    {
        auto* source = NiDynamicCast<NiSourceTexture>(texture);
        if (!source || !m_pkRenderer->MakeSourceTextureData(source))
        {
            return false;
        }
        data = static_cast<NiDX9TextureData*>(texture->GetRendererData());
        if (!data)
        {
            return false;
        }
    }
    if (NiDX9TextureData* rendered = data->AsRenderedTextureData())
    {
        return rendered->HasDirect3DTexture();
    }
    // For source data, true means that the data exist, not that the device granted a Direct3D
    // texture.
    return true;
}

std::uint32_t NiDX9TextureManager::TextureFormatWord(NiTexture* texture)
{
    if (!texture || !m_pkRenderer)
    {
        return NiDX9TextureFormats::NoEntry;
    }
    if (!texture->GetRendererData())
    {
        auto* source = NiDynamicCast<NiSourceTexture>(texture);
        if (!source || !m_pkRenderer->MakeSourceTextureData(source))
        {
            return NiDX9TextureFormats::NoEntry;
        }
    }
    auto* data = static_cast<NiDX9TextureData*>(texture->GetRendererData());
    // NoEntry also comes back for data whose texture was adopted from elsewhere, so it does not
    // prove a failure.
    return data ? data->FormatIndex() : NiDX9TextureFormats::NoEntry;
}
