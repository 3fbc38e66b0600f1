/*
 * Moves three colours of a component together and settles which colour controller may act through
 * the component's colorSetThisFrame flag. MayColor reads the flag, ApplyColors raises it, and
 * Check includes it, so a controller asked after another has set the colours finds its condition
 * false.
 */
#include "base/gui/controllers/ControllerSetColor.h"

#include "base/gui/components/Component.h"

namespace gui
{
ColorBlocks ColorBlocksOf(const Component& component)
{
    return {component.ownColor, component.ownAddColor, component.ownBackgroundColor};
}

ColorBlocks InterpolatedBlocks(const ColorBlocks& from, const ColorBlocks& to, float t)
{
    return {InterpolatedColor(from.color, to.color, t), InterpolatedColor(from.addColor, to.addColor, t),
            InterpolatedColor(from.backgroundColor, to.backgroundColor, t)};
}

bool MayColor(const Component* component)
{
    return component && !component->colorSetThisFrame;
}

void ApplyColors(Component* component, const ColorBlocks& blocks)
{
    if (!MayColor(component))
    {
        return;
    }
    component->colorSetThisFrame = true;
    component->SetColors(blocks.color, blocks.addColor, blocks.backgroundColor);
}

ControllerSetColor::ControllerSetColor(Component* controlled) : ControllerSet(controlled, GuiControllerTypeSetColor) {}

bool ControllerSetColor::Check()
{
    // The flag is tested first, so the condition's callbacks are not called once the colours are
    // taken.
    return MayColor(component) && Condition::Check();
}

void ControllerSetColor::Begin()
{
    if (!component)
    {
        return;
    }
    // With the default flags the start is captured anew at each begin and the target stays as
    // given. With both flags false the two are equal, and the controller holds the colours it
    // found.
    if (!startGiven)
    {
        start = ColorBlocksOf(*component);
    }
    if (!targetGiven)
    {
        target = ColorBlocksOf(*component);
    }
}

void ControllerSetColor::Apply(float t)
{
    ApplyColors(component, InterpolatedBlocks(start, target, t));
}
} // namespace gui
