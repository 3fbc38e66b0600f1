#pragma once
// A set controller of a component's relative rectangle. Each of the four start and target values
// is resolved at Begin by its mode against the component's current relative rectangle:
// 0 the current value, 1 the given value, 2 given + current, 3 given * current, 4 for x and y
// given * current width (height) + current x (y), for width and height the given value. The
// resolved values replace the given ones, so modes 2, 3 and 4 accumulate over repeated begins.
// The first rectangle controller of a component whose condition holds owns the rectangle for
// that step.
#include "base/gui/controllers/ControllerSet.h"

#include <array>
#include <cstdint>

namespace gui
{
class ControllerSetUVPosSize : public ControllerSet
{
public:
    explicit ControllerSetUVPosSize(Component* controlled);

    bool Check() override;
    void Begin() override;
    // SetRelRect (with layout update) at start + (target - start) * t.
    void Apply(float t) override;

    // The component's current relative rectangle becomes the target (nothing for null).
    void SetTargetFromComponent(const Component* source);
    // All four target values are used as given.
    void SetTargetModesGiven();

    // x, y, width, height.
    std::array<std::int32_t, 4> startModes{0, 0, 0, 0};
    std::array<float, 4> startValues{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<std::int32_t, 4> targetModes{1, 1, 1, 1};
    std::array<float, 4> targetValues{0.0f, 0.0f, 0.0f, 0.0f};
};

// False without a component or when another controller set the rectangle in this step.
bool MayPlace(const Component* component);
// Sets the relative rectangle (with layout update) and claims it for this step; nothing when
// MayPlace is false.
void PlaceRelRect(Component* component, const RelRect& rect);
RelRect RelRectOf(const Component& component);
RelRect InterpolatedRect(const RelRect& from, const RelRect& to, float t);
} // namespace gui
