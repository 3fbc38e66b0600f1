#pragma once
#include <cstdint>

// The surfaces of way cells (paths and their kinds): snow stays thin on them and their repaint
// is booked as construction.
inline bool IsWaySurface(std::int32_t surface)
{
    return surface == 8 || surface == 9 || surface == 10 || surface == 24;
}
