#pragma once
// A path: its points with their faces, and its length (the floor of the Euclidean length).
#include "platform/pathfinding/Handle.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cstddef>
#include <vector>

namespace pathfinding
{
class MeshPathImpl final : public iMeshPath, public Handle
{
public:
    MeshPathImpl(LibraryImpl* library, std::vector<cPosition> points);

    void release() override;
    int size() const override;
    cPosition pointAt(int index) const override;
    const cPosition* points() const override;
    std::uint32_t pathLength() const override;
    void Kill() override;

    const std::vector<cPosition>& Points() const { return m_points; }
    // Starts the path at `from` followed by the points from `next` on (1 <= next <= size), in the
    // path's own memory: an advance along the path must not allocate.
    void DropPassed(std::size_t next, const cPosition& from)
    {
        m_points.erase(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(next - 1));
        m_points.front() = from;
    }

private:
    std::vector<cPosition> m_points;
};

MeshPathImpl* AsPath(const iMeshPath* path);
// The floor of the summed segment lengths (an exact length is not cut below its whole value).
std::uint32_t PathLengthOf(const std::vector<cPosition>& points);
} // namespace pathfinding
