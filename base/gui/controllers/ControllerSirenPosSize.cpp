/*
 * Supplies the rectangles for the legs of a siren. Begin captures the component's relative
 * rectangle, and each direction interpolates from it to its own target. SetPulse derives both
 * targets from the rectangle at the time of the call.
 */
#include "base/gui/controllers/ControllerSirenPosSize.h"

#include "base/gui/components/Component.h"

namespace gui
{
ControllerSirenPosSize::ControllerSirenPosSize(Component* controlled)
    : ControllerSiren(controlled, GuiControllerTypeSirenPosSize)
{
}

bool ControllerSirenPosSize::Check()
{
    return MayPlace(component) && Condition::Check();
}

void ControllerSirenPosSize::Begin()
{
    if (component)
    {
        start = RelRectOf(*component);
    }
}

void ControllerSirenPosSize::ApplyForward(float t)
{
    PlaceRelRect(component, InterpolatedRect(start, firstTarget, t));
}

void ControllerSirenPosSize::ApplyBackward(float t)
{
    PlaceRelRect(component, InterpolatedRect(start, secondTarget, t));
}

void ControllerSirenPosSize::SetPulse(float factor)
{
    if (!component)
    {
        return;
    }
    const RelRect current = RelRectOf(*component);
    // A siren that starts from this same rectangle stands still for its first leg, as start and
    // target are equal; the scaling shows from the backward leg on.
    firstTarget = current;
    const float halfWidth = current.width / 2.0f;
    const float halfHeight = current.height / 2.0f;
    // With x 10, width 100 and factor 1.2, x becomes 10 + 50 - 60 = 0 and the width 120, so the
    // centre stays at 60.
    secondTarget = {current.x + halfWidth - halfWidth * factor, current.y + halfHeight - halfHeight * factor,
                    current.width * factor, current.height * factor};
}
} // namespace gui
