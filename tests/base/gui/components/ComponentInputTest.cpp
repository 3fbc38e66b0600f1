// Hover, press, activation and drag state machines, hot keys and keyboard navigation.
#include "GuiFixture.h"

#include "base/Application/EventSystem.h"

#include <functional>

using gui::Component;
using gui::Container;
using namespace gui;

namespace
{
// One step of a sequence: an operation, the events it queues, and the flags afterwards.
struct Step
{
    const char* what;
    std::function<void(Component&)> operation;
    // Compared as a whole, so both a missing and an extra event fail, as does a different order.
    std::vector<GuiEventId> events;
    bool mouseOver;
    bool pressedLeft;
};

// A component at (100, 100, 50, 50) on the screen.
class InputBox : public Component
{
public:
    InputBox() : Component(nullptr, GuiTypePicture) { SetPixelRect(100, 100, 50, 50, false); }
};
} // namespace

class ComponentInputTest : public GuiTest
{
protected:
    // Runs the steps on one component without resetting it between them, so each step starts from
    // the flags the last one left and their order matters. The queue is emptied first, so events
    // from the setup do not count towards the first step.
    void Run(Component& component, const std::vector<Step>& steps)
    {
        TakeEvents();
        for (const Step& step : steps)
        {
            step.operation(component);
            // Taking the events also removes them, which keeps the next step's list to its own.
            EXPECT_EQ(TakeEvents(&component), step.events) << step.what;
            EXPECT_EQ(component.mouseOver, step.mouseOver) << step.what;
            EXPECT_EQ(component.pressedLeft, step.pressedLeft) << step.what;
        }
    }
};

TEST_F(ComponentInputTest, HoverFollowsTheMouse)
{
    InputBox box;
    Run(box,
        {
            {"move over",
             [](Component& c) { c.MouseMove(110, 110, false); },
             {GuiEventMouseEnter, GuiEventMouseOver},
             true,
             false},
            {"move over again", [](Component& c) { c.MouseMove(120, 120, false); }, {GuiEventMouseOver}, true, false},
            {"move away", [](Component& c) { c.MouseMove(10, 10, false); }, {GuiEventMouseLeave}, false, false},
            {"move away while leaving", [](Component& c) { c.MouseMove(11, 11, false); }, {}, false, false},
            {"back over while leaving",
             [](Component& c) { c.MouseMove(110, 110, false); },
             {GuiEventMouseEnter, GuiEventMouseOver},
             true,
             false},
            {"taken in front", [](Component& c) { c.MouseMove(110, 110, true); }, {GuiEventMouseLeave}, false, false},
            {"leave finished",
             [](Component& c) { c.MouseLeaveFinished(); },
             {GuiEventMouseLeaveFinished},
             false,
             false},
        });
    // Leaving has two stages. The hover flag drops at once, but the component counts as leaving
    // until MouseLeaveFinished. Moving back in between starts a new hover with another enter
    // event, while moving further away queues nothing.
    EXPECT_FALSE(box.mouseLeaving);

    // A text lets the move through although it hovers.
    box.consumesMouse = false;
    // The return value says whether the move was consumed. Here it is false, so components behind
    // would still get the move, while the hover flag is set all the same.
    EXPECT_FALSE(box.MouseMove(110, 110, false));
    EXPECT_TRUE(box.mouseOver);
}

