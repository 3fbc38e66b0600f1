// The in-game bar: its one-second listener lives exactly while the bar is shown, however often it
// is shown or hidden, the save name outlives both, and a layout without its buttons still loads.
#include "ScreenTest.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "game/screens/GuiFrontend.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace
{
// Both the listener count and the reported interval depend on the settings made in SetUp. Each
// test writes its own menu/frontend.txt before it initialises the bar, and hides the bar again
// before it ends.
class GuiFrontendTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The tick length fixes the number the first test looks for: one second at 0.02 s a tick
        // is 1 / 0.02 = 50 ticks.
        EVENTSYSTEM()->SetTickInterval(0.02f);
        AddPicture("cast/menu/frontend/button.tga");
    }

    // Removed listeners go at the end of the next update.
    static std::size_t Timers()
    {
        // Updating to the time already reached lets the pending removals happen without moving the
        // clock on. Counting without this step would still include the listener of a bar just
        // hidden.
        EVENTSYSTEM()->Update(EVENTSYSTEM()->GetCurrentTime());
        return EVENTSYSTEM()->GetListenerCount(evtTimer);
    }
};

TEST_F(GuiFrontendTest, TheListenerIsRegisteredOnceWhileShownAndTheSaveNameOutlivesTheBar)
{
    WriteTable("menu/frontend.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                    "Button|options||button|0.9|0.02|0.04|0.04\n"
                                    "Button|save||button|0.95|0.02|0.04|0.04\n");
    GuiFrontend* bar = GUIFRONTEND();
    ASSERT_TRUE(bar->Init(true));
    // The count is taken after Init and used as a baseline, so timer listeners that belong to
    // others do not matter, only the difference the bar makes.
    const std::size_t before = Timers();
    bar->saveName = L"zoo.sav";

    bar->Show();
    ASSERT_TRUE(bar->loaded);
    bar->Show();
    EXPECT_TRUE(bar->IsSubscribed());
    EXPECT_EQ(Timers(), before + 1) << "shown twice, registered once";
    EXPECT_NE(
        EVENTSYSTEM()->GetListenerReport(evtTimer).find("GuiFrontend::UpdateData:\n\t\t\t\t(interval = 50 ticks)"),
        std::string::npos)
        << "one second at the 0.02 s tick";
    EXPECT_FALSE(bar->UpdateData(EventData{})) << "the timer event is left to the others";

    bar->Hide();
    // The second Hide finds nothing left to remove. The count below must come back to exactly the
    // baseline, not fall under it.
    bar->Hide();
    EXPECT_FALSE(bar->IsSubscribed());
    EXPECT_EQ(Timers(), before);

    bar->Show();
    EXPECT_EQ(Timers(), before + 1) << "shown again after a hide";
    bar->Hide();
    EXPECT_EQ(bar->saveName, L"zoo.sav");
}

TEST_F(GuiFrontendTest, MissingButtonsAreMadeEmptyWithAWarning)
{
    WriteTable("menu/frontend.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                    "Button|options||button|0.9|0.02|0.04|0.04\n");
    GuiFrontend* bar = GUIFRONTEND();
    ASSERT_TRUE(bar->Init(true));
    bar->Show();
    EXPECT_TRUE(bar->loaded) << "the bar loads with an empty \"save\"";
    // Exactly one line is expected: the table has "options" and lacks only "save", so a second
    // warning would mean that a button present in the layout was missed too.
    EXPECT_EQ(ConsoleLinesWith(L"could not get"), 1u);
    EXPECT_TRUE(bar->IsSubscribed());
    bar->Hide();
}

TEST_F(GuiFrontendTest, TheBundledCaptionsLieOverTheirButtonsAndLeaveThemTheClicks)
{
    WriteTable("menu/frontend.txt", BundledMenuTable("frontend"));
    GuiFrontend* bar = GUIFRONTEND();
    ASSERT_TRUE(bar->Init(true));
    bar->Show();
    ASSERT_TRUE(bar->loaded);
    // Gives the index of the first child with that name, or the number of children when there is
    // none.
    const auto place = [bar](const wchar_t* name)
    {
        const auto found = std::find_if(bar->children.begin(), bar->children.end(),
                                        [name](const gui::Component* child) { return child->name == name; });
        return found - bar->children.begin();
    };
    for (const auto& [button, caption] : {std::pair{L"options", L"optionstext"}, std::pair{L"save", L"savetext"}})
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(caption)));
        // This has to be an ASSERT: for a missing caption place() returns children.size(), and the
        // index used below would run past the end.
        ASSERT_LT(place(caption), static_cast<std::ptrdiff_t>(bar->children.size()));
        // A lower index in children means nearer to the front, so the caption must come before its
        // button.
        EXPECT_LT(place(caption), place(button)) << "the caption is drawn over its button";
        EXPECT_FALSE(bar->children[place(caption)]->acceptsClicks) << "the button keeps the clicks";
    }
    bar->Hide();
}
} // namespace
