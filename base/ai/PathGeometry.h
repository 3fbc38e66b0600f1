#pragma once
// Small pieces of geometry the collision system's movement and ground polylines share.
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <vector>

// Projects the step (dx, dy) from (startX, startY) onto the colliding line (x1, y1, x2, y2),
// whose blocked side lies to its right; an end on the blocked side is pushed one unit off it.
// False (the step set to 0) for a line of length 0, which gives no direction to slide along.
bool SlideAlongLine(const std::int32_t line[4], float& dx, float startX, float startY, float& dy);
// Appends the point unless it equals the last one.
void AppendDistinctPoint(const NiPoint3& point, std::vector<NiPoint3>& out);
