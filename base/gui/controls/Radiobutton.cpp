/*
 * Keeps at most the clicked button checked within a group, a shared list of plain pointers to its
 * members. Each member holds a shared reference to the list, and the list refers back without
 * owning, so a member has to leave it before it is destroyed. A click runs from PressedL through
 * ReleasedL to SetChecked, which updates the button, then unchecks the others, before the toggle
 * event is posted. The free functions at the end work on the list directly and write the members'
 * states without events.
 */
#include "base/gui/controls/Radiobutton.h"

#include "base/gui/components/Manager.h"
#include "base/gui/components/ToolTip.h"

#include <algorithm>

namespace gui
{
namespace radiobutton
{
void Leave(RadiobuttonGroup* group, const Radiobutton* member)
{
    if (!group)
    {
        return;
    }
    // A button that is not in the list is no error, so leaving twice does no harm.
    const auto found = std::find(group->begin(), group->end(), member);
    if (found != group->end())
    {
        group->erase(found);
    }
}
} // namespace radiobutton

Radiobutton::Radiobutton() : Radiobutton(nullptr, nullptr, false) {}

Radiobutton::Radiobutton(Container* parentContainer, std::shared_ptr<RadiobuttonGroup> radioGroup,
                         bool allowUncheckFlag)
    : ButtonBase(parentContainer, 4, GuiTypeRadiobutton), group(std::move(radioGroup)), allowUncheck(allowUncheckFlag)
{
    state = kStateUnchecked;
    if (group)
    {
        // A new member starts unchecked, so joining cannot add a second checked button.
        group->push_back(this);
    }
    AddEventHandlerWithSender(GuiEventRadiobuttonToggled, NewCallback<MethodCallback1Param<Manager, void, Component*>>(
                                                              GUIMANAGER(), &Manager::OnButtonClicked));
}

Radiobutton::~Radiobutton()
{
    // Without this the list would keep a pointer to a destroyed button, which the next uncheck
    // would write through.
    radiobutton::Leave(group.get(), this);
}

void Radiobutton::ShowToolTip(std::int32_t x, std::int32_t y)
{
    if (ValidState())
    {
        // SetChecked and the group functions change the state without touching the tip, so the
        // text is fetched again just before it is shown.
        toolTip = stateToolTips[static_cast<std::size_t>(state)];
    }
    // A tip given with SetToolTip (a layout row's hint) leaves the flag set while the state texts
    // stay empty: that would show an empty box.
    if (hasToolTip && !toolTip.empty())
    {
        TOOLTIP()->Show(this, toolTip, x, y);
    }
}

void Radiobutton::SetEnabled(bool flag)
{
    // The value is read before the base class runs and the state is then rebuilt from it, so
    // switching the flag keeps the button checked or unchecked.
    const bool checked = IsChecked();
    ButtonBase::SetEnabled(flag);
    if (flag)
    {
        state = checked ? kStateChecked : kStateUnchecked;
    }
    else
    {
        state = checked ? kStateDisabledChecked : kStateDisabledUnchecked;
    }
}

void Radiobutton::PressedL()
{
    pressedLeft = true;
    PostEvent(GuiEventMousePressL);
    if (IsDisabled())
    {
        // Disabling it again puts the state back to the disabled form of its present value.
        SetEnabled(false);
    }
    else
    {
        SetGuiCursor(pressCursor);
    }
}

void Radiobutton::ReleasedL()
{
    if (!IsDisabled() && mouseOver)
    {
        SetGuiCursor(hoverCursor);
        const bool checked = IsChecked();
        // A checked button reacts only if unchecking is allowed; otherwise a second click changes
        // nothing and posts no toggle event.
        if (pressedLeft && (allowUncheck || !checked))
        {
            SetChecked(!checked);
            PostEvent(GuiEventRadiobuttonToggled);
        }
    }
    pressedLeft = false;
    PostEvent(GuiEventMouseReleaseL);
}

void Radiobutton::SetStateToolTip(const std::wstring& text, std::int32_t stateIndex)
{
    // The value kAllStates is both the upper limit and the marker for filling every entry; smaller
    // indexes address a single state.
    if (stateIndex < 0 || stateIndex > kAllStates)
    {
        return;
    }
    if (stateIndex == kAllStates)
    {
        stateToolTips.fill(text);
    }
    else
    {
        stateToolTips[static_cast<std::size_t>(stateIndex)] = text;
    }
    if (ValidState())
    {
        toolTip = stateToolTips[static_cast<std::size_t>(state)];
        hasToolTip = !toolTip.empty();
    }
}

void Radiobutton::SetChecked(bool flag)
{
    if (IsDisabled())
    {
        // A disabled button can still change its value, but stays in the disabled pair of states.
        state = flag ? kStateDisabledChecked : kStateDisabledUnchecked;
    }
    else
    {
        state = flag ? kStateChecked : kStateUnchecked;
    }
    // Unchecking leaves the others alone, so a group may end up with none checked.
    if (flag && group)
    {
        RadiobuttonGroupUncheckOthers(group.get(), this);
    }
}

void Radiobutton::SetGroup(std::shared_ptr<RadiobuttonGroup> radioGroup, bool updateMembership)
{
    // Leaving the old group as well keeps it from holding a radio button that may be deleted
    // while only the new group knows it.
    if (updateMembership && radioGroup != group)
    {
        radiobutton::Leave(group.get(), this);
        if (radioGroup)
        {
            radioGroup->push_back(this);
        }
    }
    group = std::move(radioGroup);
}

void RadiobuttonGroupUncheckOthers(RadiobuttonGroup* group, const Radiobutton* except)
{
    if (!group)
    {
        return;
    }
    for (Radiobutton* member : *group)
    {
        if (member != except)
        {
            member->state = member->IsDisabled() ? Radiobutton::kStateDisabledUnchecked : Radiobutton::kStateUnchecked;
        }
    }
}

void RadiobuttonGroupUncheckAll(RadiobuttonGroup* group)
{
    // No member equals null, so nobody is spared.
    RadiobuttonGroupUncheckOthers(group, nullptr);
}

void RadiobuttonGroupRemove(RadiobuttonGroup* group, Radiobutton* radiobutton, bool clear)
{
    // The list is left first, because the reset below may drop the last reference and destroy it.
    radiobutton::Leave(group, radiobutton);
    if (clear && radiobutton)
    {
        radiobutton->group.reset();
    }
}

void RadiobuttonGroupRelease(RadiobuttonGroup* group)
{
    if (!group)
    {
        return;
    }
    // The members may hold the last references: the list stays alive until the loop is done.
    std::shared_ptr<RadiobuttonGroup> keep;
    const RadiobuttonGroup members = *group;
    for (Radiobutton* member : members)
    {
        // A member may be listed here yet refer to another group, as SetGroup allows without a
        // membership update; that reference is kept.
        if (member->group.get() == group)
        {
            if (!keep)
            {
                keep = member->group;
            }
            member->group.reset();
        }
    }
    group->clear();
    group->shrink_to_fit();
}
} // namespace gui
