// The generated GUI pictures against the bundled layout tables and the console overlay that name
// them: every texture they ask for exists in its layer's folder (the overlay's with its file
// kind) and every picture but the icons (asked for by name) is used; sizes, file bytes the
// engine reads back, transparency of the rounded shapes and the veils, and arrows pointing their
// way.
#include "tools/menupicgen/MenuPictures.h"

#include "base/gui/manager/ConsoleOverlayTextures.h"
#include "engine/main/images/NiPNGReader.h"
#include "engine/main/images/NiTGAReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

const char* const kLayers[] = {
    "loadscreen", "messagebox", "modalback", "texteditdialog", "loadsavemenu", "notice", "iconsize", "mapselection",
    "settings", "mainmenu", "usermanager", "frontend",
    // The credits, avatar creation and selection, the instruction panel.
    "credits", "avatarcreate", "avatarselection", "instructionpanel",
    // The customisation screen, the operator's guide, the build options'
    // category bar, the build options screen and its detail panel.
    "customize", "operatorsguide", "frontend_buildoptions", "buildoptions", "buildoptionssub",
    // The front menu's build-option and inventory bars.
    "frontmenu_buildoptions", "frontmenu_inventory",
    // The statistics screen and its table, chart and guest-book pages.
    "statistic", "statistic_tabmode", "statistic_chartmode", "statistic_guestbook", "statistic_guestbookentry",
    // The animal list and its rows.
    "animallist", "animallistentry",
    // The plant, facility and visitor lists and their rows.
    "plantlist", "plantlistentry", "facilitylist", "facilitylistentry", "visitorlist", "visitorlistentry",
    // The animal status with its care and feats tabs and the feat tiles.
    "animalstatus", "animalstatus_care", "animalstatus_feat", "animalstatus_feat_entry",
    // The deposit panel, the in-game options and the avatar status with its experience tab.
    "deposit", "ingameoptions", "avatarstatus", "avatarstatus_experience",
    // The pie menu.
    "piemenu",
    // The upgrades and the colour setting.
    "upgrades", "colorsetting",
    // The object information panel.
    "objectinfo",
    // The goods price list and the staff skills.
    "goods", "skills",
    // The front menu, the staff list and its rows, the help sheet.
    "frontmenu", "stafflist", "stafflistentry", "help",
    // The radar map's frame.
    "radarmap",
    // The quest list, the news list, their rows and the news ticker.
    "objectivelist", "objectivelistentry", "newslist", "newslistentry", "news",
    // The position pictures of the achievement menu and the trade shop.
    "inventory", "shop",
    // The avatar's shop and command ring.
    "shopping", "command",
    // The need status.
    "needstatus"};

// The rows of a bundled table, each as its cells by column name.
std::vector<std::map<std::string, std::string>> RowsOfTable(const std::string& layer)
{
    std::vector<std::map<std::string, std::string>> rows;
    std::ifstream in(MenuSources() / (layer + ".txt.utf8"));
    EXPECT_TRUE(in) << layer;
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = Cells(line);
    while (std::getline(in, line))
    {
        const std::vector<std::string> cells = Cells(line);
        std::map<std::string, std::string>& row = rows.emplace_back();
        for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i)
        {
            row[header[i]] = cells[i];
        }
    }
    return rows;
}

