// The texture-set mask of a texturing property. It lives with the property because the render
// area below cannot see it.
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiTexturingProperty.h"

namespace
{
// A shader map of this id without a texture reserves no coordinate set.
constexpr std::uint32_t kTextureSetsUnboundMapId = 3;
} // namespace

std::uint8_t NiRenderer::UnusedTextureSetMask(const NiTexturingProperty* property)
{
    std::uint8_t mask = 0xFF;
    if (!property)
    {
        return mask;
    }
    const std::uint32_t count = property->GetShaderMapCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const NiTexturingProperty::ShaderMap* map = property->GetShaderMapAt(i);
        if (!map || (map->m_uiID == kTextureSetsUnboundMapId && !map->m_spTexture))
        {
            continue;
        }
        // Sets 8 and up have no bit of their own here; the shift leaves the mask unchanged.
        const std::uint32_t bit = map->m_uiTexCoord % 32;
        mask = static_cast<std::uint8_t>(mask & ~(1u << bit));
    }
    return mask;
}
