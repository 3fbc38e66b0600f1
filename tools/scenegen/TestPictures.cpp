/*
 * Draws one small test image and encodes it once for each picture format. The encoded bytes stay
 * in memory with their folder and file name, and writing them is left to the caller. The BMP gets
 * the version without alpha, the other three the version with it.
 */
#include "tools/scenegen/TestPictures.h"

#include "tools/scenegen/ImageFiles.h"
#include "tools/scenegen/TgaFile.h"

namespace
{
// A 16 x 16 picture in four quarters (red, green, blue, white); with alpha the right half is
// half transparent, so a reader that drops or swaps channels shows.
RgbaImage Quarters(bool alpha)
{
    constexpr std::uint32_t Size = 16;
    RgbaImage image(Size, Size, alpha);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const bool right = x >= Size / 2;
            const bool bottom = y >= Size / 2;
            // White stays for the bottom right quarter, the one case the branches below don't
            // handle.
            Rgba8 pixel{255, 255, 255, 255};
            if (!right && !bottom)
            {
                pixel = {255, 0, 0, 255};
            }
            else if (right && !bottom)
            {
                pixel = {0, 255, 0, 255};
            }
            else if (!right && bottom)
            {
                pixel = {0, 0, 255, 255};
            }
            // Only the alpha changes, so colour and transparency can be checked separately: pixel
            // (12, 3) is 0, 255, 0 with alpha 128, while (3, 3) is 255, 0, 0 with alpha 255.
            if (alpha && right)
            {
                pixel.a = 128;
            }
            image.Set(x, y, pixel);
        }
    }
    return image;
}
} // namespace

std::vector<GeneratedPicture> BuildTestPictures()
{
    std::vector<GeneratedPicture> pictures = {
        {"test", "picture_bmp.bmp", EncodeBmp(Quarters(false))},
        {"test", "picture_tga.tga", EncodeTga(Quarters(true))},
        {"test", "picture_png.png", EncodePng(Quarters(true))},
        {"test", "picture_dds.dds", EncodeDds(Quarters(true))},
    };
    // One empty encoding discards the whole set, so a caller never gets a partial list.
    for (const GeneratedPicture& picture : pictures)
    {
        if (picture.m_kBytes.empty())
        {
            return {};
        }
    }
    return pictures;
}