TEST_F(ComponentInputTest, PressesBelongToWhereTheyBegan)
{
    InputBox box;
    Run(box,
        {
            {"press elsewhere",
             [this](Component& c)
             {
                 // The manager's button state is set by hand because the component is called
                 // directly. The move in the next step depends on it: with a button held that was
                 // not pressed on this box, moving over it starts no hover.
                 Gui()->leftButtonDown = true;
                 EXPECT_FALSE(c.MousePressL(10, 10, false));
             },
             {},
             false,
             false},
            {"then move over", [](Component& c) { EXPECT_FALSE(c.MouseMove(110, 110, false)); }, {}, false, false},
            {"release",
             [this](Component& c)
             {
                 // The button goes up over the box, but the press began elsewhere, so no release
                 // event is queued.
                 Gui()->leftButtonDown = false;
                 EXPECT_FALSE(c.MouseReleaseL(110, 110, false));
             },
             {},
             false,
             false},
            {"press on it",
             [this](Component& c)
             {
                 // This press begins on the box, which therefore owns the drag that follows. Moves
                 // are consumed and reported as drags even outside its rectangle, and the release
                 // is reported wherever it happens.
                 Gui()->leftButtonDown = true;
                 EXPECT_TRUE(c.MousePressL(110, 110, false));
             },
             {GuiEventMousePressL},
             false,
             true},
            {"drag over it",
             [](Component& c) { EXPECT_TRUE(c.MouseMove(111, 111, false)); },
             {GuiEventMouseEnter, GuiEventMouseOver, GuiEventMouseDrag},
             true,
             true},
            {"drag away",
             [](Component& c) { EXPECT_TRUE(c.MouseMove(10, 10, false)); },
             {GuiEventMouseLeave, GuiEventMouseDrag},
             false,
             true},
            {"release anywhere",
             [](Component& c) { EXPECT_FALSE(c.MouseReleaseL(5, 5, true)); },
             {GuiEventMouseReleaseL},
             false,
             false},
            {"taken press", [](Component& c) { EXPECT_FALSE(c.MousePressL(110, 110, true)); }, {}, false, false},
            {"right press and release",
             [](Component& c)
             {
                 EXPECT_TRUE(c.MousePressR(110, 110, false));
                 // The release is reported at a point outside the box because the press belonged
                 // to it. It still returns false, so a release is not kept from other components.
                 EXPECT_FALSE(c.MouseReleaseR(0, 0, false));
             },
             {GuiEventMousePressR, GuiEventMouseReleaseR},
             false,
             false},
            {"double clicks",
             [](Component& c)
             {
                 EXPECT_TRUE(c.MouseDoubleClickL(110, 110, false));
                 // Refused because something in front already took the click; the next one is
                 // refused because it lies outside. Only the left double click queues an event.
                 EXPECT_FALSE(c.MouseDoubleClickR(110, 110, true));
                 EXPECT_FALSE(c.MouseDoubleClickR(0, 0, false));
             },
             {GuiEventMouseDoubleClickL},
             false,
             false},
        });

    // Clicks pass through a component that takes none.
    box.acceptsClicks = false;
    // The point lies inside the box, so it is the flag alone that refuses the press.
    EXPECT_FALSE(box.MousePressL(110, 110, false));
    EXPECT_FALSE(box.pressedLeft);
}

TEST_F(ComponentInputTest, ActivationAndDisablingFollowTheirStateMachines)
{
    InputBox box;
    TakeEvents();
    // Each row names a member function to call and the state it must leave behind. Active changes
    // as soon as a transition starts; the finished calls only end the transition. Activating
    // during a deactivation reverses it, while repeating a call already in progress queues
    // nothing.
    const struct
    {
        const char* what;
        void (Component::*step)();
        std::vector<GuiEventId> events;
        bool activating;
        bool deactivating;
        bool active;
    } steps[] = {
        {"activate", &Component::Activate, {GuiEventActivate}, true, false, true},
        {"activate again", &Component::Activate, {}, true, false, true},
        {"finished", &Component::ActivateFinished, {GuiEventActivateFinished}, false, false, true},
        {"deactivate", &Component::Deactivate, {GuiEventDeactivate}, false, true, false},
        {"deactivate while deactivating", &Component::Deactivate, {}, false, true, false},
        {"activate while deactivating", &Component::Activate, {GuiEventActivate}, true, false, true},
        {"deactivate", &Component::Deactivate, {GuiEventDeactivate}, false, true, false},
        {"finished", &Component::DeactivateFinished, {GuiEventDeactivateFinished}, false, false, false},
    };
    // The rows share one box, so each starts from the state the row before it left and they cannot
    // be reordered.
    for (const auto& s : steps)
    {
        (box.*s.step)();
        EXPECT_EQ(TakeEvents(&box), s.events) << s.what;
        EXPECT_EQ(box.activating, s.activating) << s.what;
        EXPECT_EQ(box.deactivating, s.deactivating) << s.what;
        EXPECT_EQ(box.active, s.active) << s.what;
    }

    // Disabling drops hover, press and activation at once, without events.
    box.MouseMove(110, 110, false);
    box.MousePressL(110, 110, false);
    box.MousePressR(110, 110, false);
    box.Activate();
    // Removes the events of the setup calls, so the empty queue checked next speaks only for the
    // disabling.
    TakeEvents();
    box.SetEnabled(false);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_FALSE(box.mouseOver || box.pressedLeft || box.pressedRight || box.active || box.activating);
    // A disabled component takes nothing; a move over it only asks for its tool tip.
    EXPECT_FALSE(box.MouseMove(110, 110, false));
    // The point lies inside the box, and presses there were accepted before it was disabled.
    EXPECT_FALSE(box.MousePressL(110, 110, false));
    EXPECT_FALSE(box.MouseDoubleClickL(110, 110, false));
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_TRUE(box.IsDisabled());
}

