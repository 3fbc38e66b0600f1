#pragma once
// A controller that swings its property while its condition holds: from the value it finds to
// the first target in one half period, then between the second and the first target, each leg
// one half period long. Every turn fires GuiControllerEventSirenTurn and then the forward or
// backward done event. When the condition fails it stops where it is and starts forward again
// from there next time.
#include "base/gui/controllers/Controller.h"

#include <cstdint>

namespace gui
{
class ControllerSiren : public Controller
{
public:
    using Controller::Controller;

    void Update() override;
    // Not started, forward, no steps counted.
    void Restart() override;
    // Captures the current value as the start of the next leg.
    virtual void Begin() {}
    virtual void ApplyForward(float t) { (void)t; }
    virtual void ApplyBackward(float t) { (void)t; }
    virtual void Turned() {}

    bool started = false;
    std::int32_t stepCounter = 0;
    std::int32_t halfPeriod = 100;
    bool forward = true;
};
} // namespace gui
