// Component input: mouse and key operations, the hover, press, activation and drag steps, hot
// keys, keyboard navigation between neighbours, and the focus.
#include "base/gui/components/Component.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiCursors.h"

#include <algorithm>

namespace gui
{
namespace
{
constexpr std::uint16_t kArrowLeft = 37;
constexpr std::uint16_t kArrowUp = 38;
constexpr std::uint16_t kArrowRight = 39;
constexpr std::uint16_t kArrowDown = 40;
constexpr std::int32_t kEnterKey = 13;

bool ListHolds(const std::vector<std::uint16_t>& keys, std::uint16_t key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}
} // namespace

// Disabling drops the hover, press and activation states silently: no leave, release or deactivate
// event is queued. Enabling again restores none of them.
void Component::SetEnabled(bool flag)
{
    enabled = flag;
    if (!flag)
    {
        mouseOver = false;
        mouseEntering = false;
        mouseLeaving = false;
        pressedLeft = false;
        pressedRight = false;
        activating = false;
        deactivating = false;
        active = false;
    }
}

bool Component::MouseMove(std::int32_t x, std::int32_t y, bool handled)
{
    if (!visible)
    {
        return false;
    }
    if (!enabled)
    {
        // A disabled component still asks for its tool tip but answers false, so it does not take
        // the move from components behind it.
        if (HitTest(x, y))
        {
            ShowToolTip(x, y);
        }
        return false;
    }
    if (handled || (!pressedLeft && GUIMANAGER()->leftButtonDown))
    {
        // Taken in front, or a press that began elsewhere: no hover here.
        if (mouseOver)
        {
            MouseLeave();
        }
        // A press that began here keeps sending drag events even when a component in front takes
        // the move.
        if (pressedLeft)
        {
            MouseDrag();
        }
        return false;
    }
    if (dragging)
    {
        // StartDrag stored the offset as component minus mouse: pixelX 100 grabbed at mouse 130
        // gives -30, so a move to 150 puts the component at 120.
        SetPixelPos(x + dragOffsetX, y + dragOffsetY, true);
        SetCursorShape(kCursorPressing, true);
        KeepOnScreen(true);
        return true;
    }
    if (HitTest(x, y))
    {
        if (!mouseOver)
        {
            MouseEnter();
        }
        MouseOver();
        if (pressedLeft)
        {
            MouseDrag();
        }
        ShowToolTip(x, y);
        // With consumesMouse false the component hovers without taking the move, so one behind it
        // can hover too.
        return consumesMouse;
    }
    if (mouseOver)
    {
        MouseLeave();
    }
    // The press holds on to the mouse: drag events go on outside the rectangle while the button
    // stays down.
    if (pressedLeft)
    {
        MouseDrag();
        return consumesMouse;
    }
    return false;
}

bool Component::MousePressL(std::int32_t x, std::int32_t y, bool handled)
{
    if (!enabled || !visible || !acceptsClicks)
    {
        return false;
    }
    // A press taken in front counts as outside even when the point lies in the rectangle, so
    // PressedOutsideL learns of both cases.
    if (handled || !HitTest(x, y))
    {
        PressedOutsideL();
        return false;
    }
    PressedL();
    return true;
}

bool Component::MouseRepeatL(std::int32_t, std::int32_t, bool)
{
    return false;
}

// Position and handled flag are ignored so that a press ends wherever the button comes up. The
// answer stays false, leaving the release open to other components.
bool Component::MouseReleaseL(std::int32_t, std::int32_t, bool)
{
    if (!enabled || !visible || !acceptsClicks)
    {
        return false;
    }
    if (dragging)
    {
        StopDrag();
    }
    if (pressedLeft)
    {
        ReleasedL();
    }
    return false;
}

bool Component::MouseDoubleClickL(std::int32_t x, std::int32_t y, bool handled)
{
    if (!enabled || !visible || handled || !HitTest(x, y))
    {
        return false;
    }
    DoubleClickedL();
    return true;
}

bool Component::MousePressM(std::int32_t, std::int32_t, bool)
{
    return false;
}

bool Component::MouseRepeatM(std::int32_t, std::int32_t, bool)
{
    return false;
}

bool Component::MouseReleaseM(std::int32_t, std::int32_t, bool)
{
    return false;
}

bool Component::MouseDoubleClickM(std::int32_t, std::int32_t, bool)
{
    return false;
}

// Same rules as MousePressL, but with its own pressedRight flag, so both buttons can be held at
// once; MouseMove follows the left one alone.
bool Component::MousePressR(std::int32_t x, std::int32_t y, bool handled)
{
    if (!enabled || !visible || !acceptsClicks)
    {
        return false;
    }
    if (handled || !HitTest(x, y))
    {
        PressedOutsideR();
        return false;
    }
    PressedR();
    return true;
}

bool Component::MouseRepeatR(std::int32_t, std::int32_t, bool)
{
    return false;
}

bool Component::MouseReleaseR(std::int32_t, std::int32_t, bool)
{
    if (!enabled || !visible || !acceptsClicks)
    {
        return false;
    }
    if (pressedRight)
    {
        ReleasedR();
    }
    return false;
}

bool Component::MouseDoubleClickR(std::int32_t x, std::int32_t y, bool handled)
{
    if (!enabled || !visible || handled || !HitTest(x, y))
    {
        return false;
    }
    DoubleClickedR();
    return true;
}

bool Component::MouseWheel(std::int32_t, bool)
{
    return false;
}

// mouseEntering stays set until MouseEnterFinished. Clearing mouseLeaving ends a leave still in
// progress, so the two phases do not overlap.
void Component::MouseEnter()
{
    mouseOver = true;
    mouseEntering = true;
    mouseLeaving = false;
    PostEvent(GuiEventMouseEnter);
}

void Component::MouseEnterFinished()
{
    mouseEntering = false;
    PostEvent(GuiEventMouseEnterFinished);
}

void Component::MouseLeave()
{
    mouseOver = false;
    mouseEntering = false;
    mouseLeaving = true;
    PostEvent(GuiEventMouseLeave);
}

// Also clears mouseOver and mouseEntering, so calling it after the mouse has come back in would
// make the next move inside start the hover anew with a second enter event.
void Component::MouseLeaveFinished()
{
    mouseLeaving = false;
    mouseOver = false;
    mouseEntering = false;
    PostEvent(GuiEventMouseLeaveFinished);
}

void Component::MouseOver()
{
    PostEvent(GuiEventMouseOver);
}

void Component::MouseDrag()
{
    PostEvent(GuiEventMouseDrag);
}

void Component::PressedL()
{
    pressedLeft = true;
    PostEvent(GuiEventMousePressL);
}

void Component::ReleasedL()
{
    pressedLeft = false;
    PostEvent(GuiEventMouseReleaseL);
}

void Component::DoubleClickedL()
{
    PostEvent(GuiEventMouseDoubleClickL);
}

void Component::DoubleClickedR()
{
    PostEvent(GuiEventMouseDoubleClickR);
}

void Component::PressedR()
{
    pressedRight = true;
    PostEvent(GuiEventMousePressR);
}

void Component::ReleasedR()
{
    pressedRight = false;
    PostEvent(GuiEventMouseReleaseR);
}

bool Component::KeyPressChar(std::uint16_t, bool)
{
    return false;
}

bool Component::KeyPress(std::uint16_t key, bool handled)
{
    if (!enabled || !visible || handled)
    {
        return false;
    }
    // heldKeys lets a key count once until its release, however often the press arrives. The
    // answer is false even then, so other components with the same hot key can react too.
    if (IsHotKey(key) && !IsKeyHeld(key))
    {
        heldKeys.push_back(key);
        KeyPressNavigate(key);
        PostEvent(GuiEventKeyPress);
    }
    return false;
}

bool Component::KeyRepeat(std::uint16_t, bool)
{
    return false;
}

bool Component::KeyRelease(std::uint16_t key, bool handled)
{
    if (!enabled || !visible || handled || !IsHotKey(key) || !IsKeyHeld(key))
    {
        return false;
    }
    heldKeys.erase(std::remove(heldKeys.begin(), heldKeys.end(), key), heldKeys.end());
    const bool taken = KeyReleaseNavigate(key);
    PostEvent(GuiEventKeyRelease);
    return taken;
}

// A key whose list matches but whose neighbour is null falls through to the next direction, so a
// key in several lists goes to the first neighbour that is set.
Component* Component::NeighbourForKey(std::uint16_t key) const
{
    if (ListHolds(leftKeys, key) && leftNeighbour)
    {
        return leftNeighbour;
    }
    if (ListHolds(rightKeys, key) && rightNeighbour)
    {
        return rightNeighbour;
    }
    if (ListHolds(upKeys, key) && upNeighbour)
    {
        return upNeighbour;
    }
    if (ListHolds(downKeys, key) && downNeighbour)
    {
        return downNeighbour;
    }
    return nullptr;
}

bool Component::IsNavigationKey(std::uint16_t key) const
{
    return ListHolds(leftKeys, key) || ListHolds(rightKeys, key) || ListHolds(upKeys, key) || ListHolds(downKeys, key);
}

// Only the focused component moves the focus. The press merely marks the target in nextFocus,
// which HasFocus already counts as focused; the release puts it in pendingFocus.
void Component::KeyPressNavigate(std::uint16_t key)
{
    Manager* manager = GUIMANAGER();
    if ((focusEntry && !manager->focused) || manager->focused != this)
    {
        return;
    }
    if (Component* neighbour = NeighbourForKey(key))
    {
        manager->nextFocus = neighbour;
    }
}

bool Component::KeyReleaseNavigate(std::uint16_t key)
{
    Manager* manager = GUIMANAGER();
    // With nothing focused, an entry component requests the focus for itself on a navigation key,
    // whether or not that direction has a neighbour.
    if (focusEntry && !manager->focused)
    {
        if (IsNavigationKey(key))
        {
            manager->pendingFocus = this;
            return true;
        }
        return false;
    }
    if (manager->focused != this)
    {
        return false;
    }
    if (Component* neighbour = NeighbourForKey(key))
    {
        manager->pendingFocus = neighbour;
        return true;
    }
    return false;
}

// Clears the focus only when it is held here, so a late call cannot take it from another
// component.
void Component::LoseFocus()
{
    Manager* manager = GUIMANAGER();
    if (manager->focused == this)
    {
        manager->focused = nullptr;
    }
}

void Component::Activate()
{
    // An active component queues no second event. One that is still deactivating has active false,
    // so it takes the full path below and queues the event again.
    if (active)
    {
        deactivating = false;
        active = true;
        return;
    }
    PostEvent(GuiEventActivate);
    activating = true;
    deactivating = false;
    active = true;
}

void Component::ActivateFinished()
{
    activating = false;
    PostEvent(GuiEventActivateFinished);
}

void Component::Deactivate()
{
    // The guard is the running deactivation, not active, so a component that was not active still
    // queues the event and enters the phase.
    if (deactivating)
    {
        activating = false;
        active = false;
        return;
    }
    PostEvent(GuiEventDeactivate);
    activating = false;
    deactivating = true;
    active = false;
}

void Component::DeactivateFinished()
{
    deactivating = false;
    PostEvent(GuiEventDeactivateFinished);
}

void Component::StartDrag()
{
    if (!movable)
    {
        return;
    }
    dragging = true;
    const EventSystem* events = EVENTSYSTEM();
    dragOffsetX = pixelX - events->GetMouseX();
    dragOffsetY = pixelY - events->GetMouseY();
    BringToFront();
}

void Component::StopDrag()
{
    dragging = false;
}

// The link is one way; the neighbour needs its own call to lead back. The arrow goes into hotKeys
// as well because KeyPress and KeyRelease ignore keys missing there. A null neighbour still
// registers the key.
void Component::SetLeftNeighbour(Component* neighbour)
{
    leftNeighbour = neighbour;
    hotKeys.push_back(kArrowLeft);
    leftKeys.push_back(kArrowLeft);
}

void Component::SetRightNeighbour(Component* neighbour)
{
    rightNeighbour = neighbour;
    hotKeys.push_back(kArrowRight);
    rightKeys.push_back(kArrowRight);
}

void Component::SetUpNeighbour(Component* neighbour)
{
    upNeighbour = neighbour;
    hotKeys.push_back(kArrowUp);
    upKeys.push_back(kArrowUp);
}

void Component::SetDownNeighbour(Component* neighbour)
{
    downNeighbour = neighbour;
    hotKeys.push_back(kArrowDown);
    downKeys.push_back(kArrowDown);
}

bool Component::IsHotKey(std::uint16_t key) const
{
    return ListHolds(hotKeys, key);
}

bool Component::IsKeyHeld(std::uint16_t key) const
{
    return ListHolds(heldKeys, key);
}

// Takes effect at once, without the pendingFocus step of keyboard navigation and without queuing
// an event.
void Component::SetFocus()
{
    GUIMANAGER()->focused = this;
}

// Also true for the target marked in nextFocus and for a component flagged navigable, so several
// components can answer true at once.
bool Component::HasFocus() const
{
    const Manager* manager = GUIMANAGER();
    return manager->focused == this || manager->nextFocus == this || navigable;
}

bool Component::HasFocusAndEnterHeld() const
{
    return HasFocus() && EVENTSYSTEM()->IsKeyDown(kEnterKey, true);
}
} // namespace gui
