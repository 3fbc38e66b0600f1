// The grass atlas fits the bundled grass: its tiles have the settings' edge, every decal row a
// ground object asks for exists, and every tile holds blades rooted on its bottom edge with
// transparent gaps between them.
#include "tools/scenegen/GrassPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace
{
// The value of "key = value" in a bundled object file, -1 when absent.
long BundledValue(const std::filesystem::path& file, const std::string& key)
{
    std::ifstream in(file);
    std::string line;
    const std::regex pattern("^\\s*" + key + "\\s*=\\s*(\\d+)");
    std::smatch match;
    while (std::getline(in, line))
    {
        if (std::regex_search(line, match, pattern))
        {
            return std::stol(match[1]);
        }
    }
    return -1;
}

const std::filesystem::path kInit = std::filesystem::path(MENAGERIE_SOURCE_DIR) / "data" / "init";
} // namespace

TEST(GrassPictures, TheAtlasFitsTheBundledGrassSettings)
{
    EXPECT_EQ(BundledValue(kInit / "environment" / "decals.ini", "texturesize"), static_cast<long>(kGrassTileSize));
    int growing = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kInit / "ground"))
    {
        const long row = BundledValue(entry.path(), "decalindex");
        if (row >= 0)
        {
            ++growing;
            EXPECT_LT(row, static_cast<long>(kGrassAtlasRows)) << entry.path();
        }
    }
    EXPECT_GE(growing, 4);
}

TEST(GrassPictures, EveryTileHoldsBladesRootedOnItsBottomEdge)
{
    const RgbaImage atlas = MakeGrassAtlas();
    ASSERT_EQ(atlas.Width(), kGrassTileSize * kGrassAtlasColumns);
    ASSERT_EQ(atlas.Height(), kGrassTileSize * kGrassAtlasRows);
    ASSERT_TRUE(atlas.HasAlpha());
    for (std::uint32_t row = 0; row < kGrassAtlasRows; ++row)
    {
        for (std::uint32_t column = 0; column < kGrassAtlasColumns; ++column)
        {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            const std::uint32_t left = column * kGrassTileSize;
            const std::uint32_t top = row * kGrassTileSize;
            int rooted = 0;
            for (std::uint32_t x = 0; x < kGrassTileSize; ++x)
            {
                rooted += atlas.At(left + x, top + kGrassTileSize - 1).a == 255 ? 1 : 0;
            }
            int opaque = 0;
            for (std::uint32_t y = 0; y < kGrassTileSize; ++y)
            {
                for (std::uint32_t x = 0; x < kGrassTileSize; ++x)
                {
                    opaque += atlas.At(left + x, top + y).a == 255 ? 1 : 0;
                }
            }
            EXPECT_GT(rooted, 0);
            EXPECT_GT(opaque, 0);
            EXPECT_LT(opaque, static_cast<int>(kGrassTileSize * kGrassTileSize / 2)) << "mostly gaps";
            // The top row stays clear: the renderer's texture coordinates keep a margin there.
            EXPECT_EQ(atlas.At(left + kGrassTileSize / 2, top).a, 0);
        }
    }
}
