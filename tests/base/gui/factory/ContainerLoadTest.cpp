/*
 * Checks how a table of rows split by bars becomes a tree of GUI components, from the raw bytes up
 * to the choice of the table file. Most tests write a table into the temporary program folder,
 * hand its path to LoadContainerTable and walk the resulting tree with FindChild. With a null
 * target the loader makes a root that the test owns through a unique_ptr; with a target it fills
 * that container and returns the same pointer. The last test goes through LoadContainer, which
 * first picks the table by screen size from the folder list held in the fixture's folders object.
 */
#include "LayoutTestSupport.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/layers/ContainerLoad.h"

#include <memory>

using namespace gui;

namespace
{
// Nineteen columns, so a full row needs eighteen bars. Other tests here put Type first, leave out
// the optional columns and end lines with a bare \n, which shows that cells are matched to columns
// by header name and not by position.
const char* const kHeader =
    "Name|Type|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY|UVPosX|UVPosY|UVSizeX|"
    "UVSizeY|Color|VecNumX|VecNumY|VecPixelOffsetX|VecPixelOffsetY|VecUVOffsetX|VecUVOffsetY\r\n";

// In the order they are drawn: from the back of the list to the front.
std::vector<Component*> ChildrenOfType(const Container* container, GuiTypeId type)
{
    std::vector<Component*> found;
    // The list keeps the topmost child at its front, so it is walked in reverse to give the
    // drawing order. The grid checks rely on this: cells come out in the order in which the loader
    // created them.
    for (auto child = container->children.rbegin(); child != container->children.rend(); ++child)
    {
        if ((*child)->typeId == type)
        {
            found.push_back(*child);
        }
    }
    return found;
}

// Gives names instead of pointers, so a whole drawing order can be compared with one expected list
// and a failure prints readable names.
std::vector<std::wstring> NamesInDrawOrder(const Container* container)
{
    std::vector<std::wstring> names;
    for (auto child = container->children.rbegin(); child != container->children.rend(); ++child)
    {
        names.push_back((*child)->name);
    }
    return names;
}
} // namespace

