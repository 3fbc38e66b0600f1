// The generated GUI pictures against the bundled layout tables that name them: every texture a
// table asks for exists in its layer's folder and every picture is used; sizes, transparency of
// the rounded shapes and the veil.
#include "tools/menupicgen/MenuPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::filesystem::path MenuSources()
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    return std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "init" / "menu";
}

std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream stream(line);
    std::string cell;
    while (std::getline(stream, cell, '|'))
    {
        cells.push_back(cell);
    }
    return cells;
}

// The (layer, texture) pairs of the bundled tables.
std::set<std::pair<std::string, std::string>> TexturesOfTables()
{
    std::set<std::pair<std::string, std::string>> textures;
    for (const char* layer : {"loadscreen", "messagebox", "modalback"})
    {
        std::ifstream in(MenuSources() / (std::string(layer) + ".txt.utf8"));
        EXPECT_TRUE(in) << layer;
        std::string line;
        std::getline(in, line);
        const std::vector<std::string> header = Cells(line);
        std::size_t column = header.size();
        for (std::size_t i = 0; i < header.size(); ++i)
        {
            column = header[i] == "Texture" ? i : column;
        }
        EXPECT_LT(column, header.size()) << layer;
        while (std::getline(in, line))
        {
            const std::vector<std::string> cells = Cells(line);
            if (column < cells.size() && !cells[column].empty())
            {
                textures.emplace(layer, cells[column]);
            }
        }
    }
    return textures;
}

bool PowerOfTwo(std::uint32_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}
} // namespace

TEST(MenuPicturesTest, EveryTextureOfTheTablesIsGeneratedAndEveryPictureUsed)
{
    const std::vector<MenuPicture> pictures = BuildMenuPictures();
    std::set<std::pair<std::string, std::string>> generated;
    for (const MenuPicture& picture : pictures)
    {
        EXPECT_TRUE(generated.emplace(picture.layer, picture.name).second) << picture.name << " twice";
        EXPECT_TRUE(PowerOfTwo(picture.image.Width()) && PowerOfTwo(picture.image.Height())) << picture.name;
    }
    EXPECT_EQ(generated, TexturesOfTables());
}

TEST(MenuPicturesTest, RoundedShapesHaveClearCornersAndSolidMiddles)
{
    for (const MenuPicture& picture : BuildMenuPictures())
    {
        const RgbaImage& image = picture.image;
        const std::uint32_t w = image.Width();
        const std::uint32_t h = image.Height();
        if (picture.name == "background" && picture.layer == "loadscreen")
        {
            EXPECT_FALSE(image.HasAlpha()) << "the full-screen backdrop is opaque";
            continue;
        }
        ASSERT_TRUE(image.HasAlpha()) << picture.name;
        if (picture.name == "shade" || picture.name == "textback")
        {
            const std::uint8_t alpha = image.At(w / 2, h / 2).a;
            EXPECT_GT(alpha, 60) << picture.name;
            EXPECT_LT(alpha, 200) << picture.name << ": it only darkens what lies behind";
            continue;
        }
        EXPECT_EQ(image.At(w / 2, h / 2).a, 255) << picture.name;
        if (picture.name == "bar_left")
        {
            EXPECT_EQ(image.At(0, 0).a, 0);
            EXPECT_EQ(image.At(w - 1, 0).a, 255) << "open towards the bar";
        }
        else if (picture.name == "bar_right")
        {
            EXPECT_EQ(image.At(w - 1, 0).a, 0);
            EXPECT_EQ(image.At(0, 0).a, 255) << "open towards the bar";
        }
        else if (picture.name == "caption")
        {
            EXPECT_EQ(image.At(0, 0).a, 0);
            EXPECT_EQ(image.At(0, h - 1).a, 255) << "square at the bottom, where the panel goes on";
        }
        else
        {
            EXPECT_EQ(image.At(0, 0).a, 0) << picture.name;
            EXPECT_EQ(image.At(w - 1, h - 1).a, 0) << picture.name;
        }
    }
}
