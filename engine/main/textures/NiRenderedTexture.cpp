/*
 * Creates a texture to draw into, and hands it out only once the renderer has made its data.
 */
#include "engine/main/textures/NiRenderedTexture.h"

#include "engine/main/render/NiRenderer.h"

#include <bit>

NI_IMPLEMENT_TYPE_RECORD(NiRenderedTexture, NiTexture)

NiRenderedTexture* NiRenderedTexture::CreateForRenderer(std::uint32_t width, std::uint32_t height, NiRenderer* renderer,
                                                        const TexturePrefs& prefs)
{
    // has_single_bit is false for 0, so empty sides are refused here too.
    if (!renderer || !std::has_single_bit(width) || !std::has_single_bit(height))
    {
        return nullptr;
    }
    auto* texture = new NiRenderedTexture(width, height);
    texture->m_kPrefs = prefs;
    if (!renderer->MakeRenderedTextureData(texture))
    {
        delete texture;
        return nullptr;
    }
    return texture;
}
