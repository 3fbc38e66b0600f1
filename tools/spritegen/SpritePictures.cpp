/*
 * Draws each sprite from formulas, pixel by pixel, with no source pictures. Pixel centres are
 * mapped to coordinates that do not depend on the sprite's side length, and a sign is a yes-or-no
 * test on such a point, built from rings, boxes, discs and diagonal bands. The badge painter
 * combines a sign with a colour, a rim and a soft outline, while the light ray has a painter of
 * its own. The final list ties each image to the folder and name under which it is to be stored.
 */
#include "tools/spritegen/SpritePictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
// A sign drawn in white: true where the pixel centre (x, y), in units of the badge (-1..1, y
// down), belongs to it.
using Sign = std::function<bool(float x, float y)>;

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// The width counts to each side of the radius: radius 0.45 with width 0.07 covers distances from
// 0.38 to 0.52.
bool Ring(float x, float y, float radius, float width)
{
    return std::fabs(std::hypot(x, y) - radius) < width;
}

bool Box(float x, float y, float left, float top, float right, float bottom)
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

// Shifts each pixel centre by half a pixel so the badge is symmetric: with side 128, px 0 maps to
// x = -0.992 and px 127 to 0.992. The rim is tested before the sign, so a sign never paints over
// it.
RgbaImage Badge(const Rgba8& colour, const Sign& sign)
{
    RgbaImage image(kSpriteSide, kSpriteSide, true);
    const float half = static_cast<float>(kSpriteSide) / 2.0f;
    for (std::uint32_t py = 0; py < kSpriteSide; ++py)
    {
        for (std::uint32_t px = 0; px < kSpriteSide; ++px)
        {
            const float x = (static_cast<float>(px) + 0.5f - half) / half;
            const float y = (static_cast<float>(py) + 0.5f - half) / half;
            const float distance = std::hypot(x, y);
            // A soft edge one pixel wide; a darker rim inside it.
            const float coverage = Clamp01((0.94f - distance) * half);
            Rgba8 pixel = colour;
            if (distance > 0.82f)
            {
                pixel = {static_cast<std::uint8_t>(colour.r / 2), static_cast<std::uint8_t>(colour.g / 2),
                         static_cast<std::uint8_t>(colour.b / 2), 255};
            }
            else if (sign(x, y))
            {
                pixel = {255, 255, 255, 255};
            }
            // Replaces whatever alpha the colour brought. Outside the circle the rim colour stays
            // in the pixel with alpha 0.
            pixel.a = static_cast<std::uint8_t>(std::lround(255.0f * coverage));
            image.Set(px, py, pixel);
        }
    }
    return image;
}

// Every pixel has the same warm white and only alpha varies. Here `across` runs from -1 to 1 but
// `along` from 0 to 1: halfway down the middle the strength is about 0.25, an alpha near 64, and
// at the sides the exponential alone is down to about 0.0025.
RgbaImage LightRay()
{
    RgbaImage image(kSpriteSide, kSpriteSide, true);
    const float half = static_cast<float>(kSpriteSide) / 2.0f;
    for (std::uint32_t py = 0; py < kSpriteSide; ++py)
    {
        for (std::uint32_t px = 0; px < kSpriteSide; ++px)
        {
            const float across = (static_cast<float>(px) + 0.5f - half) / half;
            const float along = (static_cast<float>(py) + 0.5f) / static_cast<float>(kSpriteSide);
            // Brightest along the middle and at the top, fading to nothing at the sides and the foot.
            const float strength = std::exp(-across * across * 6.0f) * (1.0f - along) * (1.0f - along);
            image.Set(px, py, {255, 248, 220, static_cast<std::uint8_t>(std::lround(255.0f * Clamp01(strength)))});
        }
    }
    return image;
}
} // namespace

std::vector<SpritePicture> BuildSpritePictures()
{
    // As y points down, y > 0.1 keeps the lower arc of the ring. The eyes are discs at (-0.22,
    // -0.2) and (0.22, -0.2).
    const Sign smile = [](float x, float y)
    {
        return (Ring(x, y, 0.45f, 0.07f) && y > 0.1f) || std::hypot(x + 0.22f, y + 0.2f) < 0.1f ||
               std::hypot(x - 0.22f, y + 0.2f) < 0.1f;
    };
    // The ring is centred below the face at y = 0.6, so its top, near y = 0.2, forms the mouth;
    // the limits on y cut off the rest.
    const Sign frown = [](float x, float y)
    {
        return (Ring(x, y - 0.6f, 0.4f, 0.07f) && y < 0.45f && y > 0.15f) || std::hypot(x + 0.22f, y + 0.2f) < 0.1f ||
               std::hypot(x - 0.22f, y + 0.2f) < 0.1f;
    };
    const Sign exclamation = [](float x, float y)
    { return Box(x, y, -0.09f, -0.55f, 0.09f, 0.2f) || std::hypot(x, y - 0.42f) < 0.11f; };
    // Bands along both diagonals, cut at distance 0.6 so that the arms end short of the rim.
    const Sign cross = [](float x, float y)
    { return (std::fabs(x - y) < 0.14f || std::fabs(x + y) < 0.14f) && std::hypot(x, y) < 0.6f; };
    const Sign plus = [](float x, float y)
    { return Box(x, y, -0.14f, -0.55f, 0.14f, 0.55f) || Box(x, y, -0.55f, -0.14f, 0.55f, 0.14f); };
    const Sign bar = [](float x, float y) { return Box(x, y, -0.55f, -0.14f, 0.55f, 0.14f); };
    // A ring moved up and left to (-0.1, -0.1), with a short diagonal handle running down to the
    // right from x = 0.2 to 0.6.
    const Sign ring = [](float x, float y)
    { return Ring(x + 0.1f, y + 0.1f, 0.3f, 0.08f) || (std::fabs(x - y - 0.0f) < 0.1f && x > 0.2f && x < 0.6f); };
    const Sign gear = [](float x, float y)
    { return Box(x, y, -0.45f, -0.45f, 0.45f, 0.45f) && !Box(x, y, -0.15f, -0.15f, 0.15f, 0.15f); };
    // Upper and lower bars joined by the band around x + y = 0, which runs from upper right to
    // lower left.
    const Sign sleep = [](float x, float y)
    {
        return Box(x, y, -0.4f, -0.45f, 0.4f, -0.3f) || Box(x, y, -0.4f, 0.3f, 0.4f, 0.45f) ||
               (std::fabs(x + y) < 0.12f && std::fabs(x) < 0.4f);
    };
    // Folder and name together form the output path, so each pair has to be unique. Names carry no
    // extension; the writing tool adds it.
    std::vector<SpritePicture> pictures = {
        {"objecticons", "happy", Badge({60, 170, 70, 255}, smile)},
        {"objecticons", "unsatisfied", Badge({230, 150, 30, 255}, frown)},
        {"objecticons", "danger", Badge({210, 40, 30, 255}, exclamation)},
        {"objecticons", "dead", Badge({70, 70, 70, 255}, cross)},
        {"objecticons", "health", Badge({200, 30, 60, 255}, plus)},
        {"objecticons", "closed", Badge({150, 30, 30, 255}, bar)},
        {"objecticons", "research", Badge({40, 110, 200, 255}, ring)},
        {"objecticons", "production", Badge({120, 90, 50, 255}, gear)},
        {"objecticons", "narcotized", Badge({120, 60, 170, 255}, sleep)},
        {"environment", "lightray", LightRay()},
    };
    return pictures;
}
