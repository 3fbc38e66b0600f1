// Radio buttons: clicks through the event system, groups (checking, unchecking, membership and
// the shared lifetime of a group), state tool tips and the layout loader's radio groups.
#include "LayoutTestSupport.h"

#include "base/Application/EventData.h"
#include "base/gui/components/ToolTip.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/layers/ContainerLoad.h"

#include <memory>

using namespace gui;

namespace
{
// Drives radio buttons with simulated clicks and direct calls, and compares the states of the
// whole group afterwards. A group is a shared list of plain member pointers, while each member
// holds a share of the group, so several tests watch when the list shrinks and when it is freed.
// The tool tip test works on buttons without a parent, and the last test loads rows from a table
// to see where the loader starts a new group. This callback counts the toggles that reach a
// handler.
class CountToggles : public Callback<void>
{
public:
    explicit CountToggles(int* count) : m_count(count) {}
    void Invoke() override { ++*m_count; }
    void Execute() override { Invoke(); }

private:
    // Not owned: the counter has to outlive the radio button that holds the callback.
    int* m_count;
};

// Keeps the group and its members at hand, so that a test can click one member and compare them
// all.
class RadiobuttonTest : public LayoutTest
{
protected:
    // Three members side by side on the manager: x 0-50, 100-150, 200-250.
    void MakeGroup(bool allowUncheck)
    {
        group = std::make_shared<RadiobuttonGroup>();
        for (int i = 0; i < 3; ++i)
        {
            auto* radio = new Radiobutton(Gui(), group, allowUncheck);
            radio->SetPixelRect(i * 100, 0, 50, 50, true);
            radios.push_back(radio);
        }
        // Parks the mouse away from the members, so the first click begins with the mouse entering
        // its target.
        PlaceMouse(400, 400);
    }
    // Sends a full click through the input path and then leaves the button, so no hover carries
    // over to the next click. The fixed y of 10 works because MakeGroup places the members at y 0
    // with a height of 50.
    void Click(const Radiobutton* radio)
    {
        MoveMouse(radio->pixelX + 10, 10);
        PressKey(kKeyMouseLeft);
        ReleaseKey(kKeyMouseLeft);
        MoveMouse(400, 400);
    }
    // Lists the states in order of creation, so {0, 1, 0} means that the middle member is checked.
    std::vector<std::int32_t> States() const
    {
        std::vector<std::int32_t> states;
        for (const Radiobutton* radio : radios)
        {
            states.push_back(radio->state);
        }
        return states;
    }

    // The fixture's own share keeps the group alive even when no member refers to it any more.
    std::shared_ptr<RadiobuttonGroup> group;
    // Plain pointers that are not updated when a member is deleted, so States() must not be called
    // after that.
    std::vector<Radiobutton*> radios;
};
} // namespace

TEST_F(RadiobuttonTest, ClicksCheckOneMemberAndUncheckTheRest)
{
    MakeGroup(false);
    Click(radios[1]);
    EXPECT_EQ(States(), (std::vector<std::int32_t>{0, 1, 0}));
    Click(radios[0]);
    EXPECT_EQ(States(), (std::vector<std::int32_t>{1, 0, 0}));
    Click(radios[0]);
    EXPECT_EQ(States(), (std::vector<std::int32_t>{1, 0, 0})) << "no unchecking without allow uncheck";

    // Disabling keeps the check mark: the state goes from checked to its disabled form, and
    // enabling brings it back.
    radios[0]->SetEnabled(false);
    EXPECT_EQ(radios[0]->state, Radiobutton::kStateDisabledChecked);
    Click(radios[0]);
    EXPECT_EQ(radios[0]->state, Radiobutton::kStateDisabledChecked) << "a disabled one ignores clicks";
    radios[0]->SetEnabled(true);
    EXPECT_EQ(radios[0]->state, Radiobutton::kStateChecked);

    radios[1]->SetEnabled(false);
    // Before this call member 0 is checked and member 1 is disabled. Checking member 2 takes
    // member 0 to 0, while member 1 must rest at 2, the disabled unchecked state.
    radios[2]->SetChecked(true);
    EXPECT_EQ(States(), (std::vector<std::int32_t>{0, 2, 1})) << "a disabled member unchecks to 2";
}

