// The build options grid's least form: which folders show variants, and when the items are read
// again.
#include "ScreenTest.h"

#include "game/screens/GuiBuildoptions.h"

namespace
{
class EditorApplication : public TestApplication
{
public:
    bool IsEditorDialogOpen() override { return dialogOpen; }
    bool dialogOpen = false;
};

using GuiBuildoptionsTest = ScreenTest;
} // namespace

TEST_F(GuiBuildoptionsTest, FoldersShowVariantsExceptTerrainAndOutsideTheEditorAnimals)
{
    application.reset();
    EditorApplication editor;
    const struct
    {
        const wchar_t* folder;
        bool dialogOpen;
        bool variants;
    } cases[] = {
        {L"terrain", false, false}, {L"terrain", true, false}, {L"animal", false, false},
        {L"animal", true, true},    {L"plant", false, true},
    };
    for (const auto& c : cases)
    {
        editor.dialogOpen = c.dialogOpen;
        EXPECT_EQ(GuiBuildoptions::FolderShowsVariants(c.folder), c.variants)
            << testing::PrintToString(std::wstring(c.folder)) << " " << c.dialogOpen;
    }
}

TEST_F(GuiBuildoptionsTest, ChangesAndForceReadTheItemsAgain)
{
    WriteTable("menu/buildoptions.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                        "Picture|back||back|0.1|0.6|0.8|0.3\n");
    AddPicture("cast/menu/buildoptions/back.tga");
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    ASSERT_TRUE(grid->Init(false));
    grid->SetMode(GuiBuildoptions::kModeBuild, true);
    EXPECT_EQ(grid->GetRefreshCount(), 0u);
    grid->SetMode(GuiBuildoptions::kModeInventory, false);
    EXPECT_EQ(grid->GetRefreshCount(), 0u);
    grid->SetMode(GuiBuildoptions::kModeCustomise, true);
    EXPECT_EQ(grid->GetRefreshCount(), 1u);

    // Not up: the grid shows itself (a folder without objects has nothing to rebuild).
    grid->OpenFolder(L"animal", nullptr, true, false, false);
    EXPECT_TRUE(grid->IsShown() || grid->IsShowing());
    EXPECT_EQ(grid->GetRefreshCount(), 1u);
    // Up: the same folder only when forced, another one always.
    grid->OpenFolder(L"animal", nullptr, false, true, false);
    EXPECT_EQ(grid->GetRefreshCount(), 1u);
    EXPECT_FALSE(grid->GetFolderFlagA());
    EXPECT_TRUE(grid->GetFolderFlagB());
    grid->OpenFolder(L"animal", nullptr, false, true, true);
    EXPECT_EQ(grid->GetRefreshCount(), 2u);
    grid->OpenFolder(L"plant", nullptr, false, true, false);
    EXPECT_EQ(grid->GetRefreshCount(), 3u);
    EXPECT_EQ(grid->GetFolder(), L"plant");
    EXPECT_EQ(&grid->GetProvider(), &grid->GetCustomizeData());
}
