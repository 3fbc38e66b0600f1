/*
 * Gives the screen tests a running application, a small set of language labels and captured debug
 * lines, and writes the layouts and pictures the screens load. The layout writers share one
 * pattern: a table of rows divided by bars goes below "menu", and a picture file goes below
 * "cast/menu" for the textures its rows name. Tables are either written out here or read from the
 * project's data folder, which is found through an environment variable. Layouts must be written
 * before the screen using them is initialised. Debug lines travel from the error system's hook
 * through a file-wide pointer into the fixture's list.
 */
#include "ScreenTest.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/drawing/GuiTexture.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiAchievementMenu.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiFrontendBuildoptions.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace
{
// The debug hook is a plain function without access to the fixture, so it finds the running test's
// list here. Null means that no test is collecting.
std::vector<std::wstring>* g_debug = nullptr;

void KeepDebugLine(std::wstring line)
{
    if (g_debug)
    {
        g_debug->push_back(std::move(line));
    }
}
} // namespace

void ScreenTest::SetUp()
{
    LayoutTest::SetUp();
    application = std::make_unique<TestApplication>();
    // Both folders lie in the temporary program folder, so screens find only what a test has
    // written there.
    folders.layoutFolders = {ProgramPathOf("menu")};
    folders.castFolders = {ProgramPathOf("cast")};
    g_debug = &debug;
    ERROR()->debugEnabled = true;
    ERROR()->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&KeepDebugLine));
    // The rows cover special cases: "twin" repeats the text of "second", "born" exists in two
    // folders with different texts, and "born" in "message" has two placeholders. In "spoken" the
    // plural and the hint are empty, which puts the speech file into the sixth column, audio.
    temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\ttextualplural\thint\taudio\n"
                                   L"first\tmessage\tThe first notice\n"
                                   L"second\tmessage\tThe second notice\n"
                                   L"third\tmessage\tThe third notice\n"
                                   L"twin\tmessage\tThe second notice\n"
                                   L"nostyle\tmessage\tA notice without style\n"
                                   L"savegamefailed\tmessage\tNot saved: <value>\n"
                                   L"born\tmessage\t<value> was born in <value>.\n"
                                   L"once\tmessage\tOnly <value> here\n"
                                   L"plain\tmessage\tNo placeholder\n"
                                   L"born\tmenu\tWrong folder\n"
                                   L"spoken\tmessage\tA spoken notice\t\t\tspeech\\welcome\n");
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
}

void ScreenTest::TearDown()
{
    // The hook is taken out while the list still exists. Lines logged during the base tear-down
    // are therefore not kept.
    ERROR()->SetDebugHook(nullptr);
    g_debug = nullptr;
    LayoutTest::TearDown();
    // The application is destroyed last, so it is still there while the base class takes down the
    // GUI.
    application.reset();
}

std::wstring ScreenTest::AddPicture(const std::string& relative, std::uint32_t width, std::uint32_t height)
{
    const std::wstring path = Touch(relative);
    // The file on disk satisfies lookups by path, while the renderer is told the size separately.
    // Both must use the same path.
    renderer.AddFile(path, width, height);
    return path;
}

void ScreenTest::WriteIconSizes()
{
    // The two rows use the same texture and differ only in name and texture scale, 0.25 against
    // 0.5, so one picture file serves both.
    WriteTable("menu/iconsize.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY|TextureOffsetX|"
                                    "TextureOffsetY|TextureScaleX|TextureScaleY\n"
                                    "Picture|icon||frame|0|0|0.1|0.1|0|0|0.25|0.25\n"
                                    "Picture|list||frame|0|0|0.1|0.1|0|0|0.5|0.5\n");
    AddPicture("cast/menu/iconsize/frame.tga");
}

void ScreenTest::WriteInstructionPanelLayout()
{
    WriteTable("menu/instructionpanel.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                            "Picture|instructionpanel||back|0.6|0.1|0.35|0.2\n"
                                            "ScrollableContainer|content|||0.62|0.14|0.3|0.1\n"
                                            "Button|close||close|0.93|0.11|0.02|0.03\n"
                                            "Button|speaker||speaker|0.62|0.26|0.03|0.03\n"
                                            "Button|skip||button|0.7|0.26|0.08|0.03\n"
                                            "Button|continue||button|0.8|0.26|0.08|0.03\n");
    // Four pictures are enough for six rows: "content" names no texture, and "skip" and "continue"
    // share "button".
    for (const char* picture : {"back", "close", "speaker", "button"})
    {
        AddPicture(std::string("cast/menu/instructionpanel/") + picture + ".tga");
    }
}

