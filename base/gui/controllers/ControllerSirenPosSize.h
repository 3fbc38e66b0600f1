#pragma once
// A siren of a component's relative rectangle between two target rectangles.
#include "base/gui/controllers/ControllerSetUVPosSize.h"
#include "base/gui/controllers/ControllerSiren.h"

namespace gui
{
class ControllerSirenPosSize : public ControllerSiren
{
public:
    explicit ControllerSirenPosSize(Component* controlled);

    bool Check() override;
    void Begin() override;
    void ApplyForward(float t) override;
    void ApplyBackward(float t) override;

    // The first target becomes the component's relative rectangle, the second that rectangle
    // scaled by the factor about its centre. Nothing without a component.
    void SetPulse(float factor);

    RelRect start;
    RelRect firstTarget;
    RelRect secondTarget;
};
} // namespace gui
