// The manager's input listeners: what each mouse and key event does on its way through the
// foreground list and the children, the mouse-button state and the cursor.
#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/components/ToolTip.h"
#include "base/gui/core/GuiCursors.h"
#include "base/gui/widgets/Console.h"
#include "base/utils/Singleton.h"

#include <memory>

namespace gui
{
namespace manager_input
{
void SetCursorForced(int cursor)
{
    SetCursorShape(cursor, true);
}

using Listener = bool (Manager::*)(const EventData&);

// One row serves both registration and removal. RemoveListeners passes only type and name, so the
// modifier forms of a key listener carry the same pair as the plain form.
struct ListenerEntry
{
    const char* name;
    std::int32_t type;
    std::int32_t key;
    std::int32_t modifier;
    std::uint16_t interval;
    std::uint16_t priority;
    Listener method;
};

// In registration order. The shift (16) and control (17) forms let key presses and releases
// reach the GUI while those keys are held.
const ListenerEntry kListeners[] = {
    {"Manager::UpdateGui", evtTimer, 0, 0, 1, 3, &Manager::UpdateGui},
    {"Manager::MouseMove", evtMouseMove, 0, 0, 0, 3, &Manager::MouseMove},
    {"Manager::MouseDoubleClickL", evtDoubleClick, kKeyMouseLeft, 0, 0, 3, &Manager::MouseDoubleClickL},
    {"Manager::MouseDoubleClickM", evtDoubleClick, kKeyMouseMiddle, 0, 0, 3, &Manager::MouseDoubleClickM},
    {"Manager::MouseDoubleClickR", evtDoubleClick, kKeyMouseRight, 0, 0, 3, &Manager::MouseDoubleClickR},
    {"Manager::MouseWheel", evtMouseWheel, 0, 0, 0, 3, &Manager::MouseWheel},
    {"Manager::MouseReleaseL", evtKeyRelease, kKeyMouseLeft, 0, 0, 0, &Manager::MouseReleaseL},
    {"Manager::KeyPressChar", evtChar, 0, 0, 0, 3, &Manager::KeyPressChar},
    {"Manager::KeyPress", evtKeyPress, 0, 0, 0, 3, &Manager::KeyPress},
    {"Manager::KeyRepeat", evtKeyRepeat, 0, 0, 0, 3, &Manager::KeyRepeat},
    {"Manager::KeyRelease", evtKeyRelease, 0, 0, 0, 3, &Manager::KeyRelease},
    {"Manager::KeyPress", evtKeyPress, 0, 16, 0, 3, &Manager::KeyPress},
    {"Manager::KeyRelease", evtKeyRelease, 0, 16, 0, 3, &Manager::KeyRelease},
    {"Manager::KeyPress", evtKeyPress, 0, 17, 0, 3, &Manager::KeyPress},
};

// Handlers read the pointer position from the event system at the time they run, not from the
// event they are given.
std::int32_t MouseX()
{
    return EVENTSYSTEM()->GetMouseX();
}

std::int32_t MouseY()
{
    return EVENTSYSTEM()->GetMouseY();
}
} // namespace manager_input

void Manager::RegisterListeners()
{
    // Clears the earlier registration first, so a second Initialize does not have the same event
    // delivered twice.
    RemoveListeners();
    EventSystem* events = EVENTSYSTEM();
    for (const manager_input::ListenerEntry& entry : manager_input::kListeners)
    {
        // Each callback is bound to this manager, so it must be removed before the manager dies.
        events->AddListener(entry.name,
                            NewCallback<MethodCallback1Param<Manager, bool, const EventData&>>(this, entry.method),
                            entry.type, entry.key, entry.modifier, entry.interval, entry.priority);
    }
}

void Manager::RemoveListeners()
{
    // The event system may be gone already at shutdown.
    EventSystem* events = SingletonInstance<EventSystem>::pointer;
    if (!events)
    {
        return;
    }
    for (const manager_input::ListenerEntry& entry : manager_input::kListeners)
    {
        // Runs once per table row, so a name registered in three forms, such as the key press, is
        // also removed three times.
        events->RemoveListener(entry.type, entry.name);
    }
}

// Offers an event to the children with the taken flag as it stands. The walk does not stop when a
// child takes the event: later children still hear of it, now with handled true, and can react
// without claiming it.
template <class Offer> bool Manager::OfferToChildren(bool handled, Offer&& offer)
{
    // Foreground entries that are also children are not served twice.
    SetForegroundVisible(false);
    LifeGuard self(lifeMark);
    ForEachChild(
        [&](Component* child)
        {
            if (offer(child, handled))
            {
                handled = true;
            }
        });
    // If a child's handler destroyed the manager, foregroundList is gone and must not be touched.
    // The local result can still be returned.
    if (!self.Destroyed())
    {
        SetForegroundVisible(true);
    }
    return handled;
}

// Serves the foreground containers front to back and then the children. What a foreground entry
// answers is ignored, because its mere presence counts as taking the event. With entries A and B
// and an untaken event, A sees false, B and the children see true, and the result is true. With no
// foreground the children see the flag as given.
template <class Offer> bool Manager::OfferToAll(bool handled, Offer&& offer)
{
    // Only the front-most foreground entry can see the event untaken.
    const std::size_t count = foregroundList.size();
    if (count > 0)
    {
        // Handlers may open, close or delete containers, so the walk runs over a copy of the list.
        // Each entry has a guard that tells whether its container has died since, and containers
        // opened during the walk do not get this event.
        std::unique_ptr<ChildWalkEntry[]> walk(new ChildWalkEntry[count]);
        for (std::size_t i = 0; i < count; ++i)
        {
            walk[i].child = foregroundList[i];
            if (walk[i].child)
            {
                walk[i].guard.Watch(walk[i].child->lifeMark);
            }
        }
        for (std::size_t i = 0; i < count; ++i)
        {
            if (walk[i].child && !walk[i].guard.Destroyed())
            {
                offer(walk[i].child, handled);
            }
            handled = true;
        }
    }
    return OfferToChildren(handled, offer);
}

// Key presses walk the live list instead of a copy, so a container closed by the key is no longer
// served. If A in A, B, C removes itself, the size drops from 3 to 2, the position stays 0 and B
// is served next, with the key already marked as taken.
bool Manager::OfferKeyPressToForeground(std::uint16_t key, bool handled)
{
    std::size_t remembered = foregroundList.size();
    std::size_t position = 0;
    while (position < foregroundList.size())
    {
        if (Container* container = foregroundList[position])
        {
            container->KeyPress(key, handled);
        }
        handled = true;
        if (foregroundList.size() != remembered)
        {
            // The entry that moved up into the noted place is served next.
            remembered = foregroundList.size();
        }
        else
        {
            ++position;
        }
    }
    return handled;
}

// A focus change left in pendingFocus takes effect only after the key has gone round, so the
// component about to gain the focus does not also act as focused for that same key. With nothing
// pending the focus stays as it is.
void Manager::ApplyPendingFocus()
{
    if (pendingFocus)
    {
        focused = pendingFocus;
        pendingFocus = nullptr;
    }
}

bool Manager::MouseMove(const EventData&)
{
    if (!guiEnabled)
    {
        return false;
    }
    // mouseOverGui still holds the result of the previous move here. Setting the cursor before the
    // walk lets a receiver that picks its own shape have the last word.
    if (mouseOverGui)
    {
        manager_input::SetCursorForced(kCursorNormal);
        m_guiCursorSet = true;
    }
    else if (m_guiCursorSet)
    {
        // Runs once after the mouse has left the GUI. Clearing the flag means later moves leave
        // the cursor alone, so a shape set elsewhere can stay.
        m_guiCursorSet = false;
        manager_input::SetCursorForced(kCursorNormal);
    }
    const std::int32_t x = manager_input::MouseX();
    const std::int32_t y = manager_input::MouseY();
    ToolTip* toolTip = TOOLTIP();
    toolTip->BeginMove(x, y);
    Console* console = ExistingConsole();
    mouseOverGui = false;
    LifeGuard self(lifeMark);
    // The console hears of the move before the foreground and the children, and if it takes the
    // move they see it as taken.
    const bool overConsole = console && console->MouseMove(x, y, false);
    const bool handled =
        OfferToAll(overConsole, [x, y](Component* receiver, bool taken) { return receiver->MouseMove(x, y, taken); });
    if (self.Destroyed())
    {
        return false;
    }
    // Closes what BeginMove opened above, once the receivers have had their chance to react to the
    // move.
    toolTip->UpdateState();
    mouseOverGui = handled;
    DispatchEvents();
    // Hovering alone does not claim the move. It is reported as taken only while a left press that
    // the GUI took is still held, as in a drag.
    return leftPressTaken;
}

// The three double-click handlers differ only in the receiver method they call. Unlike presses,
// double clicks are not offered to the console.
bool Manager::MouseDoubleClickL(const EventData&)
{
    if (!guiEnabled)
    {
        return false;
    }
    const std::int32_t x = manager_input::MouseX();
    const std::int32_t y = manager_input::MouseY();
    const bool handled =
        OfferToAll(false, [x, y](Component* receiver, bool taken) { return receiver->MouseDoubleClickL(x, y, taken); });
    DispatchEvents();
    return handled;
}

bool Manager::MouseDoubleClickM(const EventData&)
{
    if (!guiEnabled)
    {
        return false;
    }
    const std::int32_t x = manager_input::MouseX();
    const std::int32_t y = manager_input::MouseY();
    const bool handled =
        OfferToAll(false, [x, y](Component* receiver, bool taken) { return receiver->MouseDoubleClickM(x, y, taken); });
    DispatchEvents();
    return handled;
}

bool Manager::MouseDoubleClickR(const EventData&)
{
    if (!guiEnabled)
    {
        return false;
    }
    const std::int32_t x = manager_input::MouseX();
    const std::int32_t y = manager_input::MouseY();
    const bool handled =
        OfferToAll(false, [x, y](Component* receiver, bool taken) { return receiver->MouseDoubleClickR(x, y, taken); });
    DispatchEvents();
    return handled;
}

bool Manager::MouseWheel(const EventData& event)
{
    if (!guiEnabled)
    {
        return false;
    }
    const std::int32_t step = event.value;
    LifeGuard self(lifeMark);
    bool handled =
        OfferToAll(false, [step](Component* receiver, bool taken) { return receiver->MouseWheel(step, taken); });
    if (self.Destroyed())
    {
        return handled;
    }
    // The console comes last for the wheel, so it learns whether something else has already used
    // the step.
    if (Console* console = ExistingConsole(); console && console->MouseWheel(step, handled))
    {
        handled = true;
    }
    DispatchEvents();
    // The wheel never reaches the game while the mouse is over the GUI.
    return handled || leftPressTaken || mouseOverGui;
}

// Reached in two ways: directly from KeyRelease when the GUI took the press, and through its own
// listener entry of priority 0 otherwise. The answer tells who got the press, not whether a
// receiver took the release, so press and release are claimed alike.
bool Manager::MouseReleaseL(const EventData& event)
{
    if (!guiEnabled)
    {
        return false;
    }
    // Saved before the member is cleared, since the answer needs the old value while the walk and
    // the MouseMove below must already see the button as up.
    const bool taken = leftPressTaken;
    leftButtonDown = false;
    leftPressTaken = false;
    const std::int32_t x = manager_input::MouseX();
    const std::int32_t y = manager_input::MouseY();
    LifeGuard self(lifeMark);
    Console* console = ExistingConsole();
    const bool releasedOnConsole = console && console->MouseReleaseL(x, y, false);
    OfferToAll(releasedOnConsole,
               [x, y](Component* receiver, bool handled) { return receiver->MouseReleaseL(x, y, handled); });
    if (self.Destroyed())
    {
        return taken;
    }
    // Hover states, cursor and tool tip follow the release.
    MouseMove(event);
    // MouseMove has dispatched already; this second pass delivers what its handlers queued.
    DispatchEvents();
    return taken;
}

bool Manager::KeyPressChar(const EventData& event)
{
    if (!guiEnabled)
    {
        return false;
    }
    // A character event that carries the left mouse button is claimed without being offered to
    // anyone.
    if (event.key == kKeyMouseLeft)
    {
        return true;
    }
    // Keeps the low 16 bits of the value, so 0x10041 would be passed on as 0x0041.
    const auto character = static_cast<std::uint16_t>(event.value & 0xFFFF);
    const bool handled = OfferToAll(false, [character](Component* receiver, bool taken)
                                    { return receiver->KeyPressChar(character, taken); });
    ApplyPendingFocus();
    DispatchEvents();
    return handled;
}

// Mouse buttons arrive as key events and are split off first, so components get them through the
// mouse methods with a position and not through KeyPress.
bool Manager::KeyPress(const EventData& event)
{
    if (!guiEnabled)
    {
        return false;
    }
    switch (event.key)
    {
    case kKeyMouseLeft:
        return MousePressL();
    case kKeyMouseMiddle:
        return MousePressM();
    case kKeyMouseRight:
        return MousePressR();
    default:
        break;
    }
    const auto key = static_cast<std::uint16_t>(event.key & 0xFFFF);
    // Goes through its own walk instead of OfferToAll, because a key press often closes the
    // container that receives it. The children follow with the flag that walk leaves, which is
    // true as soon as one foreground entry was there.
    bool handled = OfferKeyPressToForeground(key, false);
    handled =
        OfferToChildren(handled, [key](Component* receiver, bool taken) { return receiver->KeyPress(key, taken); });
    ApplyPendingFocus();
    DispatchEvents();
    return handled;
}

bool Manager::KeyRepeat(const EventData& event)
{
    if (!guiEnabled)
    {
        return false;
    }
    switch (event.key)
    {
    case kKeyMouseLeft:
        // Holding the left button is not passed to the receivers. The answer just keeps the repeat
        // with whichever side got the press.
        return leftPressTaken;
    case kKeyMouseMiddle:
        return MouseRepeatM();
    case kKeyMouseRight:
        return MouseRepeatR();
    default:
        break;
    }
    const auto key = static_cast<std::uint16_t>(event.key & 0xFFFF);
    const bool handled =
        OfferToAll(false, [key](Component* receiver, bool taken) { return receiver->KeyRepeat(key, taken); });
    DispatchEvents();
    return handled;
}

bool Manager::KeyRelease(const EventData& event)
{
    if (!guiEnabled)
    {
        return false;
    }
    switch (event.key)
    {
    case kKeyMouseLeft:
        if (!leftPressTaken)
        {
            // On to the game, and at last to "Manager::MouseReleaseL".
            return false;
        }
        // The result can be dropped: leftPressTaken is true on this path, so MouseReleaseL would
        // answer true as well.
        MouseReleaseL(event);
        return true;
    case kKeyMouseMiddle:
        return MouseReleaseM();
    case kKeyMouseRight:
        return MouseReleaseR();
    default:
        break;
    }
    const auto key = static_cast<std::uint16_t>(event.key & 0xFFFF);
    const bool handled =
        OfferToAll(false, [key](Component* receiver, bool taken) { return receiver->KeyRelease(key, taken); });
    ApplyPendingFocus();
    // A focus target kept in nextFocus does not outlive the release of a key; releases of mouse
    // buttons return earlier and leave it alone.
    nextFocus = nullptr;
    DispatchEvents();
    return handled;
}

// Starts a left press. The result kept in leftPressTaken decides what MouseMove, KeyRepeat and
// KeyRelease answer until the button comes up, so a drag begun on the GUI stays with it even when
// the mouse leaves it.
bool Manager::MousePressL()
{
    leftButtonDown = true;
    leftPressTaken = false;
    const std::int32_t x = manager_input::MouseX();
    const std::int32_t y = manager_input::MouseY();
    LifeGuard self(lifeMark);
    Console* console = ExistingConsole();
    const bool pressedOnConsole = console && console->MousePressL(x, y, false);
    const bool handled = OfferToAll(pressedOnConsole, [x, y](Component* receiver, bool taken)
                                    { return receiver->MousePressL(x, y, taken); });
    // A press handler may have destroyed the manager, so neither the queue nor leftPressTaken may
    // be touched after that.
    if (self.Destroyed())
    {
        return handled;
    }
    DispatchEvents();
    // Set only after the queued events have run, so their handlers still read false.
    leftPressTaken = handled;
    return handled;
}

bool Manager::MousePressM()
{
    // The flag records the physical button, so it is set whether or not a receiver takes the
    // press.
    middleButtonDown = true;
    const std::int32_t x = manager_input::MouseX();
    const std::int32_t y = manager_input::MouseY();
    const bool handled =
        OfferToAll(false, [x, y](Component* receiver, bool taken) { return receiver->MousePressM(x, y, taken); });
    DispatchEvents();
    return handled;
}

// Unlike the left button, a held middle button is offered to the receivers at the current position
// on each repeat.
bool Manager::MouseRepeatM()
{
    const std::int32_t x = manager_input::MouseX();
    const std::int32_t y = manager_input::MouseY();
    const bool handled =
        OfferToAll(false, [x, y](Component* receiver, bool taken) { return receiver->MouseRepeatM(x, y, taken); });
    DispatchEvents();
    return handled;
}

bool Manager::MouseReleaseM()
{
    middleButtonDown = false;
    const std::int32_t x = manager_input::MouseX();
    const std::int32_t y = manager_input::MouseY();
    // The receivers' answer is dropped and false is returned, so the release also travels on past
    // the GUI when the GUI took the press. Other listeners therefore do not miss that the button
    // came up.
    OfferToAll(false, [x, y](Component* receiver, bool taken) { return receiver->MouseReleaseM(x, y, taken); });
    DispatchEvents();
    return false;
}

// The right button follows the middle one: the press and its repeats answer whether they were
// taken.
bool Manager::MousePressR()
{
    rightButtonDown = true;
    const std::int32_t x = manager_input::MouseX();
    const std::int32_t y = manager_input::MouseY();
    const bool handled =
        OfferToAll(false, [x, y](Component* receiver, bool taken) { return receiver->MousePressR(x, y, taken); });
    DispatchEvents();
    return handled;
}

bool Manager::MouseRepeatR()
{
    const std::int32_t x = manager_input::MouseX();
    const std::int32_t y = manager_input::MouseY();
    const bool handled =
        OfferToAll(false, [x, y](Component* receiver, bool taken) { return receiver->MouseRepeatR(x, y, taken); });
    DispatchEvents();
    return handled;
}

bool Manager::MouseReleaseR()
{
    rightButtonDown = false;
    const std::int32_t x = manager_input::MouseX();
    const std::int32_t y = manager_input::MouseY();
    // As with the middle button, the release is offered to the GUI but not claimed.
    OfferToAll(false, [x, y](Component* receiver, bool taken) { return receiver->MouseReleaseR(x, y, taken); });
    DispatchEvents();
    return false;
}
} // namespace gui
