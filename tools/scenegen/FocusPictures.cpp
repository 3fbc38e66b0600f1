#include "tools/scenegen/FocusPictures.h"

#include "tools/scenegen/TgaFile.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::int32_t kFocusSize = 64;

// A ring (round) or a square frame with corner brackets (square) in the colour, clear elsewhere;
// the projection clamps at the edges, so the outermost pixels stay clear.
RgbaImage MakeFocusMark(bool square, Rgba8 colour)
{
    RgbaImage image(kFocusSize, kFocusSize, true);
    const float centre = (kFocusSize - 1) / 2.0f;
    for (std::int32_t y = 0; y < kFocusSize; ++y)
    {
        for (std::int32_t x = 0; x < kFocusSize; ++x)
        {
            const float dx = std::fabs(x - centre);
            const float dy = std::fabs(y - centre);
            bool on = false;
            if (square)
            {
                const float edge = std::max(dx, dy);
                const bool frame = edge >= 26.0f && edge <= 29.5f;
                const bool bracket = edge >= 20.0f && edge <= 29.5f && dx >= 20.0f && dy >= 20.0f;
                on = frame || bracket;
            }
            else
            {
                const float radius = std::sqrt(dx * dx + dy * dy);
                on = radius >= 24.0f && radius <= 29.5f;
            }
            image.Set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                      on ? colour : Rgba8{colour.r, colour.g, colour.b, 0});
        }
    }
    return image;
}

// White with full alpha: the area layers' colour and transparency come from their material.
RgbaImage MakeLayerMask()
{
    RgbaImage image(8, 8, true);
    for (std::uint32_t y = 0; y < 8; ++y)
    {
        for (std::uint32_t x = 0; x < 8; ++x)
        {
            image.Set(x, y, {255, 255, 255, 255});
        }
    }
    return image;
}
} // namespace

std::vector<GeneratedPicture> BuildFocusPictures()
{
    const Rgba8 cyan{40, 230, 230, 255};
    const Rgba8 green{60, 220, 60, 255};
    const Rgba8 red{230, 50, 40, 255};
    return {
        {"cursor", "mselected.tga", EncodeTga(MakeFocusMark(false, cyan))},
        {"cursor", "mselected_q.tga", EncodeTga(MakeFocusMark(true, cyan))},
        {"cursor", "mfree_q.tga", EncodeTga(MakeFocusMark(true, green))},
        {"cursor", "mlocked_q.tga", EncodeTga(MakeFocusMark(true, red))},
        {"special", "layer_mask.tga", EncodeTga(MakeLayerMask())},
    };
}
