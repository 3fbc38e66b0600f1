/*
 * Keeps a holder count for each grid point index and changes the free flag of the matching surface
 * record only when a count leaves or returns to 0. Lock accepts an index only after Init has sized
 * the counts. Init and Clear leave the flags alone, since the surface grid is reached only through
 * the arguments of Lock and Unlock.
 */
#include "base/terrain/GroundLockCounter.h"

#include "base/terrain/Grid.h"
#include "base/terrain/SurfaceData.h"
#include "base/utils/LogFormat.h"

bool GroundLockCounter::Init(std::int32_t count)
{
    m_counts.clear();
    m_counts.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0);
    return true;
}

void GroundLockCounter::Clear()
{
    m_counts.clear();
    m_counts.shrink_to_fit();
}

bool GroundLockCounter::Lock(std::int32_t index, Grid<SurfaceData>& surfaces)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_counts.size())
    {
        LogDebugFormat(LOGSOURCE(), L"Ground lock of invalid grid point # refused", index);
        return false;
    }
    std::uint8_t& count = m_counts[static_cast<std::size_t>(index)];
    if (count == kMaxLocks)
    {
        LogDebugFormat(LOGSOURCE(), L"LockCount overflow");
        return false;
    }
    // Two locks and two unlocks take the count through 1, 2, 1, 0, and only the first and last
    // step touch the flag.
    if (count == 0 && surfaces.Contains(index))
    {
        surfaces[index].flags &= ~SurfaceData::free;
    }
    ++count;
    return true;
}

void GroundLockCounter::Unlock(std::int32_t index, Grid<SurfaceData>& surfaces)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_counts.size())
    {
        return;
    }
    std::uint8_t& count = m_counts[static_cast<std::size_t>(index)];
    if (count == 0)
    {
        return;
    }
    --count;
    if (count == 0 && surfaces.Contains(index))
    {
        surfaces[index].flags |= SurfaceData::free;
    }
}

std::uint8_t GroundLockCounter::Count(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_counts.size())
    {
        return 0;
    }
    return m_counts[static_cast<std::size_t>(index)];
}
