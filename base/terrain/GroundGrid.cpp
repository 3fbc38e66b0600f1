/*
 * Maintains heights, normals and surface records as parallel grids in which each stage feeds the
 * next: heights give the height range and the cell normals, and a normal's steepness and direction
 * decide whether a point shows rock and which one. Init builds the grids; afterwards callers edit
 * heights or surfaces through the accessors and report the points to OnChanged, which runs the
 * stages in that order and passes the points on for redrawing. The methods that take point sets
 * skip indices outside the grid.
 */
#include "base/terrain/GroundGrid.h"

#include <algorithm>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr float kMinimumCrossLength = 1e-6f;

NiPoint3 NormalisedOrZero(const NiPoint3& v)
{
    const float length = v.Length();
    // Written as a negated comparison so that a length that is not a number also yields the zero
    // vector.
    if (!(length > kMinimumCrossLength))
    {
        return NiPoint3::ZERO;
    }
    return v * (1.0f / length);
}
} // namespace

NiPoint3 TriangleNormal(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c)
{
    // Corners given counter-clockwise as seen from above yield a normal with positive z;
    // CellNormal orders its triangles that way.
    return NormalisedOrZero((b - a).Cross(c - a));
}

bool GroundGrid::Init(std::int32_t n, float defaultHeight, bool singleRock, float terrainSize, float slopeFactor)
{
    if (n < 1)
    {
        n = 1;
    }
    m_SingleRock = singleRock;
    m_Size = n;
    m_Map = IAPGrid2D(n);
    m_terrainSize = terrainSize;
    m_slopeFactor = slopeFactor;
    m_roles = GetGroundSurfaceRoles();

    // The base surface is what a point returns to when it stops being steep, so both fields start
    // out equal.
    SurfaceData record;
    record.baseSurface = static_cast<std::int32_t>(m_roles.defaultSurface);
    record.currentSurface = record.baseSurface;
    // The grids are resized before the computations below, because ComputeNormals does nothing
    // unless heights and normals both hold n * n elements.
    m_heights.Resize(n, n, defaultHeight);
    // The corner (N - 1, N - 1) is never computed; it keeps this.
    m_normals.Resize(n, n, NiPoint3(0.0f, 0.0f, 1.0f));
    m_surfaces.Resize(n, n, record);
    UpdateHeightRange();
    ComputeNormals();
    return true;
}

void GroundGrid::Reset()
{
    // A size of 0 makes OnChanged ignore later calls. m_Map keeps its old width, so the normal
    // methods are stopped by their element count checks instead.
    m_Size = 0;
    m_MaxHeight = 0.0f;
    m_MinHeight = 0.0f;
    m_heights.Resize(0, 0, 0.0f);
    m_normals.Resize(0, 0, NiPoint3::ZERO);
    m_surfaces.Resize(0, 0, SurfaceData{});
}

void GroundGrid::OnChanged(const std::set<std::int32_t>& points, std::int32_t kind)
{
    if (m_Size == 0)
    {
        return;
    }
    switch (kind)
    {
    case kSurfacesChanged:
        // Rock is settled before the redraw requests, so that the viewer is notified once the
        // shown surfaces are final.
        UpdateRockSurfaces(points);
        InvalidateGroundSurfaces(points);
        InvalidateGroundExterior(points);
        break;
    case kHeightsChanged:
        UpdateHeightRange(points);
        // Has to run before UpdateRockSurfaces, which reads these normals and would otherwise
        // judge the old slope.
        UpdateNormals(points);
        InvalidateGroundHeights(points);
        if (UpdateRockSurfaces(points))
        {
            InvalidateGroundSurfaces(points);
            InvalidateGroundExterior(points);
        }
        break;
    case kOverlayChanged:
        InvalidateGroundOverlay(points);
        break;
    case kSurfacesSettled:
        UpdateRockSurfaces(points);
        InvalidateGroundExterior(points);
        break;
    default:
        break;
    }
}

