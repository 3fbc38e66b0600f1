#include "game/build/BuildSystemImpl.h"

#include <algorithm>
#include <cmath>

namespace
{
// Values beyond the terrain's reach only clip; keeps every conversion to an integer defined.
constexpr double kSnapLimit = 1073741824.0;

std::int64_t Truncate(double value)
{
    return static_cast<std::int64_t>(std::clamp(value, -kSnapLimit, kSnapLimit));
}

// Floor division: a point left of 0 rounds to its nearest grid line as one right of it does
// (division towards zero would pull it a whole cell towards 0).
std::int64_t FloorDivide(std::int64_t value, std::int64_t step)
{
    const std::int64_t quotient = value / step;
    return (value % step != 0 && value < 0) ? quotient - 1 : quotient;
}

float SnapCentre(float value, std::int64_t step)
{
    return static_cast<float>(FloorDivide(Truncate(value) + step / 2, step) * step);
}

// The footprint rounded up to whole cells; its edges go onto grid lines.
float SnapEdges(float value, float half, std::int64_t step)
{
    const std::int64_t width = 2 * Truncate(half);
    const std::int64_t cells = width / step + (width % step != 0 ? 1 : 0);
    const std::int64_t offset = Truncate(static_cast<double>(cells * step) * 0.5);
    return static_cast<float>(
        FloorDivide(Truncate(static_cast<double>(value) - static_cast<double>(offset)) + step / 2, step) * step +
        offset);
}
} // namespace

void SnapToGrid(NiPoint3& p, const float* halfExtents, float interval, bool forceAligned)
{
    if (!std::isfinite(interval) || interval < 1.0f || !std::isfinite(p.x) || !std::isfinite(p.y))
    {
        return;
    }
    if (halfExtents && (!std::isfinite(halfExtents[0]) || !std::isfinite(halfExtents[1])))
    {
        return;
    }
    const std::int64_t grid = Truncate(interval);
    const float halfX = halfExtents ? halfExtents[0] : 0.0f;
    const float halfY = halfExtents ? halfExtents[1] : 0.0f;
    const bool aligned =
        forceAligned || (halfExtents && 2.0 * static_cast<double>(std::min(halfX, halfY)) >= static_cast<double>(grid));
    if (!aligned)
    {
        p.x = SnapCentre(p.x, grid);
        p.y = SnapCentre(p.y, grid);
        return;
    }
    p.x = SnapEdges(p.x, halfX, grid);
    p.y = SnapEdges(p.y, halfY, grid);
}
