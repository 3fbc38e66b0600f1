/*
 * Moves a component's relative rectangle between two sets of values. Begin resolves modes and
 * given values into plain numbers, Apply interpolates between them, and PlaceRelRect writes the
 * result. The component's rectSetThisFrame flag gives the rectangle to one controller per step:
 * MayPlace reads it, PlaceRelRect raises it, and Check fails when it is already up.
 */
#include "base/gui/controllers/ControllerSetUVPosSize.h"

#include "base/gui/components/Component.h"

namespace gui
{
namespace uv_pos_size
{
// The value a mode yields for one of x (0), y (1), width (2), height (3).
float Resolve(std::int32_t mode, float given, std::size_t index, const RelRect& current)
{
    const float values[4] = {current.x, current.y, current.width, current.height};
    // For x with 0.5 given, current x 10 and current width 200, mode 0 yields 10, mode 1 yields
    // 0.5, mode 2 yields 10.5, mode 3 yields 5 and mode 4 yields 0.5 * 200 + 10 = 110.
    switch (mode)
    {
    case 0:
        return values[index];
    case 2:
        return given + values[index];
    case 3:
        return given * values[index];
    case 4:
        if (index == 0)
        {
            return given * current.width + current.x;
        }
        if (index == 1)
        {
            return given * current.height + current.y;
        }
        return given;
    // Mode 1 lands here, and so does a mode without a case of its own.
    default:
        return given;
    }
}
} // namespace uv_pos_size

bool MayPlace(const Component* component)
{
    return component && !component->rectSetThisFrame;
}

void PlaceRelRect(Component* component, const RelRect& rect)
{
    if (!MayPlace(component))
    {
        return;
    }
    component->rectSetThisFrame = true;
    component->SetRelRect(rect.x, rect.y, rect.width, rect.height, true);
}

RelRect RelRectOf(const Component& component)
{
    return {component.relX, component.relY, component.relWidth, component.relHeight};
}

RelRect InterpolatedRect(const RelRect& from, const RelRect& to, float t)
{
    // From x 10 to x 50, t 0.25 gives 10 + 40 * 0.25 = 20. The function does not clamp t.
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.width + (to.width - from.width) * t,
            from.height + (to.height - from.height) * t};
}

ControllerSetUVPosSize::ControllerSetUVPosSize(Component* controlled)
    : ControllerSet(controlled, GuiControllerTypeSetUVPosSize)
{
}

bool ControllerSetUVPosSize::Check()
{
    return MayPlace(component) && Condition::Check();
}

void ControllerSetUVPosSize::Begin()
{
    if (!component)
    {
        return;
    }
    // Start and target are resolved against one snapshot. With target mode 2, a given x of 5 and a
    // current x of 10, the target becomes 15 and is stored; a second begin at x 15 then resolves
    // it to 30.
    const RelRect current = RelRectOf(*component);
    for (std::size_t i = 0; i < 4; ++i)
    {
        startValues[i] = uv_pos_size::Resolve(startModes[i], startValues[i], i, current);
        targetValues[i] = uv_pos_size::Resolve(targetModes[i], targetValues[i], i, current);
    }
}

void ControllerSetUVPosSize::Apply(float t)
{
    const RelRect from{startValues[0], startValues[1], startValues[2], startValues[3]};
    const RelRect to{targetValues[0], targetValues[1], targetValues[2], targetValues[3]};
    PlaceRelRect(component, InterpolatedRect(from, to, t));
}

void ControllerSetUVPosSize::SetTargetFromComponent(const Component* source)
{
    if (!source)
    {
        return;
    }
    // The modes are left alone and still decide at Begin how these values are read; the default
    // mode 1 takes them as they are.
    targetValues = {source->relX, source->relY, source->relWidth, source->relHeight};
}

void ControllerSetUVPosSize::SetTargetModesGiven()
{
    targetModes = {1, 1, 1, 1};
}
} // namespace gui
