/*
 * Finds a layout's buttons by name, gives them the standard controllers and connects their
 * handlers. The two button binders hand their callback to AttachOrFree, which attaches or frees
 * it, so a caller gives it up by making the call. The spin pair takes another path: both buttons
 * are found first, then GuiAttachSpinButtons makes its own callbacks once all pointers are known
 * to be there. Nothing is kept here between calls; results live in the button, the spin control
 * and the caller's pointer.
 */
#include "game/screens/GuiBindButtons.h"

#include "base/gui/components/Container.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "game/screens/GuiBindHandler.h"
#include "game/screens/SpinControl.h"

namespace
{
gui::Button* FindButton(gui::Container* container, const std::wstring& name, bool warn)
{
    if (!container)
    {
        return nullptr;
    }
    // The third argument asks for a placeholder when the name is missing; the cast still gives
    // null for anything that is no Button.
    return dynamic_cast<gui::Button*>(container->FindChild(name, gui::GuiTypeButton, true, warn));
}

// Through the virtual operations, so a variant's own StartIncrease runs.
template <void (gui::SpinControl::*Method)()>
void Attach(gui::Component* button, gui::SpinControl* spin, gui::GuiEventId eventId)
{
    button->AddEventHandler(eventId, NewCallback<MethodCallback<gui::SpinControl, void>>(spin, Method));
}
} // namespace

bool GuiBindButton(gui::Container* container, const std::wstring& name, gui::Button*& button, Callback<void>* callback,
                   gui::GuiEventId eventId, bool warn)
{
    // Assigned before anything else, so after a failure the caller's pointer is null and not a
    // leftover.
    button = FindButton(container, name, warn);
    gui::AddStandardButtonControllers(button);
    return AttachOrFree(button, callback,
                        [eventId](gui::Button* bound, Callback<void>* handler)
                        { bound->AddEventHandler(eventId, handler); });
}

bool GuiBindButtonWithSender(gui::Container* container, const std::wstring& name, gui::Button*& button,
                             Callback1Param<void, gui::Component*>* callback)
{
    button = FindButton(container, name, true);
    gui::AddStandardButtonControllers(button);
    return AttachOrFree(button, callback,
                        [](gui::Button* bound, Callback1Param<void, gui::Component*>* handler)
                        { bound->AddEventHandlerWithSender(gui::GuiEventClicked, handler); });
}

bool GuiAttachButtonLabel(gui::Container* container, gui::Button* button)
{
    if (!container || !button)
    {
        return false;
    }
    auto* label = dynamic_cast<gui::Text*>(container->FindChild(button->name, gui::GuiTypeText, false, false));
    if (!label)
    {
        return false;
    }
    button->SetTextComponent(label);
    return true;
}

bool GuiBindSpinButtons(gui::SpinControl* spin, gui::Container* container, const std::wstring& increaseName,
                        const std::wstring& decreaseName)
{
    gui::Button* increase = FindButton(container, increaseName, true);
    gui::Button* decrease = FindButton(container, decreaseName, true);
    gui::AddStandardButtonControllers(increase);
    gui::AddStandardButtonControllers(decrease);
    return GuiAttachSpinButtons(spin, increase, decrease);
}

bool GuiAttachSpinButtons(gui::SpinControl* spin, gui::Component* increase, gui::Component* decrease)
{
    // All three are tested before the first handler is attached, so a null never leaves one
    // direction wired alone.
    if (!spin || !increase || !decrease)
    {
        return false;
    }
    Attach<&gui::SpinControl::StartIncrease>(increase, spin, gui::GuiEventMousePressL);
    Attach<&gui::SpinControl::StopIncrease>(increase, spin, gui::GuiEventMouseReleaseL);
    // A release outside the button may not reach it, so leaving has to stop the spin too.
    // StopIncrease can therefore run without a start before it, when the mouse merely crosses the
    // button.
    Attach<&gui::SpinControl::StopIncrease>(increase, spin, gui::GuiEventMouseLeave);
    Attach<&gui::SpinControl::StartDecrease>(decrease, spin, gui::GuiEventMousePressL);
    Attach<&gui::SpinControl::StopDecrease>(decrease, spin, gui::GuiEventMouseReleaseL);
    Attach<&gui::SpinControl::StopDecrease>(decrease, spin, gui::GuiEventMouseLeave);
    spin->SetButtons(increase, decrease);
    return true;
}
