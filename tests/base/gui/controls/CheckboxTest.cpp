// Check boxes: the state table of SetState and SetEnabled, a box that ignores the mouse, the
// layout row and the factory's placeholder.
#include "LayoutTestSupport.h"

#include "base/Application/EventData.h"
#include "base/gui/components/GuiFactory.h"
#include "base/gui/controls/Checkbox.h"
#include "base/gui/layers/ContainerLoad.h"

#include <memory>

using namespace gui;

namespace
{
using CheckboxTest = LayoutTest;
} // namespace

// Runs check boxes through four kinds of check. The state rows write a start state straight into a
// fresh box and compare the result of one call. The mouse test drives a box under the GUI manager
// with simulated input and reads back its queued events. The last test builds boxes from a layout
// table on disk and from the factory. States 6 and 7 are the disabled ones in the rows, and which
// of them a box gets depends on its state before the call.
TEST_F(CheckboxTest, StatesFollowSetStateAndTheEnabledFlag)
{
    struct Case
    {
        std::int32_t from;
        bool fromEnabled;
        const char* step; // "state N", "enable", "disable"
        // Only read by "state" rows; "enable" and "disable" rows carry 0, which still shows up in
        // the failure text.
        std::int32_t argument;
        std::int32_t state;
        bool enabled;
    };
    // The rows map 1 and 2 to 6 when disabled, and 3, 4 and 5 to 7. So from state 1 a request for
    // 7 ends at 6. Enabling goes back to the first value of each half: 6 gives 0 and 7 gives 3, so
    // a box that was in 5 does not return to 5.
    const Case cases[] = {
        {6, false, "state", 4, 4, true}, // enabled first, then the state as given
        {1, true, "state", 7, 6, false}, // 7 only disables: the first value's form
        {4, true, "state", 6, 7, false}, // 6 only disables: the second value's form
        {0, true, "state", 5, 5, true},     {7, false, "state", 2, 2, true},
        {7, false, "disable", 0, 7, false}, // stays
        {7, false, "enable", 0, 3, true},   {6, false, "enable", 0, 0, true},
        {2, true, "disable", 0, 6, false},  {3, true, "disable", 0, 7, false},
        {5, true, "disable", 0, 7, false},  {1, true, "enable", 0, 1, true},
    };
    for (const Case& c : cases)
    {
        Checkbox box;
        // Written as plain fields, so the start of a row does not depend on the methods being
        // tested.
        box.state = c.from;
        box.enabled = c.fromEnabled;
        const std::string step = c.step;
        if (step == "state")
        {
            box.SetState(c.argument);
        }
        else
        {
            box.SetEnabled(step == "enable");
        }
        EXPECT_EQ(box.state, c.state) << c.from << " " << step << " " << c.argument;
        EXPECT_EQ(box.enabled, c.enabled) << c.from << " " << step << " " << c.argument;
    }

    // Disabling must also drop the input flags, or the box would still look hovered or held while
    // disabled.
    Checkbox hovered;
    hovered.mouseOver = true;
    hovered.pressedLeft = true;
    hovered.active = true;
    hovered.SetEnabled(false);
    EXPECT_FALSE(hovered.mouseOver);
    EXPECT_FALSE(hovered.pressedLeft);
    EXPECT_FALSE(hovered.active);
}

TEST_F(CheckboxTest, TheBoxLeavesClicksToItsOwner)
{
    auto* box = new Checkbox(Gui());
    box->SetPixelRect(0, 0, 50, 50, true);
    PlaceMouse(400, 400);
    // Empties the queue, so that the loop below sees only events from the move and the click.
    TakeEvents();
    MoveMouse(10, 10);
    PressKey(kKeyMouseLeft);
    ReleaseKey(kKeyMouseLeft);
    EXPECT_EQ(box->state, 0) << "a click changes nothing by itself";
    for (GuiEventId event : TakeEvents(box))
    {
        EXPECT_NE(event, GuiEventMousePressL);
        EXPECT_NE(event, GuiEventMouseReleaseL);
    }
    EXPECT_TRUE(box->mouseOver);
    MoveMouse(400, 400);
    EXPECT_TRUE(box->mouseOver) << "leaving does not change the hover flag";
}

TEST_F(CheckboxTest, LayoutRowsMakeCheckBoxesWithTheirPicture)
{
    Touch("cast/menu/options/tick.tga");
    renderer.AddFile(ProgramPathOf("cast/menu/options/tick.tga"), 8, 8);
    // The second row leaves Texture empty, which gives the box without a picture.
    const std::wstring table = WriteTable("menu/options.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|"
                                                              "PixelSizeY\n"
                                                              "Checkbox|sound||tick.tga|10|20|16|16\n"
                                                              "Checkbox|music|||0|40|16|16\n");
    std::unique_ptr<Container> root(
        LoadContainerTable(table, nullptr, L"options", {ProgramPathOf("cast/menu/options")}, false));
    ASSERT_NE(root, nullptr);
    auto* sound = dynamic_cast<Checkbox*>(root->FindChild(L"sound", GuiTypeCheckbox, false, false));
    auto* music = dynamic_cast<Checkbox*>(root->FindChild(L"music", GuiTypeCheckbox, false, false));
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(sound->stateCount, 8);
    EXPECT_EQ(sound->pixelY, 20);
    ASSERT_NE(sound->GetPicture(0), nullptr);
    // States 0 and 7 are the two ends of the eight, and both must give the very same picture
    // object.
    EXPECT_EQ(sound->GetPicture(0), sound->GetPicture(7)) << "the texture picture serves every state";
    EXPECT_EQ(music->GetPicture(0), nullptr);

    std::unique_ptr<Component> made(GuiFactory::Create(GuiTypeCheckbox));
    auto* placeholder = dynamic_cast<Checkbox*>(made.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->state, 0);
    EXPECT_EQ(placeholder->pixelWidth, 0);
}
