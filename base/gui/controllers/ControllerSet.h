#pragma once
// A controller that moves its property from a start (captured by Begin) to a target over
// `duration` update steps while its condition holds, then keeps applying the target (and so keeps
// the property) and fires GuiControllerEventFinished once. When the condition fails it resets and
// begins afresh from the then current values next time. Not timed, it applies the target once.
#include "base/gui/controllers/Controller.h"

#include <cstdint>

namespace gui
{
class ControllerSet : public Controller
{
public:
    using Controller::Controller;

    void Update() override;
    // Not started, not finished, no steps counted.
    void Restart() override;
    // Captures the start values.
    virtual void Begin() {}
    // Sets the property to start + (target - start) * t.
    virtual void Apply(float t) { (void)t; }
    virtual void Finish() {}

    bool timed = true;
    bool started = false;
    bool finished = false;
    std::int32_t stepCounter = 0;
    std::int32_t duration = 100;
};
} // namespace gui