TEST_F(RadiobuttonTest, OnlyTheClickedOneQueuesItsToggleAndSetCheckedQueuesNothing)
{
    MakeGroup(false);
    // Sized once and never grown, since the callbacks keep pointers to its elements.
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 3; ++i)
    {
        radios[static_cast<std::size_t>(i)]->AddEventHandler(
            GuiEventRadiobuttonToggled, NewCallback<CountToggles>(&seen[static_cast<std::size_t>(i)]));
    }
    Click(radios[2]);
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1}));
    Click(radios[2]);
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1})) << "clicking the checked member changes nothing and tells nothing";
    radios[1]->SetChecked(true);
    // Delivers whatever is queued, so a toggle queued by SetChecked would be counted here.
    Gui()->DispatchEvents();
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(States(), (std::vector<std::int32_t>{0, 1, 0}));
}

TEST_F(RadiobuttonTest, AllowUncheckLetsAClickUncheck)
{
    MakeGroup(true);
    // The first click checks the member, and the second one leaves the whole group unchecked.
    Click(radios[0]);
    EXPECT_TRUE(radios[0]->IsChecked());
    Click(radios[0]);
    EXPECT_EQ(States(), (std::vector<std::int32_t>{0, 0, 0}));
}

TEST_F(RadiobuttonTest, GroupMembershipFollowsDestructionRemovalAndRelease)
{
    MakeGroup(false);
    // The group holds plain pointers, so the destructor must take the member out or the next check
    // would touch a deleted button.
    delete radios[1];
    EXPECT_EQ(*group, (RadiobuttonGroup{radios[0], radios[2]})) << "a destroyed member leaves its group";
    // The shortened group must still work: checking the last member unchecks the first.
    radios[0]->SetChecked(true);
    radios[2]->SetChecked(true);
    EXPECT_FALSE(radios[0]->IsChecked());

    auto other = std::make_shared<RadiobuttonGroup>();
    radios[2]->SetGroup(other, true);
    EXPECT_EQ(*group, RadiobuttonGroup{radios[0]}) << "moving to another group leaves the old one";
    EXPECT_EQ(*other, RadiobuttonGroup{radios[2]});
    // A null group takes the button out of its group without putting it into another.
    radios[2]->SetGroup(nullptr, true);
    EXPECT_TRUE(other->empty());
    EXPECT_EQ(radios[2]->group, nullptr);

    RadiobuttonGroupRemove(group.get(), radios[0], false);
    EXPECT_TRUE(group->empty());
    EXPECT_EQ(radios[0]->group, group) << "without clear the radio button keeps its group";
    // Put back by hand, because the removal emptied the list while the button still refers to the
    // group.
    group->push_back(radios[0]);
    // Empties the list and clears the group of its members, which gives up their shares.
    RadiobuttonGroupRelease(group.get());
    EXPECT_TRUE(group->empty());
    EXPECT_EQ(radios[0]->group, nullptr);
    EXPECT_EQ(group.use_count(), 1) << "only the screen holds it now";

    // A group that only its members hold goes with the last of them, released or destroyed.
    std::weak_ptr<RadiobuttonGroup> watched;
    {
        auto shared = std::make_shared<RadiobuttonGroup>();
        watched = shared;
        // When this block ends the local share is gone, and only the two buttons keep the group
        // alive.
        new Radiobutton(Gui(), shared, false);
        new Radiobutton(Gui(), shared, false);
    }
    ASSERT_FALSE(watched.expired());
    // The temporary from lock() lasts until the end of this statement, so the group stays valid
    // during the release and is freed right after it.
    RadiobuttonGroupRelease(watched.lock().get());
    EXPECT_TRUE(watched.expired()) << "released with the last member's share";
    {
        auto shared = std::make_shared<RadiobuttonGroup>();
        watched = shared;
        new Radiobutton(Gui(), shared, false);
    }
    // The pointer is fetched in a statement of its own. The temporary share is gone before the
    // delete, so the button holds the last one.
    Radiobutton* last = watched.lock()->front();
    delete last;
    EXPECT_TRUE(watched.expired()) << "destroyed with its last member";
}