void GroundGrid::UpdateHeightRange()
{
    // Every received ground message runs this over the whole grid: four heights at a time where
    // the processor allows, in locals (the members could alias the heights).
    float low = std::numeric_limits<float>::max();
    // Starting at 0 keeps the maximum from going below 0: heights of -0.2 and -0.1 give the range
    // -0.2 to 0.
    float high = 0.0f;
    const std::int32_t count = m_heights.Count();
    std::int32_t i = 0;
#if defined(__SSE2__)
    if (count >= 4)
    {
        // min(h, low) and max(h, high) keep the second operand when h is not a number, as the
        // comparisons of the scalar loop do.
        __m128 low4 = _mm_set1_ps(low);
        __m128 high4 = _mm_set1_ps(high);
        // Handles whole groups of four and leaves the rest to the scalar loop: with 10 heights it
        // covers 0 to 7, and 8 and 9 follow below. The load is the unaligned form because the
        // vector's storage need not start on a 16-byte boundary.
        for (; i + 4 <= count; i += 4)
        {
            const __m128 heights = _mm_loadu_ps(&m_heights[i]);
            low4 = _mm_min_ps(heights, low4);
            high4 = _mm_max_ps(heights, high4);
        }
        float lows[4];
        float highs[4];
        _mm_storeu_ps(lows, low4);
        _mm_storeu_ps(highs, high4);
        // Each lane has seen only every fourth height, so the four partial results are folded into
        // one.
        for (int lane = 0; lane < 4; ++lane)
        {
            low = lows[lane] < low ? lows[lane] : low;
            high = highs[lane] > high ? highs[lane] : high;
        }
    }
#endif
    for (; i < count; ++i)
    {
        const float height = m_heights[i];
        if (height < low)
        {
            low = height;
        }
        if (height > high)
        {
            high = height;
        }
    }
    m_MinHeight = low;
    m_MaxHeight = high;
}

void GroundGrid::UpdateHeightRange(const std::set<std::int32_t>& points)
{
    for (std::int32_t index : points)
    {
        if (!m_heights.Contains(index))
        {
            continue;
        }
        const float height = m_heights[index];
        if (height < m_MinHeight)
        {
            m_MinHeight = height;
        }
        if (height > m_MaxHeight)
        {
            m_MaxHeight = height;
        }
    }
}

// Reads the points at c + 1 and r + 1 unchecked, so c and r must not exceed n - 2.
NiPoint3 GroundGrid::CellNormal(std::int32_t c, std::int32_t r) const
{
    const std::int32_t n = m_Map.m_Width;
    const float s = m_terrainSize;
    // Heights are stored divided by the terrain size, so all three coordinates are multiplied by
    // it. This common factor leaves the normal's direction alone but affects the length compared
    // with kMinimumCrossLength.
    auto corner = [&](std::int32_t column, std::int32_t row)
    {
        return NiPoint3(static_cast<float>(column) * m_Map.m_InvScaleX * s,
                        static_cast<float>(row) * m_Map.m_InvScaleY * s, m_heights[column + row * n] * s);
    };
    const NiPoint3 p0 = corner(c, r);
    const NiPoint3 p1 = corner(c, r + 1);
    const NiPoint3 p2 = corner(c + 1, r);
    const NiPoint3 p3 = corner(c + 1, r + 1);
    NiPoint3 a;
    NiPoint3 b;
    // The longer diagonal splits the cell; equal diagonals split along P0-P3.
    if ((p3 - p0).Length() >= (p1 - p2).Length())
    {
        a = TriangleNormal(p0, p3, p1);
        b = TriangleNormal(p0, p2, p3);
    }
    else
    {
        a = TriangleNormal(p0, p2, p1);
        b = TriangleNormal(p2, p3, p1);
    }
    // Example with unit spacing, P1 at height 1 and the others at 0: the split runs along P1-P2,
    // both triangle normals have z 0.707 and their mean 0.816, so a is returned. Averaging alone
    // would make the ridge look flatter. On a flat cell all three agree and the mean is returned.
    const NiPoint3 mean = NormalisedOrZero(a + b);
    // The steeper of the two triangles wins (the first on a tie with the mean).
    if (mean.z > a.z)
    {
        return a;
    }
    if (mean.z > b.z)
    {
        return b;
    }
    return mean;
}

void GroundGrid::ComputeNormals()
{
    const std::int32_t n = m_Map.m_Width;
    if (n <= 0 || m_normals.Count() != n * n || m_heights.Count() != n * n)
    {
        return;
    }
    // A single point spans no cell, so it simply faces up.
    if (n == 1)
    {
        m_normals[0] = NiPoint3(0.0f, 0.0f, 1.0f);
        return;
    }
    for (std::int32_t r = 0; r < n - 1; ++r)
    {
        for (std::int32_t c = 0; c < n - 1; ++c)
        {
            m_normals[c + r * n] = CellNormal(c, r);
        }
    }
    // The points of the last column and row own no cell: they take their neighbour's normal.
    for (std::int32_t r = 0; r < n - 1; ++r)
    {
        m_normals[(n - 1) + r * n] = m_normals[(n - 2) + r * n];
    }
    // Stops before the last column. With n = 3 the cells are 0, 1, 3 and 4; points 2 and 5 copy 1
    // and 4, points 6 and 7 copy 3 and 4, and point 8 is left alone.
    for (std::int32_t c = 0; c < n - 1; ++c)
    {
        m_normals[c + (n - 1) * n] = m_normals[c + (n - 2) * n];
    }
}

