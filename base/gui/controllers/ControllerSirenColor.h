#pragma once
// A siren of a component's colours between two targets: multiply and additive colours always,
// the background colour only with animateBackground (else it is set to white).
#include "base/gui/controllers/ControllerSetColor.h"
#include "base/gui/controllers/ControllerSiren.h"

namespace gui
{
class ControllerSirenColor : public ControllerSiren
{
public:
    explicit ControllerSirenColor(Component* controlled);

    bool Check() override;
    void Begin() override;
    void ApplyForward(float t) override;
    void ApplyBackward(float t) override;

    bool animateBackground = false;
    ColorBlocks start;
    ColorBlocks firstTarget;
    ColorBlocks secondTarget;

private:
    void ApplyTowards(const ColorBlocks& target, float t);
};
} // namespace gui
