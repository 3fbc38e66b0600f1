#pragma once
// Wiring the buttons of a loaded layout: found by name (a missing one becomes an empty button,
// logged when asked to warn), given the house style's button controllers and a click handler.
#include "base/gui/core/GuiIds.h"
#include "base/utils/Callback.h"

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