// The (layer, texture) pairs of the bundled tables.
std::set<std::pair<std::string, std::string>> TexturesOfTables()
{
    std::set<std::pair<std::string, std::string>> textures;
    for (const char* layer : kLayers)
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

// The console overlay's textures as (layer, file name) pairs: "cast/menu/<layer>/<file>".
std::set<std::pair<std::string, std::string>> TexturesOfConsoleOverlay()
{
    std::set<std::pair<std::string, std::string>> textures;
    for (const wchar_t* wide : gui::ConsoleOverlayTextures::All())
    {
        const std::string path(wide, wide + std::char_traits<wchar_t>::length(wide)); // ASCII names
        const std::string prefix = "cast/menu/";
        EXPECT_EQ(path.rfind(prefix, 0), 0u) << path;
        const std::string rest = path.substr(prefix.size());
        const std::size_t slash = rest.find('/');
        EXPECT_NE(slash, std::string::npos) << path;
        textures.emplace(rest.substr(0, slash), rest.substr(slash + 1));
    }
    return textures;
}

std::string Stem(const std::string& file)
{
    return file.substr(0, file.rfind('.'));
}

bool PowerOfTwo(std::uint32_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

const MenuPicture* Find(const std::vector<MenuPicture>& pictures, const std::string& layer, const std::string& name)
{
    for (const MenuPicture& picture : pictures)
    {
        if (picture.layer == layer && picture.name == name)
        {
            return &picture;
        }
    }
    return nullptr;
}

struct UVRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The row's place on the screen; false for a row placed by pixels.
bool UVRectOf(const std::map<std::string, std::string>& row, UVRect& rect)
{
    float* const fields[] = {&rect.x, &rect.y, &rect.width, &rect.height};
    const char* const columns[] = {"UVPosX", "UVPosY", "UVSizeX", "UVSizeY"};
    for (int i = 0; i < 4; ++i)
    {
        const auto cell = row.find(columns[i]);
        if (cell == row.end() || cell->second.empty())
        {
            return false;
        }
        *fields[i] = std::stof(cell->second);
    }
    return true;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Texels of the sand arrow (the only bright red channel on the arrow buttons) in one row.
int ArrowTexelsInRow(const RgbaImage& image, std::uint32_t y)
{
    int count = 0;
    for (std::uint32_t x = 0; x < image.Width(); ++x)
    {
        count += image.At(x, y).r > 200 ? 1 : 0;
    }
    return count;
}
} // namespace

TEST(MenuPicturesTest, EveryTextureOfTheTablesIsGeneratedAndEveryPictureUsed)
{
    const std::vector<MenuPicture> pictures = BuildMenuPictures();
    std::set<std::pair<std::string, std::string>> generated;
    std::set<std::pair<std::string, std::string>> generatedFiles;
    for (const MenuPicture& picture : pictures)
    {
        EXPECT_TRUE(generated.emplace(picture.layer, picture.name).second) << picture.name << " twice";
        generatedFiles.emplace(picture.layer, MenuPictureFileName(picture));
        EXPECT_TRUE(PowerOfTwo(picture.image.Width()) && PowerOfTwo(picture.image.Height())) << picture.name;
        // Icons are asked for by name (a notice's icon), below "icon/<subfolder>", not by a table.
        if (picture.layer.rfind("icon/", 0) == 0)
        {
            generated.erase({picture.layer, picture.name});
        }
    }
    std::set<std::pair<std::string, std::string>> used = TexturesOfTables();
    const std::set<std::pair<std::string, std::string>> overlay = TexturesOfConsoleOverlay();
    EXPECT_EQ(overlay.size(), 4u);
    for (const auto& [layer, file] : overlay)
    {
        used.emplace(layer, Stem(file));
        // The overlay names its files whole: the same name of another kind would not be found.
        EXPECT_TRUE(generatedFiles.count({layer, file})) << layer << "/" << file;
    }
    // Named one by one: the whole sets are too long for the failure message to show the difference.
    for (const auto& [layer, name] : generated)
    {
        EXPECT_TRUE(used.count({layer, name})) << layer << "/" << name << " is generated but no table uses it";
    }
    for (const auto& [layer, name] : used)
    {
        EXPECT_TRUE(generated.count({layer, name})) << layer << "/" << name << " is used but not generated";
    }
}

// The indication data's pictures of the graphic-data folder "menu\icon\indication" against the pictures
// generated below "icon/indication": each named one exists, and each one generated is named.
TEST(MenuPicturesTest, TheIndicationsNameEveryIndicationPictureAndOnlyGeneratedOnes)
{
    std::set<std::string> generated;
    for (const MenuPicture& picture : BuildMenuPictures())
    {
        if (picture.layer == "icon/indication")
        {
            generated.insert(picture.name);
        }
    }
    ASSERT_FALSE(generated.empty());
    std::set<std::string> named;
    for (const auto& file : std::filesystem::directory_iterator(MenuSources() / ".." / "indication"))
    {
        std::ifstream in(file.path());
        std::map<std::string, std::string> values;
        std::string line;
        while (std::getline(in, line))
        {
            const std::size_t equals = line.find(" = ");
            if (line.rfind("//", 0) != 0 && equals != std::string::npos)
            {
                values[line.substr(0, equals)] = line.substr(equals + 3);
            }
        }
        const std::string title = file.path().stem().string();
        if (values["indicationpicturefolder"] != "menu\\icon\\indication")
        {
            EXPECT_EQ(values.count("indicationpicture") + values.count("indicationalternativepicture"), 0u) << title;
            continue;
        }
        for (const char* key : {"indicationpicture", "indicationalternativepicture"})
        {
            SCOPED_TRACE(title + " " + key);
            ASSERT_TRUE(values.count(key));
            EXPECT_TRUE(generated.count(values[key])) << values[key] << " is not generated";
            named.insert(values[key]);
        }
    }
    for (const std::string& name : generated)
    {
        EXPECT_TRUE(named.count(name)) << name << " is generated but no indication names it";
    }
}

TEST(MenuPicturesTest, NoOpaquePictureCoversAButtonListedBeforeIt)
{
    // A row is drawn over the rows above it: a backdrop listed after a button of its parent hides
    // it where the backdrop's picture is opaque (the middle of the overlap is what is tested).
    const std::vector<MenuPicture> pictures = BuildMenuPictures();
    for (const char* layer : kLayers)
    {
        const std::vector<std::map<std::string, std::string>> rows = RowsOfTable(layer);
        for (std::size_t p = 0; p < rows.size(); ++p)
        {
            UVRect back;
            const MenuPicture* picture = nullptr;
            if (StartsWith(rows[p].at("Type"), "Picture") && UVRectOf(rows[p], back))
            {
                picture = Find(pictures, layer, rows[p].at("Texture"));
            }
            if (!picture || back.width <= 0.0f || back.height <= 0.0f)
            {
                continue;
            }
            for (std::size_t b = 0; b < p; ++b)
            {
                UVRect button;
                if (!StartsWith(rows[b].at("Type"), "Button") || rows[b].at("Parent") != rows[p].at("Parent") ||
                    !UVRectOf(rows[b], button))
                {
                    continue;
                }
                const float left = std::max(back.x, button.x);
                const float right = std::min(back.x + back.width, button.x + button.width);
                const float top = std::max(back.y, button.y);
                const float bottom = std::min(back.y + back.height, button.y + button.height);
                if (left >= right || top >= bottom)
                {
                    continue;
                }
                const RgbaImage& image = picture->image;
                const auto texel = [](float at, float from, float length, std::uint32_t size)
                {
                    const float u = std::clamp((at - from) / length, 0.0f, 1.0f);
                    return std::min(static_cast<std::uint32_t>(u * static_cast<float>(size)), size - 1);
                };
                const std::uint32_t x = texel((left + right) * 0.5f, back.x, back.width, image.Width());
                const std::uint32_t y = texel((top + bottom) * 0.5f, back.y, back.height, image.Height());
                EXPECT_LT(image.At(x, y).a, 255) << layer << ": the picture " << rows[p].at("Name")
                                                 << " covers the button " << rows[b].at("Name") << " above it";
            }
        }
    }
}

TEST(MenuPicturesTest, FilesReadBackThroughTheEngineReadersOfTheirKind)
{
    NiTGAReader tga;
    NiPNGReader png;
    for (const MenuPicture& picture : BuildMenuPictures())
    {
        const std::string file = MenuPictureFileName(picture);
        const std::vector<std::uint8_t> bytes = EncodeMenuPicture(picture);
        NiImageReader& reader = picture.format == MenuPictureFormat::Png ? static_cast<NiImageReader&>(png) : tga;
        NiPixelDataPtr pixels = reader.ReadBuffer(bytes.data(), bytes.size());
        ASSERT_NE(pixels, nullptr) << picture.layer << "/" << file << ": " << reader.GetLastError();
        EXPECT_EQ(pixels->GetWidth(), picture.image.Width()) << file;
        EXPECT_EQ(pixels->GetHeight(), picture.image.Height()) << file;
        EXPECT_EQ(pixels->GetPixelStride(), picture.image.HasAlpha() ? 4u : 3u) << file;
        if (picture.image.HasAlpha())
        {
            const std::uint32_t x = picture.image.Width() / 2;
            const std::uint32_t y = picture.image.Height() / 3;
            EXPECT_EQ(pixels->GetPixels()[(y * picture.image.Width() + x) * 4 + 3], picture.image.At(x, y).a) << file;
        }
    }
}

TEST(MenuPicturesTest, ConsolePicturesStretchCleanlyAndTheArrowsPointTheirWay)
{
    const std::vector<MenuPicture> pictures = BuildMenuPictures();
    const MenuPicture* back = Find(pictures, "console", "back");
    ASSERT_NE(back, nullptr);
    for (std::uint32_t y = 0; y < back->image.Height(); ++y)
    {
        for (std::uint32_t x = 1; x < back->image.Width(); ++x)
        {
            const Rgba8& a = back->image.At(0, y);
            const Rgba8& b = back->image.At(x, y);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << "row " << y << " changes across";
        }
    }

    const MenuPicture* top = Find(pictures, "console", "scroll_top_tsb");
    const MenuPicture* bottom = Find(pictures, "console", "scroll_bottom_tsb");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    const std::uint32_t h = top->image.Height();
    EXPECT_LT(ArrowTexelsInRow(top->image, h / 3), ArrowTexelsInRow(top->image, 2 * h / 3)) << "apex at the top";
    EXPECT_GT(ArrowTexelsInRow(bottom->image, h / 3), ArrowTexelsInRow(bottom->image, 2 * h / 3))
        << "apex at the bottom";
    EXPECT_GT(ArrowTexelsInRow(top->image, 2 * h / 3), 0);
}

TEST(MenuPicturesTest, RoundedShapesHaveClearCornersAndSolidMiddles)
{
    for (const MenuPicture& picture : BuildMenuPictures())
    {
        const RgbaImage& image = picture.image;
        const std::uint32_t w = image.Width();
        const std::uint32_t h = image.Height();
        if ((picture.name == "background" && (picture.layer == "loadscreen" || picture.layer == "credits")) ||
            (picture.name == "backscreen" && picture.layer == "mainmenu"))
        {
            EXPECT_FALSE(image.HasAlpha()) << "the full-screen backdrops are opaque";
            continue;
        }
        ASSERT_TRUE(image.HasAlpha()) << picture.name;
        if (picture.name == "shade" || picture.name == "textback" || picture.name == "back")
        {
            const std::uint8_t alpha = image.At(w / 2, h / 2).a;
            EXPECT_GT(alpha, 60) << picture.name;
            EXPECT_LT(alpha, 200) << picture.name << ": it only darkens what lies behind";
            continue;
        }
        if (picture.name == "selected" &&
            (picture.layer == "customize" || picture.layer == "buildoptions" ||
             picture.layer == "statistic_guestbookentry" || picture.layer == "animalstatus_feat_entry" ||
             picture.layer == "objectivelistentry" || picture.layer == "newslistentry" ||
             picture.layer == "buildoptionssub" || picture.layer == "shopping" || picture.layer == "inventory"))
        {
            EXPECT_EQ(image.At(w / 2, h / 2).a, 0) << "the ring leaves the cell's icon visible";
            EXPECT_EQ(image.At(w / 2, 2).a, 255) << "the ring itself is solid";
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
        else if (picture.name == "caption" || (picture.layer == "frontmenu" && picture.name == "background"))
        {
            // The front menu's bar is a caption strip too, standing on the screen's edge.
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

// An animated icon is found by its first frame "<object>_0001" in a folder named after the object
// and plays up to the first missing number: a gap or a wrong width of the number cuts it short,
// and a frame equal to the one before it stutters the loop.
TEST(MenuPicturesTest, AnimatedIconsNumberTheirFramesFromOneWithoutGapsAndMoveEveryFrame)
{
    const std::vector<MenuPicture> pictures = BuildMenuPictures();
    const struct
    {
        const char* folder;
        const char* object;
    } animated[] = {{"icon/animal/lion", "lion"}, {"icon/plant/flowers/tulip", "tulip"}};
    for (const auto& icon : animated)
    {
        SCOPED_TRACE(icon.folder);
        std::map<int, const RgbaImage*> frames;
        for (const MenuPicture& picture : pictures)
        {
            if (picture.layer != icon.folder)
            {
                continue;
            }
            EXPECT_EQ(picture.format, MenuPictureFormat::Png) << picture.name;
            const std::string prefix = std::string(icon.object) + "_";
            ASSERT_TRUE(StartsWith(picture.name, prefix.c_str())) << picture.name;
            const std::string number = picture.name.substr(prefix.size());
            ASSERT_EQ(number.size(), 4u) << picture.name;
            ASSERT_TRUE(std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
                << picture.name;
            frames.emplace(std::stoi(number), &picture.image);
        }
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames.begin()->first, 1);
        EXPECT_EQ(frames.rbegin()->first, static_cast<int>(frames.size())) << "a gap in the numbers";
        const RgbaImage* before = frames.rbegin()->second;
        for (const auto& [number, image] : frames)
        {
            ASSERT_EQ(image->Width(), before->Width());
            ASSERT_EQ(image->Height(), before->Height());
            bool moved = false;
            for (std::uint32_t y = 0; y < image->Height() && !moved; ++y)
            {
                for (std::uint32_t x = 0; x < image->Width() && !moved; ++x)
                {
                    const Rgba8& a = image->At(x, y);
                    const Rgba8& b = before->At(x, y);
                    moved = a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
                }
            }
            EXPECT_TRUE(moved) << "frame " << number << " repeats the one before it";
            before = image;
        }
    }
}

// The need status's icons: its own ones name needs the language knows (their name text), and each
// bundled item of the fallback folders that offers a food, care or training need has its icon and
// offers it through a typed float.
TEST(MenuPicturesTest, NeedIconsNameKnownNeedsAndEveryOfferingItemHasItsIcon)
{
    std::set<std::pair<std::string, std::string>> generated;
    for (const MenuPicture& picture : BuildMenuPictures())
    {
        generated.emplace(picture.layer, picture.name);
    }
    std::set<std::string> needLabels;
    std::ifstream text(MenuSources() / ".." / ".." / "text" / "en.txt.utf8");
    ASSERT_TRUE(text);
    for (std::string line; std::getline(text, line);)
    {
        if (line.rfind("need\t", 0) == 0)
        {
            needLabels.insert(line.substr(5, line.find('\t', 5) - 5));
        }
    }
    std::size_t needIcons = 0;
    for (const auto& [layer, name] : generated)
    {
        if (layer == "icon/need")
        {
            ++needIcons;
            EXPECT_TRUE(needLabels.count(name)) << name << " has an icon but no need text";
        }
    }
    EXPECT_GT(needIcons, 0u);

    // The offers are floats of the data types: an untyped one would not count as an offer.
    std::set<std::string> floats;
    std::ifstream types(MenuSources() / ".." / "datatypes.ini");
    ASSERT_TRUE(types);
    for (std::string line; std::getline(types, line);)
    {
        const std::size_t equals = line.find(" = ");
        if (equals != std::string::npos && line.substr(equals + 3) == "float")
        {
            floats.insert(line.substr(0, equals));
        }
    }
    std::size_t offering = 0;
    for (const char* folder : {"food", "care", "train"})
    {
        const std::filesystem::path items = MenuSources() / ".." / "item" / folder;
        if (!std::filesystem::exists(items))
        {
            continue;
        }
        for (const auto& file : std::filesystem::directory_iterator(items))
        {
            std::ifstream in(file.path());
            bool offers = false;
            for (std::string line; std::getline(in, line);)
            {
                if (line.rfind("offer", 0) == 0)
                {
                    offers = true;
                    const std::string key = line.substr(0, line.find(' '));
                    EXPECT_TRUE(floats.count(key))
                        << key << " of " << file.path().filename() << " is not a typed float";
                }
            }
            if (offers)
            {
                ++offering;
                const std::string name = file.path().stem().string();
                EXPECT_TRUE(generated.count({std::string("icon/item/") + folder, name}))
                    << folder << "/" << name << " offers a need but has no icon";
            }
        }
    }
    EXPECT_GT(offering, 0u);
}
