#include "platform/pathfinding/KnownObstacles.h"

#include "platform/pathfinding/ObstacleRelations.h"

#include <algorithm>
#include <cmath>

namespace pathfinding
{
namespace
{
constexpr std::int64_t kMaxCellsPerObstacle = 256;
constexpr std::int64_t kMaxCells = 1 << 16;
} // namespace

KnownObstacles::KnownObstacles(const Box& area)
{
    if (area.maxX < area.minX || area.maxY < area.minY)
    {
        return;
    }
    for (;;)
    {
        m_originX = area.minX >> m_shift;
        m_originY = area.minY >> m_shift;
        m_width = (area.maxX >> m_shift) - m_originX + 1;
        m_height = (area.maxY >> m_shift) - m_originY + 1;
        if (m_width * m_height <= kMaxCells)
        {
            break;
        }
        ++m_shift;
    }
}

std::int32_t KnownObstacles::Head(std::int64_t x, std::int64_t y) const
{
    if (m_heads.empty())
    {
        return -1;
    }
    x = std::clamp<std::int64_t>(x - m_originX, 0, m_width - 1);
    y = std::clamp<std::int64_t>(y - m_originY, 0, m_height - 1);
    return m_heads[std::size_t(x + y * m_width)];
}

bool KnownObstacles::Add(const Obstacle& obstacle)
{
    if (!m_keys.Insert(obstacle.Key()))
    {
        return false;
    }
    const auto index = std::uint32_t(m_list.size());
    m_list.push_back(obstacle);
    m_seen.push_back(0);
    const Box& b = obstacle.box;
    // Cells beyond the area fold onto its border cells.
    const auto clampX = [&](std::int64_t x) { return std::clamp(x, m_originX, m_originX + m_width - 1); };
    const auto clampY = [&](std::int64_t y) { return std::clamp(y, m_originY, m_originY + m_height - 1); };
    const std::int64_t x0 = clampX(b.minX >> m_shift);
    const std::int64_t x1 = clampX(b.maxX >> m_shift);
    const std::int64_t y0 = clampY(b.minY >> m_shift);
    const std::int64_t y1 = clampY(b.maxY >> m_shift);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerObstacle)
    {
        m_large.push_back(index);
        return true;
    }
    // Made on first use: a search that meets no obstacle needs none.
    if (m_heads.empty())
    {
        m_heads.assign(std::size_t(m_width * m_height), -1);
    }
    for (std::int64_t y = y0; y <= y1; ++y)
    {
        for (std::int64_t x = x0; x <= x1; ++x)
        {
            std::int32_t& head = m_heads[std::size_t((x - m_originX) + (y - m_originY) * m_width)];
            m_entries.push_back({index, head});
            head = std::int32_t(m_entries.size() - 1);
        }
    }
    return true;
}

template <class F> bool KnownObstacles::ForCellsAlong(Vec a, Vec b, F&& f) const
{
    // The cells the segment passes through, walked cell by cell; where it passes a cell corner
    // both side cells are visited too, so rounding cannot skip one.
    const auto visit = [&](std::int64_t x, std::int64_t y)
    {
        const std::int32_t head = Head(x, y);
        return head < 0 || f(head);
    };
    std::int64_t cx = a.x >> m_shift;
    std::int64_t cy = a.y >> m_shift;
    const std::int64_t ex = b.x >> m_shift;
    const std::int64_t ey = b.y >> m_shift;
    const double dx = double(b.x - a.x);
    const double dy = double(b.y - a.y);
    const double cell = double(std::int64_t(1) << m_shift);
    const int stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    const int stepY = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    const double inf = 1e300;
    double tMaxX = stepX == 0 ? inf : ((double((cx + (stepX > 0)) << m_shift) - double(a.x)) / dx);
    double tMaxY = stepY == 0 ? inf : ((double((cy + (stepY > 0)) << m_shift) - double(a.y)) / dy);
    const double tDeltaX = stepX == 0 ? inf : cell / std::fabs(dx);
    const double tDeltaY = stepY == 0 ? inf : cell / std::fabs(dy);
    if (!visit(cx, cy))
    {
        return false;
    }
    const std::int64_t limit = std::abs(ex - cx) + std::abs(ey - cy) + 2;
    for (std::int64_t n = 0; n < limit && (cx != ex || cy != ey); ++n)
    {
        if (std::fabs(tMaxX - tMaxY) < 1e-9)
        {
            if (!visit(cx + stepX, cy) || !visit(cx, cy + stepY))
            {
                return false;
            }
            cx += stepX;
            cy += stepY;
            tMaxX += tDeltaX;
            tMaxY += tDeltaY;
        }
        else if (tMaxX < tMaxY)
        {
            cx += stepX;
            tMaxX += tDeltaX;
        }
        else
        {
            cy += stepY;
            tMaxY += tDeltaY;
        }
        if (!visit(cx, cy))
        {
            return false;
        }
    }
    if ((cx != ex || cy != ey) && !visit(ex, ey))
    {
        return false;
    }
    return true;
}

std::int64_t KnownObstacles::FirstEntered(Vec a, Vec b, std::size_t first) const
{
    const Box box = Box::Around(a, b);
    // A few obstacles are quicker asked one by one than found along a long line's cells.
    constexpr std::size_t kFewObstacles = 16;
    if (first >= m_list.size())
    {
        return -1;
    }
    if (m_list.size() - first <= kFewObstacles)
    {
        for (std::size_t i = first; i < m_list.size(); ++i)
        {
            const Obstacle& o = m_list[i];
            if (o.box.Overlaps(box) && SegmentEnters(*o.polygon, o.offset, a, b))
            {
                return std::int64_t(i);
            }
        }
        return -1;
    }
    if (++m_stamp == 0)
    {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_stamp = 1;
    }
    std::int64_t found = -1;
    const auto enters = [&](std::uint32_t i)
    {
        if (m_seen[i] == m_stamp)
        {
            return false;
        }
        m_seen[i] = m_stamp;
        const Obstacle& o = m_list[i];
        if (o.box.Overlaps(box) && SegmentEnters(*o.polygon, o.offset, a, b))
        {
            found = i;
            return true;
        }
        return false;
    };
    for (auto it = m_large.rbegin(); it != m_large.rend() && *it >= first; ++it)
    {
        if (enters(*it))
        {
            return found;
        }
    }
    ForCellsAlong(a, b,
                  [&](std::int32_t e)
                  {
                      // Newest first: the rest of the list is older.
                      for (; e >= 0 && m_entries[std::size_t(e)].obstacle >= first; e = m_entries[std::size_t(e)].next)
                      {
                          if (enters(m_entries[std::size_t(e)].obstacle))
                          {
                              return false;
                          }
                      }
                      return true;
                  });
    return found;
}

bool KnownObstacles::Covers(Vec p, std::size_t except, Vec prev, Vec next, std::size_t first) const
{
    const auto test = [&](std::uint32_t i) { return i != except && CornerCovered(m_list[i], p, prev, next); };
    // Lists run newest first, so the obstacles before `first` end them.
    for (std::int32_t e = Head(p.x >> m_shift, p.y >> m_shift); e >= 0 && m_entries[std::size_t(e)].obstacle >= first;
         e = m_entries[std::size_t(e)].next)
    {
        if (test(m_entries[std::size_t(e)].obstacle))
        {
            return true;
        }
    }
    for (auto it = m_large.rbegin(); it != m_large.rend() && *it >= first; ++it)
    {
        if (test(*it))
        {
            return true;
        }
    }
    return false;
}
} // namespace pathfinding
