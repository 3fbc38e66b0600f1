// The screen registry: the entry of a shared layer name follows the last Init and is removed
// only by its own screen; hit tests count only showing and shown screens.
#include "ScreenTest.h"

#include "base/utils/Singleton.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiScreen.h"
#include "game/screens/GuiScreenRegistry.h"

#include <memory>

namespace
{
using GuiScreenRegistryTest = ScreenTest;

std::unique_ptr<GuiAppContainer> MakeScreen(const wchar_t* name)
{
    return std::make_unique<GuiAppContainer>(nullptr, name, gui::GuiTypeContainer);
}

// A screen that counts how often it was hidden.
class CountingScreen : public GuiScreen<CountingScreen>
{
public:
    CountingScreen() : GuiScreen(L"counting") {}
    void Hide() override
    {
        ++hides;
        GuiScreen::Hide();
    }
    int hides = 0;
};
} // namespace

TEST_F(GuiScreenRegistryTest, SharedNameFollowsTheLastInitAndLeavesOnlyWithItsHolder)
{
    auto mapSelection = MakeScreen(L"mapselection");
    auto campaign = MakeScreen(L"mapselection");
    auto editorMaps = MakeScreen(L"mapselection");
    EXPECT_EQ(FindGuiScreen(L"mapselection"), nullptr);

    mapSelection->Init(true);
    campaign->Init(true);
    editorMaps->Init(true);
    EXPECT_EQ(FindGuiScreen(L"mapselection"), editorMaps.get());
    // The campaign menu's first Show loads it, which registers it again.
    campaign->Show();
    EXPECT_EQ(FindGuiScreen(L"mapselection"), campaign.get());

    // Destroying a screen whose name another has taken over leaves that entry alone.
    editorMaps.reset();
    mapSelection.reset();
    EXPECT_EQ(FindGuiScreen(L"mapselection"), campaign.get());
    campaign.reset();
    EXPECT_EQ(FindGuiScreen(L"mapselection"), nullptr);

    auto objectInfo = MakeScreen(L"objectinfo");
    auto tradeShopInfo = MakeScreen(L"objectinfo");
    objectInfo->Init(true);
    tradeShopInfo->Init(true);
    objectInfo.reset();
    EXPECT_EQ(FindGuiScreen(L"objectinfo"), tradeShopInfo.get());
    // Names are exact.
    EXPECT_EQ(FindGuiScreen(L"ObjectInfo"), nullptr);
}

TEST_F(GuiScreenRegistryTest, FailedInitRegistersAndHideIfInitializedWaitsForTheLoad)
{
    CountingScreen* screen = CountingScreen::Access();
    EXPECT_EQ(CountingScreen::Access(), screen);
    EXPECT_EQ(FindGuiScreen(L"counting"), nullptr);

    screen->Init(true);
    EXPECT_EQ(FindGuiScreen(L"counting"), screen);
    // Deferred and never shown: not loaded, so nothing is hidden.
    screen->HideIfInitialized();
    EXPECT_EQ(screen->hides, 0);

    screen->Show();
    ASSERT_TRUE(screen->loaded);
    screen->HideIfInitialized();
    EXPECT_EQ(screen->hides, 1);

    // The destructor leaves both registries: the accessor makes a new screen afterwards.
    DeleteSingleton<CountingScreen>();
    EXPECT_EQ(FindGuiScreen(L"counting"), nullptr);
    EXPECT_NE(CountingScreen::Access(), nullptr);
}

TEST_F(GuiScreenRegistryTest, MouseOverCountsShowingAndShownScreensOnly)
{
    WriteTable("menu/panel.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                 "Picture|back||back|0|0|0.5|0.5\n");
    AddPicture("cast/menu/panel/back.tga");
    auto panel = MakeScreen(L"panel");
    ASSERT_TRUE(panel->Init(false));
    EXPECT_FALSE(IsMouseOverGuiScreen(100, 100));

    panel->Show();
    EXPECT_TRUE(IsMouseOverGuiScreen(100, 100));
    EXPECT_FALSE(IsMouseOverGuiScreen(700, 500));

    panel->FinishShow();
    panel->Hide();
    panel->FinishHide();
    EXPECT_FALSE(IsMouseOverGuiScreen(100, 100));
}
