/*
 * Holds the press state of a number control: direction bits, a pending mark and a step count.
 * Start sets them, ApplyStep clears the mark, and Stop applies a step still pending before it
 * resets everything. The bound buttons may be null and are tested before use.
 */
#include "game/screens/SpinControl.h"

namespace gui
{
SpinControl::SpinControl(Container* parent, Text* valueText, Component* associated)
    : Container(parent, GuiTypeSpinControl), m_associated(associated), m_valueText(valueText)
{
}

void SpinControl::SetVisible(bool flag)
{
    visible = flag;
    if (m_increase)
    {
        m_increase->SetVisible(flag);
    }
    if (m_decrease)
    {
        m_decrease->SetVisible(flag);
    }
    // Runs after both buttons were shown, so a variant can hide or disable them again.
    if (flag)
    {
        RefreshButtons();
    }
}

void SpinControl::SetEnabled(bool flag)
{
    if (m_increase)
    {
        m_increase->SetVisible(flag);
    }
    if (m_decrease)
    {
        m_decrease->SetVisible(flag);
    }
}

void SpinControl::StartIncrease()
{
    SetDirection(kIncrease | kPending, 0);
}

void SpinControl::StartDecrease()
{
    SetDirection(kDecrease | kPending, 0);
}

void SpinControl::StopIncrease()
{
    Stop();
}

void SpinControl::StopDecrease()
{
    Stop();
}

void SpinControl::Stop()
{
    // No owner tick came between press and release: the click's one step is applied here.
    if ((m_flags & kPending) != 0)
    {
        // A virtual call, so the variant's step runs. An override must clear the pending mark
        // itself, or a release after an owner tick would add one step too many.
        ApplyStep();
    }
    SetDirection(0, 0);
}

bool SpinControl::ApplyStep()
{
    ClearPending();
    return false;
}

void SpinControl::SetObjectId(std::uint32_t id)
{
    if (id != m_objectId)
    {
        m_objectId = id;
        // Resets without going through Stop, so a pending step is dropped and not applied to the
        // new object.
        SetDirection(0, 0);
    }
}

void SpinControl::SetButtons(Component* increase, Component* decrease)
{
    m_increase = increase;
    m_decrease = decrease;
}

std::int32_t SpinControl::CountedStep(std::int32_t small, std::int32_t large)
{
    if (m_count < 10)
    {
        ++m_count;
        return small;
    }
    return large;
}

void SpinControl::AdvanceStepCount()
{
    // The count is one byte; without the stop at 255 it would wrap to 0 and look like a fresh
    // press.
    if (m_count < 255)
    {
        ++m_count;
    }
}

void SpinControl::SetButtonEnabled(Component* button, bool flag)
{
    if (button)
    {
        button->SetEnabled(flag);
    }
}
} // namespace gui
