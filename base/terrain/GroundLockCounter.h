#pragma once
// How many ground-locking objects hold each terrain grid point, mirrored in the point's `free`
// flag (SurfaceData::free): a count of 0 goes with the flag set. The terraform tools collect
// only free points, so locked ground keeps its shape.
#include <cstdint>
#include <vector>

struct SurfaceData;
template <class T> class Grid;

class GroundLockCounter
{
public:
    static constexpr std::uint8_t kMaxLocks = 255;

    // count zero counts. Always true.
    bool Init(std::int32_t count);
    void Clear();

    // One more holder of the point; the first clears its free flag. Refused (false, logged) for
    // an index outside the counts and for a 256th holder, which would wrap the count to 0 and
    // free locked ground.
    bool Lock(std::int32_t index, Grid<SurfaceData>& surfaces);
    // One holder fewer; the last sets the free flag again. Nothing for an index outside the
    // counts or a count of 0.
    void Unlock(std::int32_t index, Grid<SurfaceData>& surfaces);

    // 0 for an index outside the counts.
    std::uint8_t Count(std::int32_t index) const;
    std::size_t Size() const { return m_counts.size(); }

private:
    std::vector<std::uint8_t> m_counts;
};
