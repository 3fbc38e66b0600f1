// The command ring and the pie menu both have an element "take", and their layouts read its texts
// from their own language folders: with the bundled texts the ring's take speaks of the plant and
// the pie menu's of picking the object up.
#include "ScreenTest.h"

#include "base/gui/components/Component.h"
#include "base/gui/controls/Button.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiCommand.h"
#include "game/screens/GuiCommandItem.h"
#include "game/screens/GuiPieMenu.h"

#include <string>

namespace
{
class TakeLabelsTest : public ScreenTest
{
protected:
    void TearDown() override
    {
        DeleteSingleton<GuiPieMenu>();
        ScreenTest::TearDown();
    }
};
} // namespace

TEST_F(TakeLabelsTest, TheRingAndThePieMenuEachLabelTheirTakeFromTheBundledTexts)
{
    LoadBundledEnglish();
    WriteBundledLayout("command");
    WriteBundledLayout("piemenu");
    GuiCommand* ring = GUICOMMAND();
    ASSERT_TRUE(ring->Init(false));
    GuiPieMenu* menu = GUIPIEMENU();
    ASSERT_TRUE(menu->Init(false));

    const gui::Component* ringTake = ring->FindItem(L"take") ? ring->FindItem(L"take")->GetElement() : nullptr;
    ASSERT_NE(ringTake, nullptr);
    EXPECT_EQ(ringTake->caption, L"Take");
    EXPECT_EQ(ringTake->GetToolTip(), L"Take something from the plant");

    const gui::Component* menuTake = nullptr;
    for (const GuiCommandItem* item : menu->GetItems())
    {
        if (item->GetElement() && item->GetElement()->name == L"take")
        {
            menuTake = item->GetElement();
        }
    }
    ASSERT_NE(menuTake, nullptr);
    EXPECT_EQ(menuTake->caption, L"") << "the pie menu's actions are pictures";
    EXPECT_EQ(menuTake->GetToolTip(), L"Pick this up and put it somewhere else");
}