TEST_F(LayoutTest, RowsBecomeComponentsWithTheirPlacesGridsAndColours)
{
    // Each row covers a rule of its own: a parent named before its row exists, quoted names,
    // trailing letters after a number, three lengths of colour, grids placed by pixels and by UV,
    // an unknown type, a blank line, a row cut short and cells that are not numbers.
    const std::wstring table = WriteTable(
        "menu/shop.txt", std::string(kHeader) + "late|Text|panel||1|2|3|4|||||||||||\r\n"
                                                "panel|Container|||10|20|300|200|||||||||||\r\n"
                                                "\"title\"|Text|panel|| 12px|7|100|16|0.5||||ff8000||||||\r\n"
                                                "alpha|Text|panel||0|0|10|10|||||FF800080||||||\r\n"
                                                "long|Text|panel||0|0|10|10|||||ff800080ff||||||\r\n"
                                                "ok|Button|panel||0|0|10|10|||||ff0000||||||\r\n"
                                                "grid|Button_Vector|panel||5|6|20|10||||||3|2|30|15||\r\n"
                                                "strip|Picture_Vector|||||||0.1|0.2|0.25|0.5||2|1|||0.3|0\r\n"
                                                "single|Picture_Vector||art\\sub\\logo.tga|1|1|8|8||||||1|1||||\r\n"
                                                "junk|Frobnicator||||||||||||||||||\r\n"
                                                "\r\n"
                                                "short|Text\r\n"
                                                "bad|Text||x|abc|-|zz|?|||||||||||\r\n");
    const std::wstring textures = ProgramPathOf("cast/menu/shop");
    // The table asks for art\sub\logo.tga, while the folder holds logo.png. The row can find its
    // texture only if both the directory part and the extension of the cell are dropped.
    Touch("cast/menu/shop/logo.png");

    // A null target makes the loader build the root itself, named after the layer. The caller owns
    // that root, hence the unique_ptr.
    std::unique_ptr<Container> root(LoadContainerTable(table, nullptr, L"shop", {textures}, false));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, L"shop");
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_FLOAT_EQ(root->relWidth, 1.0f);

    auto* panel = static_cast<Container*>(root->FindChild(L"panel", GuiTypeContainer, false, false));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent, root.get());
    // Rows are handled from top to bottom in one go. "late" names "panel" one row before "panel"
    // is made, so it falls back to the root instead of being dropped.
    Component* late = root->FindChild(L"late", GuiTypeText, false, false);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->parent, root.get()) << "a parent on a later row is not found yet";

    auto* title = static_cast<Text*>(panel->FindChild(L"title", GuiTypeText, false, false));
    ASSERT_NE(title, nullptr) << "quotes are taken out of the table";
    EXPECT_EQ(title->parent, panel);
    // The row gives UVPosX 0.5 but leaves UVPosY empty. A UV position counts when both halves are
    // there, so the pixel cells decide, and " 12px" loses its leading space and its trailing
    // letters.
    EXPECT_EQ(title->pixelX, 12) << "half a UV pair places by pixels, and 12px reads 12";
    EXPECT_EQ(title->pixelY, 7);
    EXPECT_EQ(title->GetText(), L"title") << "without a language entry the label is the text";
    EXPECT_TRUE(title->caption.empty());
    EXPECT_TRUE(title->toolTip.empty());

    struct ColorCase
    {
        const wchar_t* name;
        GuiColor expected;
    };
    // The digits read as red, green, blue and then alpha. ff8000 has no alpha and gets 1.0;
    // FF800080 ends in 80, which is 128 / 255; ff800080ff has two digits too many, and they change
    // nothing.
    for (const ColorCase& c : {ColorCase{L"title", {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
                               ColorCase{L"alpha", {1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f}},
                               ColorCase{L"long", {1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f}}})
    {
        Component* text = panel->FindChild(c.name, GuiTypeText, false, false);
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_NEAR(text->ownColor.r, c.expected.r, 1e-5) << c.name;
        EXPECT_NEAR(text->ownColor.g, c.expected.g, 1e-5) << c.name;
        EXPECT_NEAR(text->ownColor.b, c.expected.b, 1e-5) << c.name;
        EXPECT_NEAR(text->ownColor.a, c.expected.a, 1e-5) << c.name;
    }

    const std::vector<Component*> buttons = ChildrenOfType(panel, GuiTypeButton);
    // One plain button plus the 3 x 2 grid makes seven. The grid row itself leaves no extra
    // component behind.
    ASSERT_EQ(buttons.size(), 7u);
    EXPECT_EQ(buttons[0]->name, L"ok");
    EXPECT_FLOAT_EQ(buttons[0]->ownColor.g, 1.0f) << "a colour cell does nothing to a button";
    EXPECT_EQ(buttons[0]->layoutName, L"shop");
    // The button is also known to the Gui under its own name and the layer's, so it can be looked
    // up without the tree.
    EXPECT_EQ(Gui()->FindButton("ok", "shop"), buttons[0]);
    // -1 marks a component that came from a plain row. A 1 x 1 grid row reads 1 here instead, as
    // "single" shows further down.
    EXPECT_EQ(buttons[0]->vectorSizeX, -1) << "no grid on a plain row";
    const wchar_t* const gridNames[] = {L"grid_0_0", L"grid_1_0", L"grid_2_0", L"grid_0_1", L"grid_1_1", L"grid_2_1"};
    // Index i runs along the columns first: i = 4 gives x = 1 and y = 1, so the cell is grid_1_1
    // at pixel 5 + 30 = 35 across and 6 + 15 = 21 down. buttons[0] is "ok", hence the i + 1.
    for (int i = 0; i < 6; ++i)
    {
        Component* cell = buttons[i + 1];
        const int x = i % 3;
        const int y = i / 3;
        EXPECT_EQ(cell->name, gridNames[i]) << "created row by row";
        EXPECT_EQ(cell->pixelX, 5 + 30 * x) << i;
        EXPECT_EQ(cell->pixelY, 6 + 15 * y) << i;
        EXPECT_EQ(cell->pixelWidth, 20) << "the grid does not change sizes";
        EXPECT_EQ(cell->vectorSizeX, 3);
        EXPECT_EQ(cell->vectorSizeY, 2);
        EXPECT_EQ(cell->vectorColumn, x);
        EXPECT_EQ(cell->vectorRow, y);
    }

    // This grid has empty pixel cells and is placed by UV. Column 1 sits at 0.1 + 1 * 0.3 = 0.4,
    // and row 0 keeps y at 0.2. The suffix is column first, then row.
    Component* strip = root->FindChild(L"strip_1_0", GuiTypePicture, false, false);
    ASSERT_NE(strip, nullptr);
    EXPECT_FLOAT_EQ(strip->relX, 0.4f);
    EXPECT_FLOAT_EQ(strip->relY, 0.2f);
    EXPECT_FLOAT_EQ(strip->relWidth, 0.25f);

    auto* single = static_cast<Picture*>(root->FindChild(L"single", GuiTypePicture, false, false));
    ASSERT_NE(single, nullptr) << "a 1 x 1 grid keeps the plain name";
    EXPECT_EQ(single->vectorSizeX, 1);
    EXPECT_EQ(single->vectorColumn, 0);
    EXPECT_EQ(single->vectorRow, 0);
    EXPECT_EQ(ConsoleLinesWith(L"Could not find texture art\\sub\\logo.tga"), 0u) << "found as logo.png";

    // The two spaces in the text are right: the texture name between them is empty. The count also
    // shows that the buttons and texts, whose texture cells are empty as well, log no such line.
    EXPECT_EQ(ConsoleLinesWith(L"GUI Warning: Could not find texture  for gui shop"), 2u)
        << "the two strip pictures have no texture";
    // A row of unknown type is skipped, and the rows below it are still read.
    EXPECT_EQ(root->FindChild(L"junk", GuiTypeContainer, false, false), nullptr);

    // "short" ends after its type, so its other cells count as empty. "bad" has letters and signs
    // in its number cells. Both rows still make a component instead of stopping the load.
    for (const wchar_t* name : {L"short", L"bad"})
    {
        Component* text = root->FindChild(name, GuiTypeText, false, false);
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(text->pixelX, 0) << name << ": empty and non-number cells read 0";
        EXPECT_EQ(text->pixelY, 0) << name;
        EXPECT_EQ(text->pixelWidth, 0) << name;
        EXPECT_EQ(text->pixelHeight, 0) << name;
    }
}

TEST_F(LayoutTest, EachRowIsDrawnOverTheRowsAboveItWhateverItsKind)
{
    // Buttons join their parent at the back and pictures and texts at the front: left so, a
    // backdrop on the first row covered every button of the table.
    const std::wstring table =
        WriteTable("menu/panel.txt", std::string(kHeader) + "backdrop|Picture|||0|0|100|100|||||||||||\r\n"
                                                            "box|Container|||0|0|100|100|||||||||||\r\n"
                                                            "ok|Button|box||10|10|20|10|||||||||||\r\n"
                                                            "oktext|Text|box||10|10|20|10|||||||||||\r\n"
                                                            "cells|Button_Vector|box||0|30|10|10||||||2|1|10|0||\r\n"
                                                            "badge|Picture|box||5|5|5|5|||||||||||\r\n"
                                                            "cancel|Button|||40|40|20|10|||||||||||\r\n");
    Container target(nullptr, GuiTypeContainer);
    // Put into the target before the load, to show that loading adds to what is there and neither
    // clears nor covers it up wrongly.
    auto* earlier = new Picture();
    earlier->name = L"earlier";
    earlier->SetParent(&target, true, true, true, true);

    // With a target given, the result is that same pointer and no new root. The empty texture
    // folder list is no reason to fail.
    ASSERT_EQ(LoadContainerTable(table, &target, L"panel", {}, false), &target);
    EXPECT_EQ(NamesInDrawOrder(&target), (std::vector<std::wstring>{L"earlier", L"backdrop", L"box", L"cancel"}))
        << "the table's rows over what the target held before";
    auto* box = static_cast<Container*>(target.FindChild(L"box", GuiTypeContainer, false, false));
    ASSERT_NE(box, nullptr);
    // The grid's cells stand together at the place of their row, between "oktext" and "badge", and
    // among themselves in the order of creation.
    EXPECT_EQ(NamesInDrawOrder(box),
              (std::vector<std::wstring>{L"ok", L"oktext", L"cells_0_0", L"cells_1_0", L"badge"}));
    // Drawing order and input order are opposite ends of one list: the child drawn last lies on
    // top and is asked first.
    EXPECT_EQ(box->children.front()->name, L"badge") << "the last row takes input first";
}

TEST_F(LayoutTest, TexturesAreSoughtByBaseNameTgaBeforePngFolderByFolder)
{
    // The folder for one screen size comes first and lacks the logo; the general one has it in
    // both formats. This lets the test tell the order of folders from the order of extensions.
    const std::wstring first = ProgramPathOf("cast/menu/1024x768/shop");
    const std::wstring second = ProgramPathOf("cast/menu/shop");
    Touch("cast/menu/shop/logo.tga");
    Touch("cast/menu/shop/logo.png");
    Touch("cast/menu/1024x768/shop/icon.png");
    std::wstring path;
    EXPECT_FALSE(FindLayoutTexture(first, L"logo", path));
    // The path is written even when the search fails. Since .tga is tried before .png, a failed
    // search leaves the .png name behind, so callers must go by the returned bool and not by
    // whether the path is filled.
    EXPECT_EQ(path, first + L"\\logo.png") << "the last candidate stays";
    EXPECT_TRUE(FindLayoutTexture(second, L"logo", path));
    EXPECT_EQ(path, second + L"\\logo.tga");
    EXPECT_TRUE(FindLayoutTexture(first, L"ICON", path)) << "names are found without regard to case";

    renderer.AddFile(second + L"\\logo.tga", 4, 4);
    const std::wstring table = WriteTable("menu/shop.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|"
                                                           "PixelSizeY\nPicture|logo||gfx\\old\\logo.png|0|0|4|4\n");
    std::unique_ptr<Container> root(LoadContainerTable(table, nullptr, L"shop", {first, second}, false));
    ASSERT_NE(root, nullptr);
    auto* logo = static_cast<Picture*>(root->FindChild(L"logo", GuiTypePicture, false, false));
    ASSERT_NE(logo, nullptr);
    EXPECT_NE(logo->texture, nullptr) << "the first folder that has it gives the path";
}

TEST_F(LayoutTest, BrokenTablesLoadNothing)
{
    // The same row serves the cases below, so what makes each load fail is the header, the
    // encoding or the layer name and not the row.
    const std::string rows = "Picture|a||x|1|2|3|4\n";
    struct Case
    {
        const char* what;
        std::string bytes;
        const wchar_t* layer;
    };
    // Each case spoils a single thing in a table that would otherwise load. In the 8-bit case the
    // mark is right but the text after it is not UTF-16; the escape \xFE ends before the T because
    // T is no hex digit.
    const Case cases[] = {
        {"no byte-order mark",
         Utf16LeBytes("Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n" + rows, false), L"shop"},
        {"8-bit text", "\xFF\xFEType|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n" + rows, L"shop"},
        {"no Texture column", Utf16LeBytes("Type|Name|Parent|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n" + rows),
         L"shop"},
        {"no position pair on y", Utf16LeBytes("Type|Name|Parent|Texture|PixelPosX|PixelSizeX|PixelSizeY\n" + rows),
         L"shop"},
        {"column names are case-sensitive",
         Utf16LeBytes("type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n" + rows), L"shop"},
        {"empty layer name",
         Utf16LeBytes("Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n" + rows), L""},
    };
    for (const Case& c : cases)
    {
        temp.Write("menu/t.txt", c.bytes);
        // A fresh target for each case, so that a component left behind by a failed load shows up
        // as a child. The refusal has to come before anything is added.
        Container target(nullptr, GuiTypeContainer);
        EXPECT_EQ(LoadContainerTable(ProgramPathOf("menu/t.txt"), &target, c.layer, {}, false), nullptr) << c.what;
        EXPECT_TRUE(target.children.empty()) << c.what;
    }
    // A file that does not exist gives null, just like a table that cannot be read.
    EXPECT_EQ(LoadContainerTable(ProgramPathOf("menu/none.txt"), nullptr, L"shop", {}, false), nullptr);

    // UV columns alone satisfy the pairs.
    const std::wstring uv = WriteTable("menu/uv.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                                      "Text|a||0.5|0.5|0.1|0.1\n");
    std::unique_ptr<Container> root(LoadContainerTable(uv, nullptr, L"uv", {}, false));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->children.size(), 1u);
}

TEST_F(LayoutTest, AnAbsurdGridIsRefusedWithALoggedLine)
{
    // The sizes are 65535 x 65535, 0 x 4 and 2 x 2. The refused grid stands first, so the last row
    // also shows that the loader goes on after it.
    const std::wstring table = WriteTable(
        "menu/grid.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY|VecNumX|VecNumY\n"
                         "Text_Vector|huge|||||||65535|65535\n"
                         "Text_Vector|none|||||||0|4\n"
                         "Text_Vector|fine|||||||2|2\n");
    std::unique_ptr<Container> root(LoadContainerTable(table, nullptr, L"grid", {}, false));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->children.size(), 4u) << "only the 2 x 2 grid; a grid of 0 columns makes nothing";
    // 65535 * 65535 = 4294836225, which is above the largest signed 32-bit value, 2147483647. The
    // exact figure in the log shows that the product is not worked out in signed 32 bits, where it
    // could slip under a limit.
    EXPECT_EQ(ConsoleLinesWith(L"grid of 4294836225 cells"), 1u);
}

