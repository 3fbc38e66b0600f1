// The object information panel on a selected service and a selected ride, started as the program
// starts its screens and drawn over the bundled layout and texts: the service opens on its
// finances, the ride on its peaks, wear and track; both compared with their references.
#include "ScreenHarness.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/NeedCodes.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// Both tests share this setting: the panel is built over the harness's devices with the need
// tables and one hook in place, then each test places a single object, selects it and reads the
// panel's rows before comparing the picture.
class ObjectInfoFacilityScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        // A skip or fatal failure in the harness's SetUp returns from that function only, so it is
        // asked for here; without this the rest would run with no devices behind it.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        NeedCodes::InitializeTables();
        ScreensHooks hooks;
        // One fixed length whatever the id; the ride test expects to read it as 12.3 m, that is
        // 1234 / 100 cut to one decimal.
        hooks.railTrackLength = [](std::uint32_t) { return 1234.0f; };
        ScreensHooks::Install(hooks);
        InitGuiScreens();
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        // The fillers are static and would otherwise outlive the test.
        GuiObjectInfo::pageFillers = {};
        DeleteSingleton<CFocusSystemImpl>();
        DeleteSingleton<GameObjectManager>();
        NeedCodes::ReleaseTables();
        // The harness goes last, since the screens and singletons above were built on it.
        ScreenHarness::TearDown();
    }

    static GameObjectPtr Place(std::uint32_t id, const wchar_t* name, const wchar_t* folder, const wchar_t* shownName)
    {
        GameObjectPtr object = new GameObject(name, folder);
        object->SetId(id);
        object->AddBool("active", true);
        object->AddWString("objectname", shownName);
        // A function that returns a value cannot use ASSERT, so a refused object is reported here
        // and the test goes on.
        EXPECT_TRUE(GAMEOBJECTMANAGER()->AddObject(object));
        return object;
    }
    // The panel on the object, as a selection opens it, after a second of refreshes.
    GuiObjectInfo* Select(std::uint32_t id)
    {
        // Cleared first, so that the new object is the only one in focus.
        FOCUSSYSTEM()->ClearFocus();
        FOCUSSYSTEM()->AddFocusObject(id, CFocusSystemImpl::kMainList, 0);
        GuiObjectInfo* info = GUIOBJECTINFO();
        info->Show();
        // 60 ticks of 0.02 are 1.2 seconds of event time.
        Tick(60);
        EXPECT_TRUE(info->loaded);
        EXPECT_TRUE(info->IsShown());
        return info;
    }
};
} // namespace

TEST_F(ObjectInfoFacilityScreenTest, AServiceOpensOnItsFinances)
{
    GameObjectPtr kiosk = Place(40, L"kiosk", L"building", L"Corner kiosk");
    kiosk->AddBool("service", true);
    kiosk->AddLong("income", 860);
    kiosk->AddLong("maintenance", 60);
    kiosk->AddLong("maintenancemonth", 180);
    kiosk->AddInt64("incometotal", 5200);
    kiosk->AddInt64("maintenancetotal", 1450);
    GuiObjectInfo* info = Select(40);
    ASSERT_EQ(info->selectedPage, PageStatistic);
    // The month's upkeep counts, not the 60 of the plain value: 860 - 180 = 680, where 860 - 60
    // would give 800.
    EXPECT_EQ(info->columnRows[3].second->GetText(), L"680");
    // The totals likewise: 5200 - 1450 = 3750.
    EXPECT_EQ(info->columnRows[3].third->GetText(), L"3750");
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "objectinfo_service_finances"));
}

TEST_F(ObjectInfoFacilityScreenTest, ARideShowsItsPeaksWearAndTrack)
{
    GameObjectPtr station = Place(41, L"trainstation", L"building", L"Park train");
    for (const char* flag : {"ride", "rail", "building"})
    {
        station->AddBool(flag, true);
    }
    station->AddFloat("maxmountedvelocity", 12.37f);
    station->AddFloat("maxmountedacceleration", 3.46f);
    station->AddFloat("decay", 0.3f);
    GuiObjectInfo* info = Select(41);
    ASSERT_EQ(info->selectedPage, PageRide);
    // The decimals are cut, not rounded: 12.37 shows as 12.3, where rounding would give 12.4.
    EXPECT_EQ(info->textRows[0].value->GetText(), L"12.3 km/h");
    EXPECT_EQ(info->textRows[3].value->GetText(), L"12.3 m");
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "objectinfo_ride"));
}
