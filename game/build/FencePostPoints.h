#pragma once
// Where the posts of one straight fence piece stand: on the grid from the start cell towards the
// end cell, at every change of slope and every maxDistance, merged where two posts stand closer
// than the shortest part, with the end and the start corrected so that no part is shorter than
// that where the ground allows it. The ground is handed in, so that the rule can be followed on
// any terrain.
#include "engine/main/math/NiPoint3.h"

#include <functional>
#include <vector>

struct FencePostGround
{
    // The grid point nearest a point, at the ground's height there.
    std::function<NiPoint3(const NiPoint3&)> snap;
    // The ground's height at (x, y); false where it has none.
    std::function<bool(float, float, float&)> height;
};

struct FencePostRequest
{
    // The piece's start and end cells (z unused).
    NiPoint3 start;
    NiPoint3 end;
    // The grid interval, at least 1 (the build system refuses a finer one where it reads it).
    float step = 1.0f;
    // The build object's half extents: x is the part's half width along x, y along y.
    NiPoint3 dimension;
    // A post at least every this many units when set.
    const float* maxDistance = nullptr;
};

// A slope change between neighbouring grid samples above this sets a post.
inline constexpr float kFenceSlopeChangeLimit = 0.5f;

// Appends the post points of the piece to out; false (nothing appended) for a diagonal piece or one
// shorter than one grid step.
bool ComputeFencePostPoints(const FencePostRequest& request, const FencePostGround& ground, std::vector<NiPoint3>& out);
