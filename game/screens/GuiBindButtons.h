#pragma once
// Wiring the buttons of a loaded layout: found by name (a missing one becomes an empty button,
// logged when asked to warn), given the house style's button controllers and a click handler.
#include "base/gui/core/GuiIds.h"
#include "base/utils/Callback.h"

#include <cstddef>
#include <string>

namespace gui
{
class Button;
class Component;
class Container;
class SpinControl;
} // namespace gui

// False (and `button` null) only without a container or when no button results. A null
// callback attaches nothing.
bool GuiBindButton(gui::Container* container, const std::wstring& name, gui::Button*& button, Callback<void>* callback,
                   gui::GuiEventId eventId, bool warn);
// Warns, and the callback on GuiEventClicked receives the clicked button.
bool GuiBindButtonWithSender(gui::Container* container, const std::wstring& name, gui::Button*& button,
                             Callback1Param<void, gui::Component*>* callback);

// The layout's Text of the button's name becomes the button's label (the loader gives a button
// its language text only as a caption, which nothing draws). False, the button left blank, when
// the layout has no such Text.
bool GuiAttachButtonLabel(gui::Container* container, gui::Button* button);

// The spin control's two buttons: a left press starts its direction, a release or the mouse
// leaving stops it. The buttons are found like GuiBindButton's (warned).
bool GuiBindSpinButtons(gui::SpinControl* spin, gui::Container* container, const std::wstring& increaseName,
                        const std::wstring& decreaseName);
// False when any of the three is null.
bool GuiAttachSpinButtons(gui::SpinControl* spin, gui::Component* increase, gui::Component* decrease);

// One row of a screen's button table: the layout's button of that name, the screen's member that
// keeps it, and the screen's method a click calls.
template <class Screen> struct GuiScreenButton
{
    const wchar_t* name;
    gui::Button** button;
    void (Screen::*handler)();
};

// Binds a table of buttons the layout must hold: a missing one fails the table at once, without
// the empty placeholder or the warning GuiBindButton would give it.
template <class Screen, std::size_t N>
bool GuiBindScreenButtons(Screen* screen, const GuiScreenButton<Screen> (&buttons)[N])
{
    for (const auto& entry : buttons)
    {
        if (!screen->FindChild(entry.name, gui::GuiTypeButton, false, false) ||
            !GuiBindButton(screen, entry.name, *entry.button,
                           NewCallback<MethodCallback<Screen, void>>(screen, entry.handler), gui::GuiEventClicked,
                           false))
        {
            return false;
        }
    }
    return true;
}
