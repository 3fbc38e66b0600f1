#include "tools/scenegen/PlaceholderPictures.h"

#include "tools/scenegen/TgaFile.h"

namespace
{
// Yellow and black hazard stripes with a black exclamation mark on a yellow disc: plainly not
// part of the park.
RgbaImage MakeWarning()
{
    constexpr std::int32_t Size = 32;
    const Rgba8 yellow{250, 200, 20, 255};
    const Rgba8 black{20, 20, 20, 255};
    RgbaImage image(Size, Size, false);
    for (std::int32_t y = 0; y < Size; ++y)
    {
        for (std::int32_t x = 0; x < Size; ++x)
        {
            const bool stripe = ((x + y) / 4) % 2 == 0;
            const std::int32_t dx = x - Size / 2;
            const std::int32_t dy = y - Size / 2;
            const bool disc = dx * dx + dy * dy <= 11 * 11;
            // Rows from the top: the bar from 8 to 19, the dot at 22 and 23, two columns wide.
            const bool mark = (x == 15 || x == 16) && ((y >= 8 && y <= 19) || y == 22 || y == 23);
            Rgba8 pixel = stripe ? yellow : black;
            if (disc)
            {
                pixel = mark ? black : yellow;
            }
            image.Set(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), pixel);
        }
    }
    return image;
}
} // namespace

std::vector<GeneratedPicture> BuildPlaceholderPictures()
{
    return {{".", "warning.tga", EncodeTga(MakeWarning())}};
}