TEST_F(LayoutTest, CaptionsAndToolTipsComeFromTheLayersLanguageFolder)
{
    // The caption comes from the textual column and the tip from hint. "buy" stands in two
    // folders, so a lookup in the wrong one would show up as "Wrong".
    temp.Write("lang/en.txt", Utf16LeBytes("folder\tlabel\ttextual\ttextualplural\thint\n"
                                           "shop\tbuy\tBuy it\tBuy them\tSpend money\n"
                                           "shop\tpanel\tPanel\tPanels\tA panel\n"
                                           "other\tbuy\tWrong\tWrong\tWrong\n"));
    const std::wstring table = WriteTable("menu/shop.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|"
                                                           "PixelSizeY\n"
                                                           "Container|panel||||||\n"
                                                           "Button|buy|panel||||||\n"
                                                           "Text|missing|panel||||||\n");
    struct Case
    {
        bool developer;
        bool debug;
        const wchar_t* buyTip;
        const wchar_t* missingTip;
        const wchar_t* panelTip;
    };
    // An entry in the language table gives its hint in every mode. For the label without an entry,
    // debug mode shows the component's name, and developer mode of the language shows folder and
    // label in brackets. The container loses its tip as soon as debug is on, although it has a
    // hint.
    const Case cases[] = {
        {false, false, L"Spend money", L"", L"A panel"},
        {false, true, L"Spend money", L"missing", L""},
        // The bracketed missing-label text differs from "[name]", so it is the tip itself.
        {true, true, L"Spend money", L"[shop/missing]", L""},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {ProgramPathOf("lang")}, c.developer));
        // Selects a folder other than the layer's on purpose: the loader has to switch to "shop"
        // by itself, or "buy" would read "Wrong".
        LANGUAGE()->SelectFolder(L"other");
        std::unique_ptr<Container> root(LoadContainerTable(table, nullptr, L"shop", {}, c.debug));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(LANGUAGE()->GetSelectedFolder(), L"shop") << "the layer's folder stays selected";
        // "buy" and "missing" hang below "panel", yet the search starts at the root: FindChild
        // goes down into nested containers.
        Component* buy = root->FindChild(L"buy", GuiTypeButton, false, false);
        Component* missing = root->FindChild(L"missing", GuiTypeText, false, false);
        Component* panel = root->FindChild(L"panel", GuiTypeContainer, false, false);
        ASSERT_TRUE(buy && missing && panel);
        EXPECT_EQ(buy->caption, L"Buy it");
        EXPECT_EQ(buy->toolTip, c.buyTip) << c.debug;
        EXPECT_EQ(missing->toolTip, c.missingTip) << c.debug << c.developer;
        EXPECT_EQ(panel->toolTip, c.panelTip) << "containers get no tip in debug mode";
        // A tip the loader gives is one the component shows.
        EXPECT_TRUE(buy->hasToolTip);
        // The flag has to follow the text in both directions. A tip without the flag would not be
        // shown, and a flag without text would announce an empty tip.
        EXPECT_EQ(missing->hasToolTip, !missing->toolTip.empty()) << c.debug << c.developer;
        EXPECT_EQ(panel->hasToolTip, !panel->toolTip.empty()) << c.debug;
    }
}

