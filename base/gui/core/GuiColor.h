#pragma once
// An RGBA colour of four floats as the GUI keeps it: multiplying colours, additive colours and
// background colours of components and controllers, and the house-style colours.
#include <algorithm>

namespace gui
{
struct GuiColor
{
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    bool operator==(const GuiColor&) const = default;
};

inline constexpr GuiColor kGuiWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr GuiColor kGuiTransparentBlack{0.0f, 0.0f, 0.0f, 0.0f};

// Each channel brought into 0..1.
inline GuiColor ClampedColor(const GuiColor& c)
{
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
            std::clamp(c.a, 0.0f, 1.0f)};
}

inline GuiColor MultipliedColor(const GuiColor& x, const GuiColor& y)
{
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}

inline GuiColor AddedColor(const GuiColor& x, const GuiColor& y)
{
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}

// from + (to - from) * t, per channel.
inline GuiColor InterpolatedColor(const GuiColor& from, const GuiColor& to, float t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}
} // namespace gui
