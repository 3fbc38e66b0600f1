/*
 * Holds the points of a path and answers for them only while the handle is alive; after that,
 * queries give zero, a default position or null. The length is measured anew on each call, so it
 * follows points dropped from the front.
 */
#include "platform/pathfinding/MeshPathImpl.h"

#include <cmath>
#include <limits>

namespace pathfinding
{
MeshPathImpl::MeshPathImpl(LibraryImpl* library, std::vector<cPosition> points)
    : Handle(library), m_points(std::move(points))
{
}

void MeshPathImpl::release()
{
    ReleaseWith([] {});
}

int MeshPathImpl::size() const
{
    return Alive() ? int(m_points.size()) : 0;
}

cPosition MeshPathImpl::pointAt(int index) const
{
    if (!Alive() || index < 0 || index >= int(m_points.size()))
    {
        return {};
    }
    return m_points[std::size_t(index)];
}

const cPosition* MeshPathImpl::points() const
{
    // data() of an empty vector need not be null, so emptiness is tested too.
    return Alive() && !m_points.empty() ? m_points.data() : nullptr;
}

std::uint32_t MeshPathImpl::pathLength() const
{
    return Alive() ? PathLengthOf(m_points) : 0;
}

void MeshPathImpl::Kill()
{
    m_points.clear();
}

MeshPathImpl* AsPath(const iMeshPath* path)
{
    auto* impl = const_cast<MeshPathImpl*>(static_cast<const MeshPathImpl*>(path));
    return impl && impl->Alive() ? impl : nullptr;
}

std::uint32_t PathLengthOf(const std::vector<cPosition>& points)
{
    long double total = 0.0L;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        // Widening before subtracting keeps far-apart coordinates from overflowing an integer.
        const long double dx = (long double)points[i].x - (long double)points[i - 1].x;
        const long double dy = (long double)points[i].y - (long double)points[i - 1].y;
        total += std::sqrt(dx * dx + dy * dy);
    }
    // The small addend stops rounding from costing a unit: a sum of 6.9999999999 gives 7, not 6.
    const long double floored = std::floor(total + 1e-9L);
    // Converting a larger value to 32 bits would be undefined, so it is capped.
    if (floored >= (long double)std::numeric_limits<std::uint32_t>::max())
    {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return std::uint32_t(floored);
}
} // namespace pathfinding