void ScreenTest::WriteFrontendBuildoptionsLayout()
{
    std::string table = "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n";
    float x = 0.0f;
    for (const auto& category : GuiFrontendBuildoptions::Categories())
    {
        std::string name;
        for (const wchar_t* c = category.buttonName; *c; ++c)
        {
            // Narrowing character by character is right only for plain ASCII names, which the
            // table's button names must therefore be.
            name += static_cast<char>(*c);
        }
        // The twin gets the very same place as its button. The second pair, for example, gets
        // "0.060000|0.9|0.05|0.05".
        const std::string place = std::to_string(x) + "|0.9|0.05|0.05\n";
        table += "Button|" + name + "||on|" + place;
        table += "Button|" + name + "_selected||off|" + place;
        // A step of 0.06 with a width of 0.05 leaves a gap of 0.01 between neighbours, so no two
        // categories overlap.
        x += 0.06f;
    }
    WriteTable("menu/frontend_buildoptions.txt", table);
    AddPicture("cast/menu/frontend_buildoptions/on.tga");
    AddPicture("cast/menu/frontend_buildoptions/off.tga");
}

void ScreenTest::WriteNoticeLayout()
{
    WriteTable("menu/notice.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                  "Picture|noticeback||back|0.25|0.05|0.5|0.08\n"
                                  "Picture|item||itemframe|0.26|0.055|0.05|0.07\n"
                                  "Text|notice|||0.27|0.055|0.44|0.07\n"
                                  "Button|exit||close|0.725|0.06|0.02|0.027\n");
    AddPicture("cast/menu/notice/back.tga", 256, 32);
    AddPicture("cast/menu/notice/itemframe.tga");
    AddPicture("cast/menu/notice/close.tga", 16, 16);
}

void ScreenTest::WriteOperatorsGuideLayout()
{
    // The places are fractions of the screen. At 800 x 600 the anchor's 0.1 and 0.1 give (80, 60),
    // and the box's 0.25 and 0.1 give 200 x 60 pixels. The picture and the first text share the
    // name "operatorsguide" and differ in type. The value starts at 0.25, where the label ends
    // (0.1 + 0.15).
    WriteTable("menu/operatorsguide.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                          "Picture|setposition||anchor|0.1|0.1|0.01|0.01\n"
                                          "Picture|operatorsguide||box|0.1|0.1|0.25|0.1\n"
                                          "Text|operatorsguide|||0.1|0.1|0.25|0.04\n"
                                          "Text|text1|||0.1|0.14|0.15|0.03\n"
                                          "Text|value1|||0.25|0.14|0.1|0.03\n");
    AddPicture("cast/menu/operatorsguide/anchor.tga", 8, 8);
    AddPicture("cast/menu/operatorsguide/box.tga", 256, 64);
}

void ScreenTest::WriteBuildoptionsLayout()
{
    WriteTable("menu/buildoptions.txt", BundledMenuTable("buildoptions"));
    // The pictures are listed by hand here and not read from the table as in WriteBundledLayout,
    // so a new texture in the table needs its name added to this list.
    for (const char* picture : {"background", "background_full", "purchase", "exit", "category_on", "category_off",
                                "cell", "selected", "anchor", "rowback", "barback", "barempty", "barfull",
                                "scroll_back", "scroll_top", "scroll_bottom", "scroll_thumb"})
    {
        AddPicture(std::string("cast/menu/buildoptions/") + picture + ".tga");
    }
}