// Recomputes just the cell whose lower corner is the given point. Other cells that share its
// height, and the copies in the last column and row, are left to UpdateNormalsAround.
void GroundGrid::UpdateNormals(const std::set<std::int32_t>& points)
{
    const std::int32_t n = m_Map.m_Width;
    if (n <= 1 || m_normals.Count() != n * n || m_heights.Count() != n * n)
    {
        return;
    }
    for (std::int32_t index : points)
    {
        if (index < 0 || index >= n * n)
        {
            continue;
        }
        const std::int32_t c = index % n;
        const std::int32_t r = index / n;
        if (c < n - 1 && r < n - 1)
        {
            m_normals[index] = CellNormal(c, r);
        }
    }
}

void GroundGrid::UpdateNormalsAround(const std::set<std::int32_t>& points)
{
    const std::int32_t n = m_Map.m_Width;
    if (n <= 0 || m_normals.Count() != n * n || m_heights.Count() != n * n || points.empty())
    {
        return;
    }
    if (n == 1)
    {
        m_normals[0] = NiPoint3(0.0f, 0.0f, 1.0f);
        return;
    }
    // Neighbouring points share cells: each cell is computed once.
    std::vector<std::int32_t> cells;
    cells.reserve(points.size() * 4);
    for (std::int32_t index : points)
    {
        if (index < 0 || index >= n * n)
        {
            continue;
        }
        const std::int32_t c = index % n;
        const std::int32_t r = index / n;
        // A point is a corner of up to four cells, clamped here to those that exist. With n = 4,
        // point 5 gives cells 0, 1, 4 and 5, point 0 gives only cell 0, and point 15 only cell 10.
        for (std::int32_t row = std::max(r - 1, 0); row <= std::min(r, n - 2); ++row)
        {
            for (std::int32_t column = std::max(c - 1, 0); column <= std::min(c, n - 2); ++column)
            {
                cells.push_back(column + row * n);
            }
        }
    }
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    for (std::int32_t cell : cells)
    {
        const std::int32_t column = cell % n;
        const std::int32_t row = cell / n;
        const NiPoint3 normal = CellNormal(column, row);
        m_normals[cell] = normal;
        // Refreshes the copies held by the points without a cell. The cell at (n - 2, n - 2) feeds
        // both borders, so the two tests are independent.
        if (column == n - 2)
        {
            m_normals[(n - 1) + row * n] = normal;
        }
        if (row == n - 2)
        {
            m_normals[column + (n - 1) * n] = normal;
        }
    }
}

bool GroundGrid::UpdateRockSurfaces(const std::set<std::int32_t>& points)
{
    bool changed = false;
    for (std::int32_t index : points)
    {
        if (!m_surfaces.Contains(index) || !m_normals.Contains(index))
        {
            continue;
        }
        const NiPoint3& normal = m_normals[index];
        SurfaceData& record = m_surfaces[index];
        // A smaller z means a steeper slope: with a factor of 0.7, z 0.6 shows rock, while z equal
        // to the factor does not.
        if (m_slopeFactor > normal.z)
        {
            const std::int32_t rock = RockSurfaceFor(NormalisedOrZero(NiPoint3(normal.x, normal.y, 0.0f)));
            if (rock != record.currentSurface)
            {
                record.currentSurface = rock;
                // Snow is cleared only when the rock surface changes; it is not brought back when
                // the point later returns to its base surface.
                record.snow = 0.0f;
                changed = true;
            }
        }
        else if (record.baseSurface != record.currentSurface)
        {
            record.currentSurface = record.baseSurface;
            changed = true;
        }
    }
    return changed;
}

// Sorts slopes into four axes of 45 degrees each. A zero direction passes every test unchanged and
// ends as rockNorth.
std::int32_t GroundGrid::RockSurfaceFor(const NiPoint3& direction) const
{
    if (m_SingleRock)
    {
        return static_cast<std::int32_t>(m_roles.singleRock);
    }
    constexpr float kCos22 = 0.92388f; // cos 22.5 degrees
    constexpr float kSin22 = 0.38268f; // sin 22.5 degrees
    NiPoint3 d = direction;
    // Opposite slope directions share a rock surface.
    if (d * NiPoint3(kCos22, kSin22, 0.0f) < 0.0f)
    {
        d = -d;
    }
    if (d.x > kCos22)
    {
        return static_cast<std::int32_t>(m_roles.rockEast);
    }
    // The sine of 22.5 degrees is also the cosine of 67.5, so this band holds the diagonals and
    // the sign of y picks one: (-0.707, 0.707) was turned into (0.707, -0.707) and gives
    // rockSouthEast.
    if (d.x > kSin22)
    {
        return static_cast<std::int32_t>(d.y > 0.0f ? m_roles.rockNorthEast : m_roles.rockSouthEast);
    }
    return static_cast<std::int32_t>(m_roles.rockNorth);
}

std::size_t GroundGrid::MemoryBytes() const
{
    // Adds up reserved element storage, which can exceed what the current elements need.
    return m_heights.MemoryBytes() + m_normals.MemoryBytes() + m_surfaces.MemoryBytes();
}
