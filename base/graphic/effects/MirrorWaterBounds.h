#pragma once
// The part of the screen where the mirror water can show: a walk over the ground geometry on the
// worker pool keeps the triangles that reach below the water level and lie inside the reflection
// camera's side planes, and widens per worker slot the screen box of their projected corners.
#include "base/graphic/utilities/TriangleCollector.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class MirrorWaterBounds : public TriangleCollector
{
public:
    using Point = std::array<float, 2>;

    // Jobs on `pool` (THREADMANAGER() when null).
    explicit MirrorWaterBounds(NiCamera* camera, ThreadManager* pool = nullptr);

    // One walk over the ground for the water level; true when some triangle was added, with the
    // box in normalised screen coordinates (0..1, y up).
    bool Measure(NiAVObject* ground, float waterLevel, Point& minimum, Point& maximum);

    // Wholly above the water, or wholly outside one of the camera's four side planes.
    bool IsTriangleCulled(const Triangle& triangle) const;
    // Widens the slot's box by the triangle's projected corners (held to the screen; a corner
    // behind the camera widens it to the whole screen, since the part of the triangle in front
    // may reach any edge).
    void AddTriangleToBounds(const Triangle& triangle, std::uint32_t slot);

    bool RejectTriangle(const Triangle& triangle) override { return IsTriangleCulled(triangle); }
    void AcceptTriangle(const Triangle& triangle, std::uint32_t slot) override { AddTriangleToBounds(triangle, slot); }

private:
    ThreadManager* m_pool;
    float m_waterLevel = 0.0f;
    std::vector<Point> m_minima;
    std::vector<Point> m_maxima;
    std::atomic<bool> m_added{false};
};