TEST_F(LayoutTest, LoadContainerChoosesTheRelationsFolderAndFillsTheTarget)
{
    // The width and height form the folder name 1024x768, which is looked for among the layout
    // folders.
    folders.width = 1024;
    folders.height = 768;
    const std::string header = "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n";
    // The file is written as Shop.TXT and later asked for as "shop", so the search for tables
    // ignores case as well. Each of the three tables holds one differently named text, which tells
    // the test which file was read.
    WriteTable("init/menu/Shop.TXT", header + "Text|general||||||\n");
    WriteTable("init/menu/1024x768/shop.txt", header + "Text|sized||||||\n");
    WriteTable("other/menu/shop.txt", header + "Text|other||||||\n");
    // The sized folder stands third, after a folder without the table and after the general one.
    // That it still wins at 1024 x 768 shows that a match on screen size goes before the order of
    // the list.
    folders.layoutFolders = {ProgramPathOf("empty/menu"), ProgramPathOf("init/menu"),
                             ProgramPathOf("init/menu/1024x768"), ProgramPathOf("other/menu")};
    folders.castFolders = {ProgramPathOf("cast")};
    // The folder for the screen size goes before the general one, so a texture made for that size
    // is found first. With an empty relation the sized folder is left out.
    EXPECT_EQ(CollectLayoutTextureFolders(L"1024x768", L"shop"),
              (std::vector<std::wstring>{ProgramPathOf("cast/menu/1024x768/shop"), ProgramPathOf("cast/menu/shop")}));
    EXPECT_EQ(CollectLayoutTextureFolders(L"", L"shop"), std::vector<std::wstring>{ProgramPathOf("cast/menu/shop")});

    Container target(nullptr, GuiTypeContainer);
    ASSERT_EQ(LoadContainer(&target, L"shop"), &target);
    EXPECT_EQ(target.layoutName, L"shop");
    EXPECT_NE(target.FindChild(L"sized", GuiTypeText, false, false), nullptr);
    EXPECT_EQ(target.FindChild(L"general", GuiTypeText, false, false), nullptr);

    // No folder is called 800x600, so the list is taken in order: empty/menu has no table,
    // init/menu has one, and other/menu is not reached.
    folders.width = 800;
    folders.height = 600;
    std::unique_ptr<Container> root(LoadContainer(nullptr, L"shop"));
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->FindChild(L"general", GuiTypeText, false, false), nullptr) << "no 800x600 folder: the first found";
    // An unknown layer and an empty name both give null rather than an empty container.
    EXPECT_EQ(LoadContainer(nullptr, L"absent"), nullptr);
    EXPECT_EQ(LoadContainer(nullptr, L""), nullptr);
}
