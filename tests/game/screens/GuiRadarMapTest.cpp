// The radar map's frame: started deferred with the other screens (which also plug in the object
// information panel's facility pages), loaded and shown by the first show, kept through an
// unload, hidden by name as the park's states do.
#include "ScreenTest.h"

#include "base/gui/components/Manager.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiRadarMap.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"

namespace
{
class GuiRadarMapTest : public ScreenTest
{
protected:
    void TearDown() override
    {
        GuiObjectInfo::pageFillers = {};
        delete Gui()->modalBackdrop;
        Gui()->modalBackdrop = nullptr;
        ScreenTest::TearDown();
    }
};
} // namespace

TEST_F(GuiRadarMapTest, StartsDeferredShowsByNameAndStaysLoaded)
{
    WriteIconSizes();
    WriteBundledLayout("radarmap");
    application->SetStartStateName("mainmenu");
    application->SetAppModeFlags(0x1);
    GuiObjectInfo::pageFillers = {};
    InitGuiScreens();

    using Kind = GuiObjectInfo::PageKind;
    const auto& fillers = GuiObjectInfo::pageFillers;
    EXPECT_EQ(fillers[static_cast<std::size_t>(Kind::Ride)], &GuiObjectInfo::FillRidePages);
    EXPECT_EQ(fillers[static_cast<std::size_t>(Kind::Service)], &GuiObjectInfo::FillServicePages);
    EXPECT_EQ(fillers[static_cast<std::size_t>(Kind::Building)], &GuiObjectInfo::FillBuildingPages);

    GuiRadarMap* radar = GUIRADARMAP();
    ASSERT_EQ(FindGuiScreen(L"radarmap"), radar);
    EXPECT_TRUE(radar->deferred);
    EXPECT_FALSE(radar->loaded);

    EXPECT_TRUE(ShowGuiScreenByName(L"radarmap"));
    ASSERT_TRUE(radar->loaded);
    EXPECT_TRUE(radar->IsShowing() || radar->IsShown());
    EXPECT_TRUE(radar->IsVisible());
    ASSERT_EQ(radar->children.size(), 1u);
    EXPECT_FALSE(radar->children.front()->acceptsClicks) << "the park under the frame takes the click";

    // An unload leaves the frame as it is.
    radar->Unload();
    EXPECT_TRUE(radar->loaded);
    EXPECT_EQ(radar->children.size(), 1u);

    EXPECT_TRUE(HideGuiScreenByName(L"radarmap"));
    EXPECT_FALSE(radar->IsShowing() || radar->IsShown());
    DeleteSingleton<GuiRadarMap>();
    EXPECT_EQ(FindGuiScreen(L"radarmap"), nullptr);
}
