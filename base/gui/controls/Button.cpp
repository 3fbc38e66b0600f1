/*
 * Maps mouse, keyboard and flag changes onto one state number and queues click events. Mouse and
 * press handlers go through SetState, which settles the enabled flag before it stores the state.
 * Showing or enabling the button replays the mouse position, so the handlers can run again from
 * inside those setters and change the state. The flag pressedLeft ties PressedL to ReleasedL: a
 * mouse click is queued only when both happen with the button enabled at release and the mouse
 * over it.
 */
#include "base/gui/controls/Button.h"

#include "base/Application/EventSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/core/StdValues.h"

namespace gui
{
Button::Button() : Button(nullptr) {}

Button::Button(Container* parentContainer, GuiTypeId type) : ButtonBase(parentContainer, 4, type)
{
    AddEventHandlerWithSender(GuiEventClicked, NewCallback<MethodCallback1Param<Manager, void, Component*>>(
                                                   GUIMANAGER(), &Manager::OnButtonClicked));
}

void Button::RetestMouse()
{
    // Becoming visible or enabled involves no mouse movement, so the last known position is
    // replayed to find out whether the mouse is already over the button.
    const EventSystem* events = EVENTSYSTEM();
    MouseMove(events->GetMouseX(), events->GetMouseY(), false);
}

void Button::SetVisible(bool flag)
{
    if (flag == visible)
    {
        return;
    }
    ButtonBase::SetVisible(flag);
    if (flag && enabled)
    {
        RetestMouse();
    }
}

void Button::SetEnabled(bool flag)
{
    if (flag == enabled)
    {
        return;
    }
    ButtonBase::SetEnabled(flag);
    if (flag)
    {
        // The normal state has to be stored before the retest, which may turn it into mouse over;
        // the other order would lose the hover.
        state = kStateNormal;
        if (visible)
        {
            RetestMouse();
        }
    }
    else
    {
        state = kStateDisabled;
    }
}

void Button::SetHoverTextColor(const GuiColor& color)
{
    // Nothing is remembered when the state has no item, so the caption must be set before its
    // colour.
    if (Component* item = GetItem(kStateOver))
    {
        item->ownColor = ClampedColor(color);
        item->UpdateInheritedColor();
    }
}

void Button::SetPressedTextColor(const GuiColor& color)
{
    if (Component* item = GetItem(kStatePressed))
    {
        item->ownColor = ClampedColor(color);
        item->UpdateInheritedColor();
    }
}

void Button::MouseEnter()
{
    ButtonBase::MouseEnter();
    // With the left button still held from a press, coming back shows pressed instead of mouse
    // over.
    SetState(enabled ? (pressedLeft ? kStatePressed : kStateOver) : kStateDisabled);
}

void Button::MouseLeave()
{
    ButtonBase::MouseLeave();
    SetState(enabled ? kStateNormal : kStateDisabled);
}

void Button::PressedL()
{
    pressedLeft = true;
    PostEvent(GuiEventMousePressL);
    if (enabled)
    {
        SetGuiCursor(pressCursor);
        SetState(kStatePressed);
    }
    else
    {
        SetState(kStateDisabled);
    }
}

void Button::ReleasedL()
{
    if (!enabled)
    {
        SetState(kStateDisabled);
    }
    else if (mouseOver)
    {
        SetGuiCursor(hoverCursor);
        SetState(kStateOver);
        // The flag is read here and cleared below, so a release without a preceding press queues
        // no click, and the click is queued ahead of the release event.
        if (pressedLeft)
        {
            PostEvent(GuiEventClicked);
        }
    }
    pressedLeft = false;
    PostEvent(GuiEventMouseReleaseL);
}

bool Button::KeyReleaseNavigate(std::uint16_t key)
{
    if (!enabled)
    {
        return ButtonBase::KeyReleaseNavigate(key);
    }
    const Manager* manager = GUIMANAGER();
    // Counts as focus when the button has it, is about to get it, or is navigable.
    const bool focus = manager->focused == this || manager->nextFocus == this || navigable;
    if (focus && IsShortcutKey(key))
    {
        PostEvent(GuiEventClicked);
        return true;
    }
    const auto listed = [key](const std::vector<std::uint16_t>& keys)
    { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    // A shortcut key without focus and the four direction key lists belong to navigation. Any
    // other key reaching this point clicks without focus: Return (13) as a shortcut stops here, a
    // plain hot key goes on.
    if (IsShortcutKey(key) || listed(leftKeys) || listed(rightKeys) || listed(upKeys) || listed(downKeys))
    {
        return ButtonBase::KeyReleaseNavigate(key);
    }
    PostEvent(GuiEventClicked);
    return true;
}

void Button::SetState(std::int32_t newState)
{
    // SetEnabled writes the state itself (0, 1 after a retest, or 3), so the requested state is
    // stored afterwards and wins.
    SetEnabled(newState != kStateDisabled);
    state = newState;
}

void Button::SetTextComponent(Component* component)
{
    if (!component)
    {
        return;
    }
    AddChild(component, true, true);
    auto* text = dynamic_cast<Text*>(component);
    if (text && ((text->alignment & kAlignCenter) == 0 || (text->alignment & kAlignMiddle) == 0))
    {
        // The render thread is waited for before the alignment it may be using changes.
        WaitForGuiRenderThread();
        text->alignment |= kAlignCenter | kAlignMiddle;
        text->UpdateLayout();
    }
    std::fill(items.begin(), items.end(), component);
    if (text && !caption.empty())
    {
        text->SetText(caption, true);
    }
}

Button* Button::Clone() const
{
    auto* copy = new Button();
    copy->name = name;
    copy->layoutName = layoutName;
    // Only a state-0 picture that is a Picture is copied, and likewise below only a state-0 item
    // that is a Text; other component types are left out.
    if (const auto* picture = dynamic_cast<const Picture*>(GetPicture(0)))
    {
        Picture* pictureCopy = ClonePicture(*picture);
        copy->SetPicture(pictureCopy);
        pictureCopy->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
    }
    copy->SetRectFrom(this, true);
    AddStandardButtonControllers(copy);
    if (const auto* captionText = dynamic_cast<const Text*>(GetItem(0)))
    {
        copy->SetTextComponent(captionText->Clone());
    }
    copy->SetToolTip(toolTip);
    copy->SetAlphaSensitive(alphaSensitive);
    return copy;
}
} // namespace gui
