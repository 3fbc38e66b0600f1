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
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    grid->SetMode(GuiBuildoptions::kModeBuild, true);
    EXPECT_EQ(grid->GetRefreshCount(), 0u);
    grid->SetMode(GuiBuildoptions::kModeInventory, false);
    EXPECT_EQ(grid->GetRefreshCount(), 0u);
    grid->SetMode(GuiBuildoptions::kModeCustomise, true);
    EXPECT_EQ(grid->GetRefreshCount(), 1u);

    grid->OpenFolder(L"animal", nullptr, true, false, false);
    grid->OpenFolder(L"animal", nullptr, false, true, false);
    EXPECT_EQ(grid->GetRefreshCount(), 2u);
    EXPECT_FALSE(grid->GetFolderFlagA());
    EXPECT_TRUE(grid->GetFolderFlagB());
    grid->OpenFolder(L"animal", nullptr, false, true, true);
    EXPECT_EQ(grid->GetRefreshCount(), 3u);
    EXPECT_EQ(grid->GetFolder(), L"animal");
}
