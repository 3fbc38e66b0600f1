// The manager's own passes: the mouse-move pass through the foreground list and the children,
// the tool-tip request, the tick, and the observers.
#include "GuiFixture.h"

#include "base/Application/EventData.h"
#include "base/Application/ToolTipSwitches.h"
#include "base/gui/components/ToolTip.h"

#include <memory>

using namespace gui;

namespace
{
// Builds small trees of a container and its button under the manager, sends moves, ticks and show
// or hide calls through them, and reads the flags left on the components. Moves go through MoveTo,
// which places the mouse and then runs the manager's pass. The shown and hidden observers are
// wrapped around a plain function, which cannot carry a list of its own, so their names collect in
// this global and the test that uses it clears it first.
std::vector<std::string> g_shown;

void RecordShown(const std::string& name)
{
    g_shown.push_back(name);
}

class ManagerTest : public GuiTest
{
protected:
    // A container adopted by the manager, at (x, y, 100, 100) with one button filling it.
    Container* Screen(const wchar_t* name, std::int32_t x, std::int32_t y)
    {
        auto* screenContainer = new Container(nullptr, GuiTypeContainer);
        screenContainer->name = name;
        // Created without a parent and adopted here, after the name is set and before the
        // rectangle is.
        Gui()->AddChild(screenContainer, true, false);
        screenContainer->SetPixelRect(x, y, 100, 100, true);
        auto* button = new Component(screenContainer, GuiTypeButton);
        button->name = std::wstring(name) + L"button";
        return screenContainer;
    }
    // Relies on the button being the first child. That stops holding once a sort puts another
    // child in front, as the tick test does, and the container must not be empty.
    static Component* ButtonOf(Container* container) { return container->children.front(); }

    bool MoveTo(std::int32_t x, std::int32_t y)
    {
        // The event passed on is blank, so the position comes from the mouse placed here.
        PlaceMouse(x, y);
        return Gui()->MouseMove(EventData{});
    }
};
} // namespace

TEST_F(ManagerTest, TheMousePassServesTheFrontModalContainerFirst)
{
    Container* back = Screen(L"back", 0, 0);
    Container* front = Screen(L"front", 50, 50);
    Gui()->BringChildToFront(front);

    // The point (60, 60) lies in both containers, since back covers 0 to 100 and front 50 to 150
    // on each axis.
    EXPECT_FALSE(MoveTo(60, 60)) << "only a held left press makes a move consumed";
    EXPECT_TRUE(Gui()->mouseOverGui);
    EXPECT_TRUE(ButtonOf(front)->mouseOver);
    EXPECT_FALSE(ButtonOf(back)->mouseOver) << "the front child took the move";
    EXPECT_TRUE(Gui()->eventQueue.empty()) << "the queued events were delivered";

    // A modal container in the foreground is served first; everything after it sees the move
    // taken, even where the modal one does not reach.
    back->modal = true;
    Gui()->AddForeground(back);
    MoveTo(60, 60);
    EXPECT_TRUE(ButtonOf(back)->mouseOver);
    EXPECT_FALSE(ButtonOf(front)->mouseOver);
    // Only front reaches (140, 140), yet its button stays unhovered because the modal back
    // container has already taken the move.
    MoveTo(140, 140);
    EXPECT_FALSE(ButtonOf(back)->mouseOver);
    EXPECT_FALSE(ButtonOf(front)->mouseOver);
    EXPECT_TRUE(back->visible) << "foreground entries are shown again after the children pass";

    // While the GUI holds a left press, moves are consumed.
    Gui()->leftPressTaken = true;
    EXPECT_TRUE(MoveTo(10, 10));
    Gui()->leftPressTaken = false;

    // Switched off, the GUI takes nothing.
    Gui()->guiEnabled = false;
    // The held press is set again so that the false result can come only from guiEnabled.
    Gui()->leftPressTaken = true;
    EXPECT_FALSE(MoveTo(60, 60));
}

