#include "platform/pathfinding/SightSweep.h"

#include "platform/pathfinding/CornerGraph.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pathfinding
{
namespace
{
// Cells of the corner grid per side of the squares the walk culls first.
constexpr std::int64_t kSplit = 4;
// The walk starts from at most this many squares covering the grid.
constexpr std::int64_t kTopSquares = 16;
// A cell holding at most this many corners has them tested one by one, without its box.
constexpr std::size_t kCornersTestedAlone = 12;
// Pseudo-angles are exact to about 1e-15; every bucket decision keeps this margin.
constexpr double kAngleMargin = 1e-12;

// A direction's place on a turn counterclockwise from +x, in [0, 4): the angle's order without
// trigonometry.
double SweepAngle(double dx, double dy)
{
    const double p = dy / (std::fabs(dx) + std::fabs(dy));
    if (dx >= 0)
    {
        return dy >= 0 ? p : 4.0 + p;
    }
    return 2.0 - p;
}

double SweepAngle(Vec d)
{
    return SweepAngle(double(d.x), double(d.y));
}

bool SweepOpposite(std::int64_t a, std::int64_t b)
{
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

int SweepBucketIndex(int bucket, int buckets)
{
    return ((bucket % buckets) + buckets) % buckets;
}

// Heap orders: the least bound, the least distance on top.
constexpr auto ByBound = [](const auto& a, const auto& b) { return a.bound > b.bound; };
constexpr auto ByDistance = [](const auto& a, const auto& b) { return a.distance > b.distance; };
} // namespace

void SightSweep::Start(const CornerGraph& graph, Vec from, std::uint32_t own, const Box* behind)
{
    if (own == CornerGraph::kNoCorner)
    {
        Begin(graph, from, own, nullptr, nullptr, behind);
        return;
    }
    const GraphCorner& corner = graph.Corner(own);
    Begin(graph, from, own, &corner.prev, &corner.next, behind);
}

void SightSweep::StartAtCorner(const CornerGraph& graph, Vec from, Vec prev, Vec next)
{
    Begin(graph, from, CornerGraph::kNoCorner, &prev, &next, nullptr);
}

void SightSweep::Begin(const CornerGraph& graph, Vec from, std::uint32_t own, const Vec* prev, const Vec* next,
                       const Box* behind)
{
    m_graph = &graph;
    m_from = from;
    m_own = own;
    m_hasOwn = own != CornerGraph::kNoCorner;
    m_hasWedge = prev && next;
    m_closed.fill(kOpen);
    m_groupFar.fill(kOpen);
    m_partial.fill(-1);
    m_links.clear();
    m_shadows.clear();
    m_seenCorners.clear();
    m_blockers.clear();
    m_queue.clear();
    m_step.clear();
    m_focus = {from, 0.0, 1.0, 0.0};
    const CellLists& cells = graph.CornerCells();
    m_width = cells.Width();
    m_height = cells.Height();
    m_shift = cells.Shift();
    if (m_width > 0 && m_height > 0)
    {
        const Box lowest = cells.CellBox(0, 0);
        m_originX = lowest.minX;
        m_originY = lowest.minY;
    }
    int level = 0;
    std::int64_t size = 1;
    while (((cells.Width() + size - 1) / size) * ((cells.Height() + size - 1) / size) > kTopSquares)
    {
        ++level;
        size *= kSplit;
    }
    for (std::int64_t y = 0; y * size < cells.Height(); ++y)
    {
        for (std::int64_t x = 0; x * size < cells.Width(); ++x)
        {
            m_queue.push_back(Make(x, y, level));
        }
    }
    std::make_heap(m_queue.begin(), m_queue.end(), ByBound);
    if (m_hasWedge)
    {
        // No line of the corner may cut into its own obstacle: the directions into it and
        // their opposites are closed from the start.
        m_ownPrev = *prev - from;
        m_ownNext = *next - from;
        const std::int64_t turn = Cross(m_ownPrev, m_ownNext);
        if (turn != 0)
        {
            double lo = SweepAngle(turn > 0 ? m_ownPrev : m_ownNext);
            double hi = SweepAngle(turn > 0 ? m_ownNext : m_ownPrev);
            if (hi < lo)
            {
                hi += 4.0;
            }
            Close(lo, hi, 0);
            Close(lo + 2.0, hi + 2.0, 0);
        }
    }
    double lo = 0.0;
    double hi = 0.0;
    if (behind && RangeOf(from, *behind, lo, hi))
    {
        Close(hi, lo + 4.0, 0);
    }
}

void SightSweep::Seed(std::uint32_t obstacle)
{
    if (std::find(m_blockers.begin(), m_blockers.end(), obstacle) == m_blockers.end())
    {
        m_blockers.push_back(obstacle);
        AddShadow(obstacle);
    }
}

void SightSweep::KeepTurn(Vec along, int side)
{
    if (along == Vec{} || side == 0)
    {
        return;
    }
    // The directions clockwise of `along` (less than half a turn) have Cross(d, along) > 0.
    const double a = SweepAngle(along);
    if (side > 0)
    {
        Close(a + 2.0, a + 4.0, 0);
    }
    else
    {
        Close(a, a + 2.0, 0);
    }
}

void SightSweep::SetFocus(const Focus& focus)
{
    m_focus = focus;
    for (Pending& p : m_queue)
    {
        p = Make(p.x, p.y, p.level);
    }
    std::make_heap(m_queue.begin(), m_queue.end(), ByBound);
}

double SightSweep::NextBound() const
{
    return m_queue.empty() ? std::numeric_limits<double>::infinity() : m_queue.front().bound + m_focus.base;
}

SightSweep::Pending SightSweep::Make(std::int64_t x, std::int64_t y, int level) const
{
    Pending p{0.0, 0.0, std::int32_t(x), std::int32_t(y), level};
    const Box box = BoxOf(p);
    const auto gap = [](Vec v, const Box& b)
    {
        const double dx = double(std::clamp(v.x, b.minX, b.maxX) - v.x);
        const double dy = double(std::clamp(v.y, b.minY, b.maxY) - v.y);
        return std::sqrt(dx * dx + dy * dy);
    };
    p.distance = gap(m_from, box);
    p.bound = m_focus.near * p.distance + (m_focus.far > 0.0 ? m_focus.far * gap(m_focus.point, box) : 0.0);
    return p;
}

Box SightSweep::BoxOf(const Pending& p) const
{
    const int shift = 2 * p.level;
    const std::int64_t column0 = std::int64_t(p.x) << shift;
    const std::int64_t row0 = std::int64_t(p.y) << shift;
    const std::int64_t columns = std::min(std::int64_t(1) << shift, m_width - column0);
    const std::int64_t rows = std::min(std::int64_t(1) << shift, m_height - row0);
    const std::int64_t minX = m_originX + (column0 << m_shift);
    const std::int64_t minY = m_originY + (row0 << m_shift);
    return {minX, minY, minX + (columns << m_shift) - 1, minY + (rows << m_shift) - 1};
}

void SightSweep::Advance(double limit)
{
    const double bound = limit - m_focus.base;
    while (!m_queue.empty() && m_queue.front().bound <= bound)
    {
        std::pop_heap(m_queue.begin(), m_queue.end(), ByBound);
        m_step.push_back(m_queue.back());
        m_queue.pop_back();
        std::push_heap(m_step.begin(), m_step.end(), ByDistance);
    }
    // The nearest first: shadows found there hide more of the rest.
    while (!m_step.empty())
    {
        std::pop_heap(m_step.begin(), m_step.end(), ByDistance);
        const Pending p = m_step.back();
        m_step.pop_back();
        Look(p, bound);
    }
}

void SightSweep::Look(const Pending& p, double bound)
{
    const CellLists& cells = m_graph->CornerCells();
    if (p.level == 0)
    {
        // Up to kCornersTestedAlone corners are tested on their own for less than the cell's box.
        const std::vector<CellCorner>& corners = m_graph->CornersAt(p.x, p.y);
        if (corners.size() > kCornersTestedAlone && Hidden(BoxOf(p)))
        {
            return;
        }
        for (const CellCorner& corner : corners)
        {
            Candidate(corner);
        }
        return;
    }
    if (Hidden(BoxOf(p)))
    {
        return;
    }
    // The squares a level down; empty cells need no look.
    const std::int64_t size = std::int64_t(1) << (2 * (p.level - 1));
    if (p.level == 1)
    {
        // The cells of a square are looked at right away, nearest first: shadows found in
        // one hide the others, and their corners need no place in the step's heap.
        std::array<Pending, kSplit * kSplit> now;
        std::size_t count = 0;
        for (std::int64_t y = p.y * kSplit; y < p.y * kSplit + kSplit && y < cells.Height(); ++y)
        {
            for (std::int64_t x = p.x * kSplit; x < p.x * kSplit + kSplit && x < cells.Width(); ++x)
            {
                if (m_graph->CornersAt(x, y).empty())
                {
                    continue;
                }
                const Pending part = Make(x, y, 0);
                if (part.bound <= bound)
                {
                    now[count++] = part;
                }
                else
                {
                    m_queue.push_back(part);
                    std::push_heap(m_queue.begin(), m_queue.end(), ByBound);
                }
            }
        }
        std::sort(now.begin(), now.begin() + std::ptrdiff_t(count),
                  [](const Pending& a, const Pending& b) { return a.distance < b.distance; });
        for (std::size_t i = 0; i < count; ++i)
        {
            Look(now[i], bound);
        }
        return;
    }
    for (std::int64_t y = p.y * kSplit; y < p.y * kSplit + kSplit && y * size < cells.Height(); ++y)
    {
        for (std::int64_t x = p.x * kSplit; x < p.x * kSplit + kSplit && x * size < cells.Width(); ++x)
        {
            const Pending part = Make(x, y, p.level - 1);
            if (part.bound <= bound)
            {
                m_step.push_back(part);
                std::push_heap(m_step.begin(), m_step.end(), ByDistance);
            }
            else
            {
                m_queue.push_back(part);
                std::push_heap(m_queue.begin(), m_queue.end(), ByBound);
            }
        }
    }
}

void SightSweep::Candidate(const CellCorner& c)
{
    if (m_hasOwn && c.id == m_own)
    {
        return;
    }
    const Vec d{c.x - m_from.x, c.y - m_from.y};
    if (d == Vec{})
    {
        // Another obstacle's corner on the same point: a way around both.
        m_seenCorners.push_back(c.id);
        return;
    }
    if ((m_hasWedge && SweepOpposite(Cross(d, m_ownPrev), Cross(d, m_ownNext))) ||
        SweepOpposite(Cross(d, {c.prevX, c.prevY}), Cross(d, {c.nextX, c.nextY})) || Shadowed(d))
    {
        return;
    }
    const std::uint32_t blocker = m_graph->Blocker(m_from, {c.x, c.y});
    if (blocker == CornerGraph::kNoObstacle)
    {
        m_seenCorners.push_back(c.id);
        return;
    }
    if (std::find(m_blockers.begin(), m_blockers.end(), blocker) == m_blockers.end())
    {
        m_blockers.push_back(blocker);
        AddShadow(blocker);
    }
}

void SightSweep::AddShadow(std::uint32_t obstacle)
{
    const GraphObstacle& o = m_graph->ObstacleAt(obstacle);
    if (!o.alive || InsideOrOn(*o.polygon, o.offset, m_from))
    {
        return;
    }
    // The point lies outside the convex obstacle, which so fills less than half a turn: one pass
    // finds the vertices at both ends of it.
    Vec first = o.polygon->points.front() + o.offset - m_from;
    Vec last = first;
    std::int64_t far2 = 0;
    for (const Vec& v : o.polygon->points)
    {
        const Vec d = v + o.offset - m_from;
        if (Cross(first, d) < 0)
        {
            first = d;
        }
        if (Cross(last, d) > 0)
        {
            last = d;
        }
        far2 = std::max(far2, Dot(d, d));
    }
    const auto id = std::uint32_t(m_shadows.size());
    m_shadows.push_back({first, last, far2});
    const double lo = SweepAngle(first);
    double hi = SweepAngle(last);
    if (hi < lo)
    {
        hi += 4.0;
    }
    constexpr double kScale = kBuckets / 4.0;
    const int b0 = int(std::floor((lo - kAngleMargin) * kScale));
    const int b1 = int(std::floor((hi + kAngleMargin) * kScale));
    int full0 = 0;
    int full1 = 0;
    FullBuckets(lo, hi, full0, full1);
    if (full1 < full0)
    {
        full0 = b1 + 1;
        full1 = b1;
    }
    // The buckets the shadow covers in part keep it in their lists.
    for (int b = b0; b <= b1; ++b)
    {
        if (b == full0)
        {
            b = full1;
            continue;
        }
        const int bucket = SweepBucketIndex(b, kBuckets);
        m_links.push_back({id, m_partial[std::size_t(bucket)]});
        m_partial[std::size_t(bucket)] = std::int32_t(m_links.size() - 1);
    }
    CloseBuckets(full0, full1, far2);
}

void SightSweep::FullBuckets(double lo, double hi, int& first, int& last)
{
    // A bucket b covers [b, b + 1) / kScale; the width is a power of two, so these are the
    // exact integer forms of b / kScale > lo + margin and (b + 1) / kScale < hi - margin.
    constexpr double kScale = kBuckets / 4.0;
    first = int(std::floor((lo + kAngleMargin) * kScale)) + 1;
    last = int(std::ceil((hi - kAngleMargin) * kScale)) - 2;
}

void SightSweep::Close(double lo, double hi, std::int64_t far2)
{
    int first = 0;
    int last = 0;
    FullBuckets(lo, hi, first, last);
    CloseBuckets(first, last, far2);
}

void SightSweep::CloseBuckets(int first, int last, std::int64_t far2)
{
    if (last < first)
    {
        return;
    }
    if (last - first + 1 >= kBuckets)
    {
        first = 0;
        last = kBuckets - 1;
    }
    // At most two runs: up to the end of the turn and on from its start.
    const int start = SweepBucketIndex(first, kBuckets);
    const int count = last - first + 1;
    const int run = std::min(count, kBuckets - start);
    const auto close = [&](int from, int to)
    {
        std::int64_t* closed = m_closed.data();
        if (far2 <= 0)
        {
            // Closed from the start (distances are never negative).
            std::fill(closed + from, closed + to, std::int64_t(0));
            return;
        }
        for (int b = from; b < to; ++b)
        {
            closed[b] = std::min(closed[b], far2);
        }
    };
    close(start, start + run);
    close(0, count - run);
    RegroupBuckets(first, last);
}

void SightSweep::RegroupBuckets(int b0, int b1)
{
    if (b1 - b0 + 1 >= kBuckets)
    {
        b0 = 0;
        b1 = kBuckets - 1;
    }
    for (int b = b0 - b0 % kGroup; b <= b1; b += kGroup)
    {
        const int group = SweepBucketIndex(b, kBuckets) / kGroup;
        const std::int64_t* closed = m_closed.data() + group * kGroup;
        std::int64_t far = closed[0];
        for (int k = 1; k < kGroup; ++k)
        {
            far = std::max(far, closed[k]);
        }
        m_groupFar[std::size_t(group)] = far;
    }
}

bool SightSweep::Shadowed(Vec d) const
{
    constexpr double kScale = kBuckets / 4.0;
    const int bucket = std::min(int(SweepAngle(d) * kScale), kBuckets - 1);
    const std::int64_t d2 = Dot(d, d);
    if (d2 > m_closed[std::size_t(bucket)])
    {
        return true;
    }
    for (std::int32_t link = m_partial[std::size_t(bucket)]; link >= 0; link = m_links[std::size_t(link)].next)
    {
        const Shadow& s = m_shadows[m_links[std::size_t(link)].shadow];
        if (d2 > s.far2 && Cross(s.first, d) > 0 && Cross(d, s.last) > 0)
        {
            return true;
        }
    }
    return false;
}

void SightSweep::SectorsOf(Vec d, int& first, int& last)
{
    constexpr double kScale = kSectors / 4.0;
    const double a = SweepAngle(d);
    first = int(std::floor((a - kAngleMargin) * kScale));
    last = int(std::floor((a + kAngleMargin) * kScale));
    if (first < 0)
    {
        first += kSectors;
        last += kSectors;
    }
}

bool SightSweep::SectorsOf(Vec from, const Box& box, int& first, int& last)
{
    double lo = 0.0;
    double hi = 0.0;
    if (!RangeOf(from, box, lo, hi))
    {
        return false;
    }
    constexpr double kScale = kSectors / 4.0;
    first = int(std::floor((lo - kAngleMargin) * kScale));
    last = int(std::floor((hi + kAngleMargin) * kScale));
    if (first < 0)
    {
        first += kSectors;
        last += kSectors;
    }
    return true;
}

bool SightSweep::RangeOf(Vec from, const Box& box, double& lo, double& hi)
{
    if (box.Contains(from))
    {
        return false;
    }
    // Seen from outside, the box's directions run from one corner of its outline to another,
    // counterclockwise; which two follows from where the point lies around the box.
    const int column = from.x < box.minX ? 0 : (from.x > box.maxX ? 2 : 1);
    const int row = from.y < box.minY ? 0 : (from.y > box.maxY ? 2 : 1);
    // Per place (row * 3 + column): the first and the last corner, as (x is max, y is max).
    static constexpr std::uint8_t kFirst[9] = {0b01, 0b01, 0b11, 0b00, 0, 0b11, 0b00, 0b10, 0b10};
    static constexpr std::uint8_t kLast[9] = {0b10, 0b00, 0b00, 0b10, 0, 0b01, 0b11, 0b11, 0b01};
    const int place = row * 3 + column;
    const auto angle = [&](std::uint8_t corner)
    {
        const std::int64_t x = (corner & 1) ? box.maxX : box.minX;
        const std::int64_t y = (corner & 2) ? box.maxY : box.minY;
        return SweepAngle(double(x - from.x), double(y - from.y));
    };
    lo = angle(kFirst[place]);
    hi = angle(kLast[place]);
    if (hi < lo)
    {
        hi += 4.0;
    }
    // The box fills less than half a turn (a point on the line of one of its sides sees it
    // fill half a turn less a sliver).
    constexpr double kHalf = 2.0 - 1e-6;
    return hi - lo < kHalf;
}

bool SightSweep::Hidden(const Box& box) const
{
    double lo = 0.0;
    double hi = 0.0;
    if (!RangeOf(m_from, box, lo, hi))
    {
        return false;
    }
    const std::int64_t nx = std::clamp(m_from.x, box.minX, box.maxX) - m_from.x;
    const std::int64_t ny = std::clamp(m_from.y, box.minY, box.maxY) - m_from.y;
    const std::int64_t near2 = nx * nx + ny * ny;
    constexpr double kScale = kBuckets / 4.0;
    const int b0 = int(std::floor((lo - kAngleMargin) * kScale));
    const int b1 = int(std::floor((hi + kAngleMargin) * kScale));
    for (int b = b0; b <= b1; ++b)
    {
        const int bucket = SweepBucketIndex(b, kBuckets);
        if (bucket % kGroup == 0 && b + kGroup - 1 <= b1)
        {
            if (m_groupFar[std::size_t(bucket / kGroup)] >= near2)
            {
                return false;
            }
            b += kGroup - 1;
            continue;
        }
        if (m_closed[std::size_t(bucket)] >= near2)
        {
            return false;
        }
    }
    return true;
}
} // namespace pathfinding
