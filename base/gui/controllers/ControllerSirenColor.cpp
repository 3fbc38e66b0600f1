/*
 * Supplies the colours for the legs of a siren. Begin captures the component's own colours, and
 * both directions interpolate from that capture to their own target through ApplyTowards, so a leg
 * starts from what the component has and not from the other target.
 */
#include "base/gui/controllers/ControllerSirenColor.h"

#include "base/gui/components/Component.h"

namespace gui
{
ControllerSirenColor::ControllerSirenColor(Component* controlled)
    : ControllerSiren(controlled, GuiControllerTypeSirenColor)
{
}

bool ControllerSirenColor::Check()
{
    return MayColor(component) && Condition::Check();
}

void ControllerSirenColor::Begin()
{
    if (component)
    {
        start = ColorBlocksOf(*component);
    }
}

void ControllerSirenColor::ApplyTowards(const ColorBlocks& target, float t)
{
    ColorBlocks blocks = InterpolatedBlocks(start, target, t);
    // Only the interpolated result is overwritten, so a change of the flag takes effect with the
    // next applied step.
    if (!animateBackground)
    {
        blocks.backgroundColor = kGuiWhite;
    }
    ApplyColors(component, blocks);
}

void ControllerSirenColor::ApplyForward(float t)
{
    ApplyTowards(firstTarget, t);
}

void ControllerSirenColor::ApplyBackward(float t)
{
    ApplyTowards(secondTarget, t);
}
} // namespace gui
