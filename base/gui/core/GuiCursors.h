#pragma once
// The cursors the GUI asks the cursor system for: the normal arrow, the one over an element that
// answers the mouse (buttons, sliders, text fields) and the one while such an element is pressed
// or dragged.
#include <cstdint>

namespace gui
{
inline constexpr std::int32_t kCursorNormal = 2;
inline constexpr std::int32_t kCursorHover = 3;
inline constexpr std::int32_t kCursorPressing = 4;
} // namespace gui
