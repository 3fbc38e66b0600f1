/*
 * Shrinks an image level to half its size and turns a height field into slopes. Both functions
 * read one caller-owned buffer of tightly packed rows and write another, keep no state and check
 * no pointers or sizes. BoxFilterLevel has one path for sources a single pixel wide or high and
 * one for the rest; HeightToSlopes keeps the image size and only changes what a pixel holds.
 */
#include "engine/main/images/ImageFilters.h"

#include <cstddef>

namespace ImageFilters
{
void BoxFilterLevel(const std::uint8_t* source, std::uint32_t sourceWidth, std::uint32_t sourceHeight,
                    std::uint8_t* destination, std::uint32_t bytesPerPixel)
{
    const std::size_t bpp = bytesPerPixel;
    // A 1 x 1 source also lands here: its count is 1 / 2 = 0, so nothing is written.
    if (sourceWidth == 1 || sourceHeight == 1)
    {
        // A line: neighbours along it pair up.
        const std::size_t count = static_cast<std::size_t>(sourceWidth == 1 ? sourceHeight : sourceWidth) / 2;
        const std::size_t length = count * bpp;
        for (std::size_t i = 0, at = 0; i < length; i += bpp, at += 2 * bpp)
        {
            for (std::size_t b = 0; b < bpp; ++b)
            {
                destination[i + b] = static_cast<std::uint8_t>((source[at + b] + source[at + bpp + b]) >> 1);
            }
        }
        return;
    }
    // An odd side rounds down: from a width of 5, pixels 0 to 3 make two results and pixel 4 is
    // left out, though the source pitch still counts it.
    const std::size_t width = sourceWidth / 2;
    const std::size_t height = sourceHeight / 2;
    const std::size_t sourcePitch = static_cast<std::size_t>(sourceWidth) * bpp;
    const std::size_t rowBytes = width * bpp;
    for (std::size_t y = 0; y < height; ++y)
    {
        const std::uint8_t* top = source + 2 * y * sourcePitch;
        const std::uint8_t* bottom = top + sourcePitch;
        std::uint8_t* out = destination + y * rowBytes;
        if (bpp == 4)
        {
            // Whole pixels at a time for the common case; the compiler widens this well.
            for (std::size_t x = 0; x < width; ++x, top += 8, bottom += 8, out += 4)
            {
                for (int b = 0; b < 4; ++b)
                {
                    out[b] = static_cast<std::uint8_t>((top[b] + top[4 + b] + bottom[b] + bottom[4 + b]) >> 2);
                }
            }
            continue;
        }
        for (std::size_t x = 0; x < width; ++x, top += 2 * bpp, bottom += 2 * bpp, out += bpp)
        {
            for (std::size_t b = 0; b < bpp; ++b)
            {
                // The bytes are summed as int, so four times 255 cannot overflow; 10, 11, 12 and
                // 14 give 47 >> 2 = 11.
                out[b] = static_cast<std::uint8_t>((top[b] + top[bpp + b] + bottom[b] + bottom[bpp + b]) >> 2);
            }
        }
    }
}

void HeightToSlopes(const std::uint8_t* source, std::uint32_t sourceBytesPerPixel, std::uint32_t width,
                    std::uint32_t height, std::uint8_t* destination, std::uint32_t destinationBytesPerPixel)
{
    const std::size_t sbpp = sourceBytesPerPixel;
    const std::size_t dbpp = destinationBytesPerPixel;
    const auto h = [&](std::size_t x, std::size_t y) { return static_cast<int>(source[(y * width + x) * sbpp]); };
    for (std::size_t y = 0; y < height; ++y)
    {
        for (std::size_t x = 0; x < width; ++x)
        {
            int du = 0;
            int dv = 0;
            if (width > 1)
            {
                // The last column has no right neighbour, so it steps from the left one: heights
                // 5, 9, 6 give 4, -3, -3.
                du = x + 1 < width ? h(x + 1, y) - h(x, y) : h(x, y) - h(x - 1, y);
            }
            if (height > 1)
            {
                dv = y + 1 < height ? h(x, y + 1) - h(x, y) : h(x, y) - h(x, y - 1);
            }
            std::uint8_t* out = destination + (y * width + x) * dbpp;
            // The cast keeps the low 8 bits, so -3 is stored as 253. Further bytes of the
            // destination pixel stay untouched.
            out[0] = static_cast<std::uint8_t>(du);
            out[1] = static_cast<std::uint8_t>(dv);
        }
    }
}
} // namespace ImageFilters
