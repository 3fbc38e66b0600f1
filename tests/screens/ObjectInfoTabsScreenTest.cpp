// The object information panel from the bundled layout and pictures, started as the program starts
// it, shown for a focused animal and switched to its fodder tab by a click: the panel with its
// name, its five animal tabs (the clicked one checked) and its rows' table.
#include "ScreenHarness.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/ObjectInfoPage.h"
#include "game/screens/ScreensHooks.h"

namespace
{
class ObjectInfoTabsScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        ScreensHooks::Install(ScreensHooks{});
        InitGuiScreens();
        info = GUIOBJECTINFO();
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        DeleteSingleton<CFocusSystemImpl>();
        DeleteSingleton<GameObjectManager>();
        ScreenHarness::TearDown();
    }

    GuiObjectInfo* info = nullptr;
};
} // namespace

TEST_F(ObjectInfoTabsScreenTest, AnAnimalsPanelShowsItsTabsAndTheClickedOneChecked)
{
    GameObjectPtr lion;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(lion, L"lion", L"test", 80));
    lion->AddBool("animal", true);
    lion->AddWString("objectname", L"Leonie");
    FOCUSSYSTEM()->AddFocusObject(lion->GetId(), CFocusSystemImpl::kMainList, 0);
    info->Show();
    Tick(5);
    ASSERT_TRUE(info->loaded) << "the show loads the deferred layout";
    ASSERT_TRUE(info->fodderTab && info->fodderTab->IsVisible()) << "an animal has its fodder tab";
    ClickOn(info->fodderTab);
    Tick(30);
    EXPECT_EQ(info->FindCheckedTab(), PageFodder);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "objectinfo_animal"));
}
