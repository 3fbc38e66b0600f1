#include "platform/pathfinding/KnownObstacles.h"

#include <algorithm>
#include <cmath>

namespace pathfinding
{
namespace
{
constexpr std::int64_t kMaxCellsPerObstacle = 256;
}

bool KnownObstacles::Add(const Obstacle& obstacle)
{
    if (!m_keys.insert(obstacle.Key()).second)
    {
        return false;
    }
    const auto index = std::uint32_t(m_list.size());
    m_list.push_back(obstacle);
    m_seen.push_back(0);
    const Box& b = obstacle.box;
    const std::int64_t x0 = b.minX >> kShift;
    const std::int64_t x1 = b.maxX >> kShift;
    const std::int64_t y0 = b.minY >> kShift;
    const std::int64_t y1 = b.maxY >> kShift;
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerObstacle)
    {
        m_large.push_back(index);
        return true;
    }
    for (std::int64_t y = y0; y <= y1; ++y)
    {
        for (std::int64_t x = x0; x <= x1; ++x)
        {
            m_cells[Key(x, y)].push_back(index);
        }
    }
    return true;
}

template <class F> void KnownObstacles::ForCellsAlong(Vec a, Vec b, F&& f) const
{
    // Every cell the segment touches lies within one cell of a sample taken every half cell.
    const std::int64_t cell = std::int64_t(1) << kShift;
    const double length = Length(b - a);
    const auto steps = std::int64_t(std::ceil(length / double(cell / 2))) + 1;
    std::int64_t lastX = INT64_MIN;
    std::int64_t lastY = INT64_MIN;
    for (std::int64_t s = 0; s <= steps; ++s)
    {
        const double t = double(s) / double(steps);
        const auto cx = std::int64_t(std::floor(double(a.x) + t * double(b.x - a.x))) >> kShift;
        const auto cy = std::int64_t(std::floor(double(a.y) + t * double(b.y - a.y))) >> kShift;
        if (cx == lastX && cy == lastY)
        {
            continue;
        }
        lastX = cx;
        lastY = cy;
        for (std::int64_t y = cy - 1; y <= cy + 1; ++y)
        {
            for (std::int64_t x = cx - 1; x <= cx + 1; ++x)
            {
                auto it = m_cells.find(Key(x, y));
                if (it != m_cells.end() && !f(it->second))
                {
                    return;
                }
            }
        }
    }
    f(m_large);
}

bool KnownObstacles::SegmentClear(Vec a, Vec b) const
{
    if (++m_stamp == 0)
    {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_stamp = 1;
    }
    const Box box = Box::Around(a, b);
    bool clear = true;
    ForCellsAlong(a, b,
                  [&](const std::vector<std::uint32_t>& list)
                  {
                      for (std::uint32_t i : list)
                      {
                          if (m_seen[i] == m_stamp)
                          {
                              continue;
                          }
                          m_seen[i] = m_stamp;
                          const Obstacle& o = m_list[i];
                          if (o.box.Overlaps(box) && SegmentEnters(*o.polygon, o.offset, a, b))
                          {
                              clear = false;
                              return false;
                          }
                      }
                      return true;
                  });
    return clear;
}

bool KnownObstacles::Covers(Vec p, std::size_t except) const
{
    const auto test = [&](std::uint32_t i)
    {
        if (i == except)
        {
            return false;
        }
        const Obstacle& o = m_list[i];
        if (!o.box.Contains(p) || !InsideOrOn(*o.polygon, o.offset, p))
        {
            return false;
        }
        if (StrictlyInside(*o.polygon, o.offset, p))
        {
            return true;
        }
        for (const Vec& v : o.polygon->points)
        {
            if (v + o.offset == p)
            {
                return false;
            }
        }
        return true;
    };
    auto it = m_cells.find(Key(p.x >> kShift, p.y >> kShift));
    if (it != m_cells.end())
    {
        for (std::uint32_t i : it->second)
        {
            if (test(i))
            {
                return true;
            }
        }
    }
    for (std::uint32_t i : m_large)
    {
        if (test(i))
        {
            return true;
        }
    }
    return false;
}
} // namespace pathfinding
