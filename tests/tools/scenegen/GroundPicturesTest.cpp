// The ground surfaces' pictures carry their looks' colours: the ground's shader multiplies them
// by the light, so a picture written in the wrong scale (every byte 0 or 1) drew the park black.
#include "tools/scenegen/GroundPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

TEST(GroundPictures, EachSurfacePictureHasItsLooksMeanColour)
{
    std::uint32_t seed = 100;
    for (const GroundSurfaceLook& look : GroundSurfaceLooks())
    {
        SCOPED_TRACE(look.m_kName);
        const RgbaImage image = MakeGroundSurfacePicture(look, seed);
        seed += 2;
        double sum[3] = {0, 0, 0};
        for (std::uint32_t y = 0; y < image.Height(); ++y)
        {
            for (std::uint32_t x = 0; x < image.Width(); ++x)
            {
                const Rgba8& pixel = image.At(x, y);
                sum[0] += pixel.r;
                sum[1] += pixel.g;
                sum[2] += pixel.b;
            }
        }
        const double count = static_cast<double>(image.Width()) * image.Height();
        const int wanted[3] = {look.m_kColour.r, look.m_kColour.g, look.m_kColour.b};
        for (int channel = 0; channel < 3; ++channel)
        {
            // About: the noise scales the colour by 0.8 to 1.2, about 1 on average.
            EXPECT_NEAR(sum[channel] / count, wanted[channel], 0.15 * wanted[channel] + 4) << channel;
        }
    }
}
