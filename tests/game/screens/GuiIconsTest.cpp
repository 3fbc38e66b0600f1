// Icons: the file lookup over the picture folders and extensions, the icon types' texel sizes,
// the icon paths of game objects; and the number texts.
#include "ScreenTest.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/drawing/GuiTexture.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiNumberText.h"

#include <cmath>

namespace
{
// Points the picture lookup at two folders in a temporary program folder and loads the icon sizes.
// The tests then decide what can be found simply by which picture files they add.
class GuiIconsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The order matters: "cast" is searched completely before "second".
        folders.castFolders = {ProgramPathOf("cast"), ProgramPathOf("second")};
        WriteIconSizes();
        ASSERT_TRUE(GuiLoadGameIcons());
    }

    GameObjectPtr MakeObject(const std::wstring& name)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"animal", 0);
        return object;
    }
};
} // namespace

TEST_F(GuiIconsTest, FilesAreFoundPngFirstThroughTheFolders)
{
    // The lion exists with both extensions in the same folder, so finding this path shows that png
    // wins over tga.
    const std::wstring png = AddPicture("cast/menu/icon/animal/lion.png");
    AddPicture("cast/menu/icon/animal/lion.tga");
    const std::wstring second = AddPicture("second/menu/icon/animal/zebra.tga");

    const struct
    {
        const wchar_t* name;
        const std::wstring* file;
    } cases[] = {
        {L"lion", &png},
        // Only in the second folder, after both extensions failed in the first.
        {L"zebra", &second},
        {L"okapi", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        // A value no icon size would give, so the checks below can tell whether the call wrote to
        // it.
        float u = 9.0f;
        float v = 9.0f;
        // The two sizes are output arguments placed between the names: folder, u, icon name, v,
        // icon type.
        gui::GuiTexture* texture = GuiLoadIconTexture(L"animal", u, c.name, v, L"icon");
        EXPECT_EQ(GuiFindIconFile(L"animal", c.name), c.file != nullptr);
        if (!c.file)
        {
            EXPECT_EQ(texture, nullptr);
            continue;
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetName(), *c.file);
        EXPECT_FLOAT_EQ(u, 0.25f);
        EXPECT_FLOAT_EQ(v, 0.25f);
    }

    // An unknown icon type gives no texture and leaves the sizes alone.
    float u = 9.0f;
    float v = 9.0f;
    // The lion picture exists, so only the unknown type can be the reason for the null.
    EXPECT_EQ(GuiLoadIconTexture(L"animal", u, L"lion", v, L"nosuchtype"), nullptr);
    EXPECT_EQ(u, 9.0f);
}

TEST_F(GuiIconsTest, IconPictureTakesTheTypesTexelSize)
{
    AddPicture("cast/menu/icon/animal/lion.png", 64, 32);
    // No picture file exists for the okapi, so no control is created at all.
    EXPECT_EQ(GuiCreateIconPicture(nullptr, L"okapi", L"animal", nullptr, Gui(), L"list"), nullptr);
    gui::Picture* picture = GuiCreateIconPicture(nullptr, L"lion", L"animal", nullptr, Gui(), L"list");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->parent, Gui());
    // The size is a share of the texture: 0.5 of 64 by 32 texels means that the "list" type takes
    // 32 by 16.
    EXPECT_FLOAT_EQ(picture->uvWidth, 0.5f);
    EXPECT_FLOAT_EQ(picture->uvHeight, 0.5f);
}