TEST_F(ComponentInputTest, AHotKeyAddedTwiceStillPressesOnce)
{
    InputBox box;
    box.AddHotKey(65);
    box.AddHotKey(65);
    // The key is stored twice, without a check for duplicates. Sending a single event is therefore
    // up to the key handling, which remembers that the key is held.
    EXPECT_EQ(box.hotKeys.size(), 2u);
    TakeEvents();
    EXPECT_FALSE(box.KeyPress(65, false));
    EXPECT_EQ(TakeEvents(&box), std::vector<GuiEventId>{GuiEventKeyPress});
    EXPECT_FALSE(box.KeyPress(65, false)) << "held already";
    EXPECT_TRUE(TakeEvents(&box).empty());
    EXPECT_TRUE(box.IsKeyHeld(65));
    // One release clears the held state although the key is listed twice. Like the press, it
    // returns false, so the key stays available to others.
    EXPECT_FALSE(box.KeyRelease(65, false));
    EXPECT_EQ(TakeEvents(&box), std::vector<GuiEventId>{GuiEventKeyRelease});
    EXPECT_FALSE(box.IsKeyHeld(65));
    EXPECT_FALSE(box.KeyRelease(65, false)) << "not held";
    EXPECT_FALSE(box.KeyPress(66, false)) << "not a hot key";
    // The key was released above, so this press is refused because of the handled flag and not
    // because the key is held.
    EXPECT_FALSE(box.KeyPress(65, true)) << "handled in front";
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(ComponentInputTest, ArrowKeysMoveTheFocusToNeighbours)
{
    InputBox first;
    InputBox second;
    InputBox third;
    first.SetRightNeighbour(&second);
    first.SetLeftNeighbour(nullptr); // 37 becomes a hot key without a left neighbour
    first.SetDownNeighbour(&third);
    first.SetFocus();

    // The press proposes, the release decides.
    first.KeyPress(39, false);
    // The right arrow is key 39. The press only records the neighbour as the next focus.
    EXPECT_EQ(Gui()->nextFocus, &second);
    EXPECT_TRUE(second.HasFocus()) << "the proposed focus already reports focused";
    // Returns true because the release moves the focus on, unlike a plain hot key release. The
    // neighbour becomes the pending focus; the manager's own focus step takes it from there.
    EXPECT_TRUE(first.KeyRelease(39, false));
    EXPECT_EQ(Gui()->pendingFocus, &second);

    // Left has no neighbour, so the other lists are tried: none holds 37.
    Gui()->pendingFocus = nullptr;
    Gui()->nextFocus = nullptr;
    // The left arrow, 37, is a hot key of this component but leads nowhere. The key is accepted,
    // proposes nothing, and its release returns false.
    first.KeyPress(37, false);
    EXPECT_EQ(Gui()->nextFocus, nullptr);
    EXPECT_FALSE(first.KeyRelease(37, false));
    EXPECT_EQ(Gui()->pendingFocus, nullptr);

    // Not focused: no proposal.
    second.SetRightNeighbour(&third);
    // The neighbour is set, but the focus is still on the first component, so the key has no
    // effect on the focus here.
    second.KeyPress(39, false);
    EXPECT_NE(Gui()->nextFocus, &third);
    EXPECT_FALSE(second.KeyRelease(39, false));

    // An entry component with nothing focused becomes the pending focus on the release.
    Gui()->focused = nullptr;
    Gui()->nextFocus = nullptr;
    // An entry component is where keyboard navigation starts when nothing has the focus.
    third.focusEntry = true;
    third.SetUpNeighbour(&first);
    third.KeyPress(38, false);
    // The press proposes nothing, even though an upper neighbour is set. The release then picks
    // the entry component itself and not that neighbour, so the first key only brings the focus
    // in.
    EXPECT_EQ(Gui()->nextFocus, nullptr);
    EXPECT_TRUE(third.KeyRelease(38, false));
    EXPECT_EQ(Gui()->pendingFocus, &third);

    // Losing the focus; a navigable component always reports it.
    first.SetFocus();
    // The second component does not hold the focus, so giving it up must not take it from the
    // first.
    second.LoseFocus();
    EXPECT_EQ(Gui()->focused, &first);
    first.LoseFocus();
    EXPECT_EQ(Gui()->focused, nullptr);
    second.navigable = true;
    // The manager's focus is null at this point, so the answer comes from the navigable flag
    // alone.
    EXPECT_TRUE(second.HasFocus());

    // Enter held while focused (the key goes through the manager's listeners, whose focus step
    // would hand the focus to a pending one).
    Gui()->pendingFocus = nullptr;
    first.SetFocus();
    // Focus alone is not enough: the answer turns true only while key 13 is down, and false again
    // once it is released.
    EXPECT_FALSE(first.HasFocusAndEnterHeld());
    PressKey(13);
    EXPECT_TRUE(first.HasFocusAndEnterHeld());
    ReleaseKey(13);
    EXPECT_FALSE(first.HasFocusAndEnterHeld());
}

TEST_F(ComponentInputTest, ADraggedComponentFollowsTheMouseAndStaysInFront)
{
    Container root(nullptr, GuiTypeContainer);
    root.showOnTop = false;
    auto* back = new Container(&root, GuiTypeContainer);
    auto* dragged = new Container(&root, GuiTypeContainer);
    dragged->SetPixelRect(100, 100, 50, 50, true);
    // A new child is added at the end of the list, which is the back. Without this starting point
    // the move to the front would show nothing.
    ASSERT_EQ(root.children.back(), dragged);

    MoveMouse(110, 120);
    dragged->StartDrag();
    EXPECT_TRUE(dragged->dragging);
    // The offset is the component's position minus the mouse's: 100 - 110 = -10 and 100 - 120 =
    // -20. It stays the same during the drag, so the component keeps its place under the pointer.
    EXPECT_EQ(dragged->dragOffsetX, -10);
    EXPECT_EQ(dragged->dragOffsetY, -20);
    EXPECT_EQ(root.children.front(), dragged) << "brought to the front";
    EXPECT_EQ(root.children.back(), back);

    EXPECT_TRUE(dragged->MouseMove(300, 300, false));
    // The new position is the mouse plus the stored offset: 300 - 10 = 290 and 300 - 20 = 280.
    EXPECT_EQ(dragged->pixelX, 290);
    EXPECT_EQ(dragged->pixelY, 280);
    // Releasing the left button ends the drag, although this one was started by a direct call and
    // not by a press.
    dragged->MouseReleaseL(300, 300, false);
    EXPECT_FALSE(dragged->dragging);

    // An immovable one does not start.
    back->movable = false;
    back->StartDrag();
    EXPECT_FALSE(back->dragging);
}
