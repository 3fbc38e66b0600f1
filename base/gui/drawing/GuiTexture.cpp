/*
 * Computes the scale and translation that place a texture's texels on a screen rectangle.
 */
#include "base/gui/drawing/GuiTexture.h"

#include "base/gui/drawing/GuiSpriteTransform.h"

#include <cmath>

namespace gui
{
void GuiTexture::BuildQuad(GuiSpriteTransform& quad, float left, float top, float right, float bottom,
                           std::int32_t texelWidth, std::int32_t texelHeight) const
{
    quad = GuiSpriteTransform{};
    const bool part = texelWidth > 0 && texelHeight > 0;
    const float width = part ? static_cast<float>(texelWidth) : static_cast<float>(GetWidth());
    const float height = part ? static_cast<float>(texelHeight) : static_cast<float>(GetHeight());
    // Prevents division by zero; the quad was reset above, so it stays identity.
    if (width <= 0.0f || height <= 0.0f)
    {
        return;
    }
    // For 64 texels from 10.4 to 138.4, the scale is 2 and the translation floor(10.9) = 10.
    quad.matrix[0][0] = (right - left) / width;
    quad.matrix[1][1] = (bottom - top) / height;
    quad.matrix[3][0] = std::floor(left + 0.5f);
    quad.matrix[3][1] = std::floor(top + 0.5f);
}
} // namespace gui
