// The atlas sprites: every icon the graphic system looks up and the light ray, each a square
// power-of-two picture with a transparent outside and a look of its own.
#include "tools/spritegen/SpritePictures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(SpritePicturesTest, EveryLookedUpSpriteIsThereAndFitsAnAtlasCell)
{
    const std::set<std::string> expected = {"objecticons/happy",    "objecticons/unsatisfied", "objecticons/danger",
                                            "objecticons/dead",     "objecticons/health",      "objecticons/closed",
                                            "objecticons/research", "objecticons/production",  "objecticons/narcotized",
                                            "environment/lightray"};
    std::set<std::string> found;
    std::set<std::vector<std::uint8_t>> looks;
    for (const SpritePicture& picture : BuildSpritePictures())
    {
        const std::string key = picture.folder + "/" + picture.name;
        EXPECT_TRUE(found.insert(key).second) << key << " twice";
        EXPECT_EQ(picture.image.Width(), kSpriteSide) << key;
        EXPECT_EQ(picture.image.Height(), kSpriteSide) << key;
        EXPECT_TRUE(picture.image.HasAlpha()) << key;
        EXPECT_EQ(picture.image.At(0, kSpriteSide - 1).a, 0) << key << ": the corners are transparent";
        // A fingerprint of the picture: one row across the middle and one column.
        std::vector<std::uint8_t> look;
        for (std::uint32_t i = 0; i < kSpriteSide; i += 4)
        {
            for (const Rgba8& p : {picture.image.At(i, kSpriteSide / 2), picture.image.At(kSpriteSide / 2, i)})
            {
                look.insert(look.end(), {p.r, p.g, p.b, p.a});
            }
        }
        EXPECT_TRUE(looks.insert(look).second) << key << " looks like another sprite";
    }
    EXPECT_EQ(found, expected);
}
