/*
 * Runs one update step of a swinging controller. The start step calls Begin and applies 0, the
 * following steps apply the counted fraction of halfPeriod in the current direction, and the end
 * of a leg fires the events and prepares the next leg.
 */
#include "base/gui/controllers/ControllerSiren.h"

namespace gui
{
void ControllerSiren::Update()
{
    if (!active)
    {
        started = false;
        return;
    }
    if (!Check())
    {
        forward = true;
        started = false;
        return;
    }
    ++stepCounter;
    if (!started)
    {
        forward = true;
        started = true;
        stepCounter = 0;
        Begin();
        ApplyForward(0.0f);
        return;
    }
    if (halfPeriod != 0)
    {
        // With halfPeriod 4 the steps after the start apply 1/4, 2/4 and 3/4, and the fourth
        // turns. A halfPeriod of 0 turns on each step after the start.
        const float t = static_cast<float>(stepCounter) / static_cast<float>(halfPeriod);
        if (t < 1.0f)
        {
            if (forward)
            {
                ApplyForward(t);
            }
            else
            {
                ApplyBackward(t);
            }
            return;
        }
    }
    // The end of a half period. A handler may delete this controller.
    LifeGuard self(lifeMark);
    // Handlers of this event run before the end value is applied; those of the done events run
    // after it.
    FireEvent(GuiControllerEventSirenTurn);
    if (self.Destroyed())
    {
        return;
    }
    if (forward)
    {
        ApplyForward(1.0f);
        FireEvent(GuiControllerEventSirenForwardDone);
    }
    else
    {
        ApplyBackward(1.0f);
        FireEvent(GuiControllerEventSirenBackDone);
    }
    if (self.Destroyed())
    {
        return;
    }
    forward = !forward;
    stepCounter = 0;
    Turned();
    // Comes after the end value was applied, so the next leg starts from there. Since started
    // stays true, that leg's first step already applies 1/halfPeriod.
    Begin();
}

void ControllerSiren::Restart()
{
    started = false;
    forward = true;
    stepCounter = 0;
}
} // namespace gui