TEST_F(RadiobuttonTest, StateToolTipsFollowTheState)
{
    Radiobutton radio;
    radio.SetStateToolTip(L"all", Radiobutton::kAllStates);
    EXPECT_EQ(radio.stateToolTips, (std::array<std::wstring, 4>{L"all", L"all", L"all", L"all"}));
    // Indexes outside the four states are ignored, apart from kAllStates.
    radio.SetStateToolTip(L"ignored", 5);
    radio.SetStateToolTip(L"ignored", -1);
    EXPECT_EQ(radio.stateToolTips, (std::array<std::wstring, 4>{L"all", L"all", L"all", L"all"}));
    radio.SetStateToolTip(L"pick me", Radiobutton::kStateUnchecked);
    radio.SetStateToolTip(L"picked", Radiobutton::kStateChecked);
    // The button is unchecked, so the text for that state is taken over at once, while the text
    // for the checked state waits.
    EXPECT_EQ(radio.toolTip, L"pick me");
    EXPECT_TRUE(radio.hasToolTip);

    radio.SetChecked(true);
    radio.ShowToolTip(5, 5);
    EXPECT_EQ(radio.toolTip, L"picked") << "shown as the current state's text";

    radio.SetStateToolTip(L"", Radiobutton::kStateChecked);
    EXPECT_FALSE(radio.hasToolTip) << "the current state's empty text clears the flag";
    radio.SetChecked(false);
    radio.ShowToolTip(5, 5);
    EXPECT_EQ(radio.toolTip, L"pick me");
    EXPECT_FALSE(radio.hasToolTip) << "showing does not recompute the flag";

    // A tip set as a plain component's (a layout row's hint) without state texts shows no box.
    Radiobutton hinted;
    hinted.SetToolTip(L"from the layout");
    ASSERT_TRUE(hinted.hasToolTip);
    // Forgets any request left by the calls above, so the next check sees only what the hinted
    // button asks for.
    TOOLTIP()->requested = nullptr;
    hinted.ShowToolTip(5, 5);
    EXPECT_EQ(TOOLTIP()->requested, nullptr) << "the state's empty text is not shown";
    hinted.SetStateToolTip(L"pick me", Radiobutton::kAllStates);
    hinted.ShowToolTip(5, 5);
    EXPECT_EQ(TOOLTIP()->requested, &hinted);
    // The button is a local about to be destroyed, and the shared tool tip must not keep a pointer
    // to it.
    TOOLTIP()->requested = nullptr;
}

TEST_F(RadiobuttonTest, ConsecutiveLayoutRowsShareAGroupThatOtherComponentsEnd)
{
    Touch("cast/menu/tabs/tab.tga");
    renderer.AddFile(ProgramPathOf("cast/menu/tabs/tab.tga"), 4, 4);
    // The vector row makes 2 x 1 buttons, named b_0_0 and b_1_0. The unknown word in the third row
    // makes no component.
    const std::wstring table = WriteTable(
        "menu/tabs.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY|VecNumX|VecNumY\n"
                         "Radiobutton|a||tab.tga|0|0|10|10||\n"
                         "Radiobutton_Vector|b|||0|0|10|10|2|1\n"
                         "Frobnicator|skipped|||0|0|10|10||\n"
                         "Radiobutton|c|||0|0|10|10||\n"
                         "Text|split|||0|0|10|10||\n"
                         "Radiobutton|d|||0|0|10|10||\n");
    std::weak_ptr<RadiobuttonGroup> watched;
    {
        std::unique_ptr<Container> root(
            LoadContainerTable(table, nullptr, L"tabs", {ProgramPathOf("cast/menu/tabs")}, false));
        ASSERT_NE(root, nullptr);
        // Gives null for a missing name or another type, which the assertion on all five names
        // relies on.
        auto find = [&](const wchar_t* name)
        { return dynamic_cast<Radiobutton*>(root->FindChild(name, GuiTypeRadiobutton, false, false)); };
        Radiobutton* a = find(L"a");
        Radiobutton* d = find(L"d");
        ASSERT_TRUE(a && find(L"b_0_0") && find(L"b_1_0") && find(L"c") && d);
        // The members must also stand in the order of the rows, since the lists are compared
        // element by element.
        EXPECT_EQ(*a->group, (RadiobuttonGroup{a, find(L"b_0_0"), find(L"b_1_0"), find(L"c")}))
            << "vector cells and rows after a skipped word stay in the group";
        EXPECT_EQ(*d->group, RadiobuttonGroup{d}) << "a text row starts a new group";
        EXPECT_TRUE(a->allowUncheck);
        EXPECT_NE(a->GetPicture(0), nullptr) << "the texture picture serves every state";
        EXPECT_EQ(a->GetPicture(0), a->GetPicture(3));
        EXPECT_EQ(find(L"c")->GetPicture(0), nullptr);
        // A weak reference adds no share, so the group can be freed together with the root at the
        // end of this block.
        watched = a->group;
    }
    EXPECT_TRUE(watched.expired()) << "the loader's group goes with its radio buttons";
}