void ScreenTest::WriteObjectInfoLayout(const std::string& table)
{
    WriteTable("menu/objectinfo.txt", table);
    std::istringstream rows(table);
    std::string row;
    // The first row holds the column names and is dropped, or "Texture" would be taken for a
    // picture.
    std::getline(rows, row);
    std::set<std::string> textures;
    while (std::getline(rows, row))
    {
        std::istringstream cells(row);
        std::string cell;
        // The body is empty because the condition does the reading: after four reads the cell
        // holds the fourth column. "Button|close||shut|0.9" ends with "shut". Rows must have at
        // least four columns, since a shorter one would leave its last field here.
        for (int column = 0; column < 4 && std::getline(cells, cell, '|'); ++column)
        {
        }
        if (!cell.empty())
        {
            // The set keeps each name once, so a texture shared by several rows gets a single
            // file.
            textures.insert(cell);
        }
    }
    for (const std::string& texture : textures)
    {
        AddPicture("cast/menu/objectinfo/" + texture + ".tga");
    }
}

std::wstring ScreenTest::TextureOf(const gui::Component* component)
{
    // The cast gives null for a null component as well as for one that is not a picture, so both
    // end in the empty string below.
    const auto* picture = dynamic_cast<const gui::Picture*>(component);
    return picture && picture->texture ? picture->texture->GetName() : std::wstring();
}

std::size_t ScreenTest::DebugLinesWith(const std::wstring& text) const
{
    std::size_t count = 0;
    for (const std::wstring& line : debug)
    {
        // A line counts once, however often the text occurs in it.
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}

std::string ScreenTest::BundledMenuTable(const std::string& layer)
{
    return BundledDataFile("init/menu/" + layer + ".txt.utf8");
}

std::string ScreenTest::BundledMenuTableWithout(const std::string& layer, const std::string& part)
{
    std::string table;
    std::istringstream lines(BundledMenuTable(layer));
    for (std::string line; std::getline(lines, line);)
    {
        // The part must fill a whole cell: "scroll" does not match "|scroll_back|". The match is
        // not bound to the name column, so rows that give the part as parent or texture go too.
        if (line.find("|" + part + "|") == std::string::npos)
        {
            table += line + "\n";
        }
    }
    return table;
}

void ScreenTest::WriteBundledLayout(const std::string& layer)
{
    const std::string table = BundledMenuTable(layer);
    WriteTable("menu/" + layer + ".txt", table);
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);
    std::set<std::string> textures;
    while (std::getline(lines, line))
    {
        // Type|Name|Parent|Texture|...
        std::istringstream cells(line);
        std::string cell;
        for (int column = 0; column < 4 && std::getline(cells, cell, '|'); ++column)
        {
            // Only the fourth column counts, so a shorter row adds nothing. The insertion succeeds
            // for the first use of a texture only, which keeps AddPicture to one call per name.
            if (column == 3 && !cell.empty() && textures.insert(cell).second)
            {
                AddPicture("cast/menu/" + layer + "/" + cell + ".tga");
            }
        }
    }
}

std::string ScreenTest::BundledDataFile(const std::string& relative)
{
    // The variable names the directory the relative path starts from, with the working directory
    // as fallback. The data folder is expected three levels above it.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    const std::filesystem::path path =
        std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / relative;
    std::ifstream in(path, std::ios::binary);
    // The function returns a value, so it cannot use an ASSERT. A file that cannot be opened fails
    // the test, and the caller gets an empty string.
    EXPECT_TRUE(in) << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ScreenTest::InitBuildScreens()
{
    WriteBuildoptionsLayout();
    WriteBundledLayout("inventory");
    // The two layouts have to be on disk before these calls. The first screen's own layout is not
    // written here, so the caller must have called WriteFrontendBuildoptionsLayout. The build bar
    // is shown only once all three are initialised.
    ASSERT_TRUE(GUIFRONTENDBUILDOPTIONS()->Init(false));
    ASSERT_TRUE(GUIBUILDOPTIONS()->Init(false));
    ASSERT_TRUE(GUIACHIEVEMENTMENU()->Init(false));
    GUIFRONTENDBUILDOPTIONS()->Show();
}

void ScreenTest::LoadBundledEnglish()
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    std::ifstream in(std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "text" /
                         "en.txt.utf8",
                     std::ios::binary);
    ASSERT_TRUE(in);
    // This overwrites the small table from SetUp, so its labels, such as "first" or "twin", are no
    // longer available unless the bundled texts have them too.
    temp.WriteUtf16("text/en.txt", ToWide(std::string((std::istreambuf_iterator<char>(in)), {})));
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
}
