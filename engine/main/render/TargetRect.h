#pragma once
// A rectangle of whole pixels on the current target: left and top inclusive, right and bottom
// exclusive.
#include <cstdint>

struct TargetRect
{
    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_right = 0;
    std::int32_t m_bottom = 0;
};
