#pragma once
// Headings and small vector helpers on the ground plane (X-Y, Z up). Angles are single-precision
// radians; headings lie in [0, 2 pi).
#include "engine/main/math/NiPoint3.h"
#include "platform/pathfinding/PathPosition.h"

#include <cmath>
#include <cstdint>

// The absolute value.
inline float FloatAbs(float value)
{
    return std::fabs(value);
}

// Fast approximation of -atan2(y, x), without trigonometric calls; in [-7 pi/4, pi/4).
float ApproxAngle(float x, float y);
// The engine's octant approximation of the polar angle of (x = b, y = a), in (-pi/4, 7 pi/4].
float ApproxPolarAngle(float a, float b);
// The heading from b to a; two equal points give 3 pi/2.
float HeadingAngle(const NiPoint3& a, const NiPoint3& b);
// out = base + R(angle about Z) * offset.
void RotateOffsetAroundZ(NiPoint3& out, const NiPoint3& base, float angle, const NiPoint3& offset);
// Halfway between two headings along the shorter arc.
float MidAngle(float a, float b);
// Elevation of the up direction perpendicular to v after rolling it about v by the angle.
float RolledUpElevation(const NiPoint3& v, float angle);
float DotProduct(const NiPoint3& a, const NiPoint3& b);
// arcsin clamped to [-pi/2, pi/2]; not a number gives pi/2.
float ClampedArcSine(float x);
// Intersects the line p + t d with the plane n . x = c; false (out untouched) when parallel.
bool IntersectLinePlane(const NiPoint3& d, const NiPoint3& n, float c, const NiPoint3& p, NiPoint3& out);

// The cell partition system's cell index of a ground position, -1 outside the grid; the cell
// partition system answers through UtilsHooks (until it does, every position is outside).
std::int32_t CellIndexAt(std::int32_t x, std::int32_t y);

// Whether the y coordinates and the cells agree. The navigation code compares x first and asks
// this only when x agrees, so the two together test a position's full equality.
inline bool PositionTailEqual(const cPosition& a, const cPosition& b)
{
    return a.y == b.y && a.cell == b.cell;
}
