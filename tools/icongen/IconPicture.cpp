/*
 * Tests each pixel's centre against discs given as fractions of the icon's size, so the same
 * numbers serve any size. Later discs paint over earlier ones: rim, badge, then paw. Pixels
 * outside them all stay 0, which is transparent; there is no blending at the edges.
 */
#include "tools/icongen/IconPicture.h"

#include <cmath>

namespace
{
struct Disc
{
    float x;
    float y;
    float radius;
};

// In units of the icon's size: the pad and four toes.
constexpr Disc kPaw[] = {
    {0.50f, 0.62f, 0.17f},  {0.30f, 0.40f, 0.075f}, {0.43f, 0.31f, 0.075f},
    {0.57f, 0.31f, 0.075f}, {0.70f, 0.40f, 0.075f},
};

bool Inside(const Disc& disc, float x, float y)
{
    const float dx = x - disc.x;
    const float dy = y - disc.y;
    return dx * dx + dy * dy <= disc.radius * disc.radius;
}
} // namespace

IconImage BuildGameIcon(std::uint32_t size)
{
    IconImage image;
    image.size = size;
    image.pixels.assign(static_cast<std::size_t>(size) * size, 0);
    const float scale = 1.0f / static_cast<float>(size);
    for (std::uint32_t row = 0; row < size; ++row)
    {
        for (std::uint32_t column = 0; column < size; ++column)
        {
            // Half a pixel in, to sample the centre: column 0 of 16 gives 0.03125.
            const float x = (static_cast<float>(column) + 0.5f) * scale;
            const float y = (static_cast<float>(row) + 0.5f) * scale;
            std::uint32_t colour = 0;
            if (Inside({0.5f, 0.5f, 0.48f}, x, y))
            {
                // Between radius 0.43 and 0.48 the darker rim shows, 1.6 pixels wide at size 32.
                colour = Inside({0.5f, 0.5f, 0.43f}, x, y) ? 0xFF3C8C3Cu : 0xFF1E5A1Eu;
            }
            for (const Disc& disc : kPaw)
            {
                if (Inside(disc, x, y))
                {
                    colour = 0xFF5A3A1Eu;
                }
            }
            image.pixels[static_cast<std::size_t>(row) * size + column] = colour;
        }
    }
    return image;
}
