/*
 * Packs the value and the enabled flag into one state number, so the value survives disabling,
 * while the exact picture does not: 4 becomes 7 and comes back as 3.
 */
#include "base/gui/controls/Checkbox.h"

namespace gui
{
Checkbox::Checkbox() : Checkbox(nullptr) {}

Checkbox::Checkbox(Container* parentContainer) : ButtonBase(parentContainer, kStateCount, GuiTypeCheckbox) {}

void Checkbox::SetEnabled(bool flag)
{
    Component::SetEnabled(flag);
    if (flag)
    {
        if (state == kFirstDisabled)
        {
            state = 0;
        }
        else if (state == kSecondDisabled)
        {
            state = kSecondValue;
        }
        return;
    }
    if (state >= 0 && state < kSecondValue)
    {
        state = kFirstDisabled;
    }
    else if (state >= kSecondValue && state < kFirstDisabled)
    {
        state = kSecondDisabled;
    }
}

void Checkbox::SetState(std::int32_t newState)
{
    if (newState == kFirstDisabled || newState == kSecondDisabled)
    {
        SetEnabled(false);
        return;
    }
    // Enabling may rewrite the state (7 becomes 3), so the requested one is stored last.
    SetEnabled(true);
    state = newState;
}
} // namespace gui