TEST_F(GuiIconsTest, ObjectIconPaths)
{
    AddPicture("cast/menu/icon/animal/lion.png");
    AddPicture("cast/menu/icon/animal/bigcat.tga");
    AddPicture("cast/menu/icon/special/cat.png");

    // The sources are tried in a fixed order: "iconname", then a picture file under the object's
    // own name, then "import". The lion shows the second step beating the third, while no tiger
    // picture exists, so its cases go on to "import".
    const struct
    {
        const wchar_t* object;
        const char* iconName;
        const char* import;
        // An "iconname" is taken without looking for the file, as "stripes" has none. An "import"
        // counts only if its picture exists, so "special\\cat" is found and "special\\dog" gives
        // an empty path.
        const wchar_t* path;
    } cases[] = {
        {L"tiger", "stripes", nullptr, L"animal\\stripes"},
        // A value with a backslash is the path as it stands (whether the file exists or not).
        {L"tiger", "special\\tiger", nullptr, L"special\\tiger"},
        {L"lion", nullptr, "bigcat", L"animal\\lion"},
        {L"tiger", nullptr, "bigcat", L"animal\\bigcat"},
        {L"tiger", nullptr, "special\\cat", L"special\\cat"},
        {L"tiger", nullptr, "special\\dog", L""},
        {L"tiger", nullptr, nullptr, L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        GameObjectPtr object = MakeObject(c.object);
        if (c.iconName)
        {
            object->AddString("iconname", c.iconName);
        }
        if (c.import)
        {
            object->AddString("import", c.import);
        }
        // Filled beforehand, so the cases without an icon prove that the old path is cleared and
        // not just left alone.
        std::wstring path = L"stale";
        GuiGetObjectIconPath(path, object, L"animal");
        EXPECT_EQ(path, c.path);
    }
}

TEST_F(GuiIconsTest, DataEntryIconPaths)
{
    // Declares both keys as strings, so the entries below can be read with them once the store is
    // initialised.
    temp.Write("init/datatypes.ini", "iconname = string\nimport = string\n");
    temp.Write("init/animal/lion.ini", "");
    temp.Write("init/animal/tiger.ini", "iconname = stripes\n");
    temp.Write("init/animal/okapi.ini", "import = animal\\bigcat\n");
    // As empty as the lion's entry; the two differ only in that no picture is added for the zebra,
    // so its path stays empty.
    temp.Write("init/animal/zebra.ini", "");
    DataImpl* store = DATA();
    store->SetProgramFolder(temp.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    // The program folder and both search folders have to be set before Init, which reads the
    // entries from them.
    ASSERT_TRUE(store->Init());
    AddPicture("cast/menu/icon/animal/lion.png");
    AddPicture("cast/menu/icon/animal/bigcat.png");

    const struct
    {
        const wchar_t* entry;
        const wchar_t* path;
    } cases[] = {
        {L"lion", L"animal\\lion"},
        // A bare "iconname" goes below the subfolder the caller names.
        {L"tiger", L"list\\stripes"},
        {L"okapi", L"animal\\bigcat"},
        {L"zebra", L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.entry)));
        DataObjectRef entry(c.entry, L"animal");
        ASSERT_TRUE(entry);
        std::wstring path = L"stale";
        // The subfolder "list" is used only for the bare "iconname" of the tiger. The lion is
        // still found below "animal", the type of the entry, and the okapi's "import" brings its
        // own folder.
        GuiGetDataIconPath(path, entry, L"list");
        EXPECT_EQ(path, c.path);
    }
}

TEST(GuiNumberTextTest, NumbersAsTheStreamWritesThem)
{
    EXPECT_EQ(WStringFromInt(-12), L"-12");
    EXPECT_EQ(WStringFromInt(0), L"0");
    // 2 to the power of 40 does not fit into 32 bits, so a narrowing on the way would show; the
    // 4000000000 below likewise exceeds the signed 32-bit range.
    EXPECT_EQ(WStringFromInt64(std::int64_t{1} << 40), L"1099511627776");
    EXPECT_EQ(WStringFromInt64(-9000000000LL), L"-9000000000");
    EXPECT_EQ(WStringFromUInt(4000000000u), L"4000000000");
    EXPECT_EQ(WStringFromFloat(2.5f), L"2.5");
    // This is the float 0.01 widened to a double. The stream's default of six significant digits
    // rounds the excess away, and the same limit turns 1234567 into 1.23457e+06.
    EXPECT_EQ(WStringFromDouble(0.009999999776482582), L"0.01");
    EXPECT_EQ(WStringFromDouble(1234567.0), L"1.23457e+06");
}
