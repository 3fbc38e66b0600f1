/*
 * Runs one update step as a small state machine over started, finished and stepCounter. The first
 * timed step calls Begin and applies 0, later steps apply the counted fraction, and the step that
 * reaches 1 calls Finish and fires the event.
 */
#include "base/gui/controllers/ControllerSet.h"

namespace gui
{
void ControllerSet::Update()
{
    if (!active || !Check())
    {
        started = false;
        finished = false;
        return;
    }
    if (!timed)
    {
        if (started)
        {
            return;
        }
        Begin();
        Apply(1.0f);
        Finish();
        started = true;
        FireEvent(GuiControllerEventFinished);
        return;
    }
    ++stepCounter;
    if (!started)
    {
        Begin();
        Apply(0.0f);
        stepCounter = 0;
        started = true;
        return;
    }
    // With duration 4 the steps after the first apply 1/4, 2/4, 3/4 and 1. A duration of 0 skips
    // the division and reaches the target on the second step.
    if (duration != 0)
    {
        const float t = static_cast<float>(stepCounter) / static_cast<float>(duration);
        if (t < 1.0f)
        {
            Apply(t);
            return;
        }
    }
    Apply(1.0f);
    if (finished)
    {
        return;
    }
    Finish();
    // Raised before the handlers run: one of them may delete this controller.
    finished = true;
    FireEvent(GuiControllerEventFinished);
}

void ControllerSet::Restart()
{
    started = false;
    finished = false;
    stepCounter = 0;
}
} // namespace gui