TEST_F(ManagerTest, TheFirstComponentWithATipRequestsItDuringAMove)
{
    Container* screenContainer = Screen(L"tips", 0, 0);
    Component* button = ButtonOf(screenContainer);
    screenContainer->SetToolTip(L"the screen");
    button->SetToolTip(L"the button");
    EXPECT_TRUE(button->hasToolTip);

    MoveTo(10, 10);
    EXPECT_EQ(TOOLTIP()->requested, screenContainer) << "the container is asked before its children";
    EXPECT_EQ(TOOLTIP()->text, L"the screen");

    // An empty text takes the container out of the running, so the request falls to the button
    // below it. The previous field then keeps what the last move had requested.
    screenContainer->SetToolTip(L"");
    MoveTo(20, 20);
    EXPECT_EQ(TOOLTIP()->requested, button);
    EXPECT_EQ(TOOLTIP()->previous, screenContainer);

    MoveTo(500, 500);
    EXPECT_EQ(TOOLTIP()->requested, nullptr);
    EXPECT_EQ(TOOLTIP()->previous, button);

    // The options switch the tip off.
    TOOLTIPSWITCHES()->enabled = false;
    // The same point requested the button's tip earlier, so only the switch explains the missing
    // request.
    MoveTo(20, 20);
    EXPECT_EQ(TOOLTIP()->requested, nullptr);
}

TEST_F(ManagerTest, FinishingAShowRefreshesTheHoverUnderTheMouse)
{
    // The mouse is placed before the container exists and does not move afterwards, so the hover
    // seen later must come from FinishShow.
    MoveMouse(30, 30);
    Container* appearing = Screen(L"appearing", 0, 0);
    appearing->visible = false;
    appearing->Show();
    EXPECT_FALSE(ButtonOf(appearing)->mouseOver);
    appearing->FinishShow();
    EXPECT_TRUE(ButtonOf(appearing)->mouseOver);
    appearing->Hide();
    appearing->FinishHide();
    EXPECT_FALSE(appearing->visible);
}

TEST_F(ManagerTest, TheTickUpdatesTheTreeAndHoldsTheTickWhileModal)
{
    Container* screenContainer = Screen(L"ticking", 0, 0);
    auto* child = new Container(screenContainer, GuiTypeContainer);
    // The button was added first, so finding this child in front after the tick shows that the
    // update sorted by key.
    child->sortKey = 3;
    EXPECT_FALSE(Gui()->UpdateGui(EventData{}));
    EXPECT_EQ(screenContainer->children.front(), child) << "sorted by the update";
    Gui()->AddForeground(screenContainer);
    EXPECT_TRUE(Gui()->UpdateGui(EventData{}));
    // The container is still in the foreground list, so the tick is released by guiEnabled alone.
    Gui()->guiEnabled = false;
    EXPECT_FALSE(Gui()->UpdateGui(EventData{}));
}

TEST_F(ManagerTest, ObserversHearOfShownAndHiddenContainersAndClickedButtons)
{
    g_shown.clear();
    Gui()->onContainerShown.reset(NewCallback<FunctionCallback1Param<void, const std::string&>>(&RecordShown));
    Gui()->onContainerHidden.reset(NewCallback<FunctionCallback1Param<void, const std::string&>>(&RecordShown));
    Container* screenContainer = Screen(L"observed", 0, 0);
    // Neither FinishShow nor FinishHide is called, so both observers are notified by Show and Hide
    // themselves. They share one recorder, hence the same name twice.
    screenContainer->Show();
    screenContainer->Hide();
    EXPECT_EQ(g_shown, (std::vector<std::string>{"observed", "observed"}));

    std::vector<std::string> clicks;
    struct Record : Callback2Param<void, const std::string&, const std::string&>
    {
        explicit Record(std::vector<std::string>* list) : to(list) {}
        void Invoke(const std::string& a, const std::string& b) override { to->push_back(a + "|" + b); }
        // Both entry points write to the same list, so the test does not depend on which one the
        // manager calls.
        void Execute(const std::string& a, const std::string& b) override { Invoke(a, b); }
        std::vector<std::string>* to;
    };
    Gui()->onButtonClicked.reset(NewCallback<Record>(&clicks));
    Component* button = ButtonOf(screenContainer);
    button->layoutName = L"mainmenu";
    Gui()->OnButtonClicked(button);
    // A null button is accepted and reports nothing: the list still holds one entry, the button's
    // name and its layout name joined by a bar.
    Gui()->OnButtonClicked(nullptr);
    EXPECT_EQ(clicks, std::vector<std::string>{"observedbutton|mainmenu"});
}
