// The terrain's height queries: the cache of refined heights, the height at a position and the
// ground under object footprints.
#include "base/terrain/TerrainImpl.h"

#include "base/terrain/TerrainHooks.h"
#include "base/utils/GeometryHelpers.h"
#include "engine/main/math/EngineMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// NaN marks a refined point not computed yet, so that every real height, 0 and negative ones
// included, can be cached. It compares unequal even to itself, so the tests must use std::isnan.
constexpr float kRefinedUnknown = std::numeric_limits<float>::quiet_NaN();
// The height of the ray that meets the ground from above.
constexpr float kRayStartHeight = 50000.0f;

// The smooth blend 3t^2 - 2t^3, as the cubic Bernstein sum with both inner control points on
// its ends.
float TerrainSmoothBlend(float t)
{
    // For t from 0 to 1 both terms are zero or more and the sum stays within 0 to 1, so a blended
    // height lies between the two it joins. At t = 0.5 it is 0.375 + 0.125 = 0.5.
    const float u = 1.0f - t;
    return 3.0f * u * t * t + t * t * t;
}

// Corrects by one turn at most, so the result lies in (-pi, pi] for input above -3 pi and up to 3
// pi: 1.5 pi becomes -0.5 pi, and -pi becomes pi.
float WrapIntoHalfTurn(float angle)
{
    if (angle > EngineMathConstants::Pi)
    {
        angle -= EngineMathConstants::TwoPi;
    }
    else if (angle <= -EngineMathConstants::Pi)
    {
        angle += EngineMathConstants::TwoPi;
    }
    return angle;
}
} // namespace

bool TerrainImpl::SetResolution(std::uint16_t resolution)
{
    // The ground viewer draws with factors 1 to 5; the cache refines alike, and a factor of 0
    // would leave it no cell to answer from.
    resolution = std::clamp<std::uint16_t>(resolution, 1, kMaxResolution);
    // Neighbouring cells share their edge points: 5 grid points at factor 3 give 3 * 4 + 1 = 13
    // refined points per side. Fewer than two grid points make no cell, and the cache stays empty.
    const std::int32_t size = m_NumGridPoints >= 2 ? resolution * (m_NumGridPoints - 1) + 1 : 0;
    const std::size_t entries = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    if (resolution == m_Resolution && !m_RefinedHeights.empty() && m_RefinedHeights.size() == entries)
    {
        std::fill(m_RefinedHeights.begin(), m_RefinedHeights.end(), kRefinedUnknown);
        return true;
    }
    m_RefinedHeights.clear();
    m_RefinedHeights.shrink_to_fit();
    m_RefinedHeights.assign(entries, kRefinedUnknown);
    m_refinedSize = size;
    m_Resolution = resolution;
    return true;
}

// The changed heights must be stored before the next height query: EnsureRefinedHeight would
// refill a forgotten point from the old ones and keep the result.
void TerrainImpl::InvalidateRefinedHeights(const std::set<std::int32_t>& points)
{
    if (m_RefinedHeights.empty())
    {
        return;
    }
    const std::int32_t n = m_NumGridPoints;
    if (points.size() >= static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
    {
        std::fill(m_RefinedHeights.begin(), m_RefinedHeights.end(), kRefinedUnknown);
        return;
    }
    // The box starts inside out, so the first valid index sets all four limits, and a highColumn
    // still at -1 means that no index was valid.
    std::int32_t lowColumn = n;
    std::int32_t lowRow = n;
    std::int32_t highColumn = -1;
    std::int32_t highRow = -1;
    for (std::int32_t index : points)
    {
        if (index < 0 || index >= n * n)
        {
            continue;
        }
        lowColumn = std::min(lowColumn, index % n);
        highColumn = std::max(highColumn, index % n);
        lowRow = std::min(lowRow, index / n);
        highRow = std::max(highRow, index / n);
    }
    if (highColumn < 0)
    {
        return;
    }
    const std::int32_t f = m_Resolution;
    const std::int32_t last = m_refinedSize - 1;
    // A refined point blends the grid points around it, so the box reaches past the changed
    // points by the blend's width.
    auto low = [&](std::int32_t v)
    {
        if (f <= 1)
        {
            return v;
        }
        const std::int32_t first = std::max(0, v * f - f / 2);
        return std::max(0, first - f);
    };
    auto high = [&](std::int32_t v)
    {
        if (f <= 1)
        {
            return std::min(v, last);
        }
        const std::int32_t first = std::min(last, v * f + (f - f / 2));
        return std::min(last, first + 2 * f);
    };
    // With factor 3, grid column 4 clears refined columns 12 - 1 - 3 = 8 to 12 + 2 + 6 = 20, a
    // margin around the columns 10 to 14 that blend it.
    const std::int32_t fromColumn = low(lowColumn);
    const std::int32_t toColumn = high(highColumn);
    const std::int32_t fromRow = low(lowRow);
    const std::int32_t toRow = high(highRow);
    for (std::int32_t r = fromRow; r <= toRow; ++r)
    {
        float* row = m_RefinedHeights.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(m_refinedSize);
        std::fill(row + fromColumn, row + toColumn + 1, kRefinedUnknown);
    }
}

float TerrainImpl::EnsureRefinedHeight(std::int32_t c, std::int32_t r)
{
    const std::int32_t m = m_refinedSize;
    if (c < 0 || r < 0 || c >= m || r >= m)
    {
        return kRefinedUnknown;
    }
    float& cached = m_RefinedHeights[static_cast<std::size_t>(r) * static_cast<std::size_t>(m) + c];
    if (!std::isnan(cached))
    {
        return cached;
    }
    const std::int32_t n = m_NumGridPoints;
    const Grid<float>& heights = m_GroundGrid.Heights();
    const float s = m_TerrainSize;
    auto h = [&](std::int32_t column, std::int32_t row) { return heights[column + row * n] * s; };
    const std::int32_t f = m_Resolution;
    if (f <= 1)
    {
        cached = h(c, r);
        return cached;
    }
    const std::int32_t c0 = c / f;
    const std::int32_t cf = c % f;
    const std::int32_t r0 = r / f;
    const std::int32_t rf = r % f;
    // The last refined point falls on the last grid point, which has no neighbour beyond it; its
    // own index stands in, so that h reads inside the grid.
    const std::int32_t c1 = c0 + 1 < n ? c0 + 1 : c0;
    const std::int32_t r1 = r0 + 1 < n ? r0 + 1 : r0;
    const float sc = TerrainSmoothBlend(static_cast<float>(cf) / static_cast<float>(f));
    const float sr = TerrainSmoothBlend(static_cast<float>(rf) / static_cast<float>(f));
    // A refined point on a grid point takes the stored height unblended, and one on a cell edge
    // blends only that edge's two ends, so the cells on both sides agree.
    if (cf == 0 && rf == 0)
    {
        cached = h(c0, r0);
    }
    else if (rf == 0)
    {
        cached = (1.0f - sc) * h(c0, r0) + sc * h(c1, r0);
    }
    else if (cf == 0)
    {
        cached = (1.0f - sr) * h(c0, r0) + sr * h(c0, r1);
    }
    else
    {
        // Blends along x on both rows first, then along y. In the middle of a cell at factor 2
        // both weights are 0.5, so rows of 0 and 100 give 50.
        const float lower = (1.0f - sc) * h(c0, r0) + sc * h(c1, r0);
        const float upper = (1.0f - sc) * h(c0, r1) + sc * h(c1, r1);
        cached = (1.0f - sr) * lower + sr * upper;
    }
    return cached;
}

bool TerrainImpl::GetHeightAt(NiPoint3* normal, float x, float y, float& height)
{
    const std::int32_t m = m_refinedSize;
    // NaN has to go before the clamp, which would pass it on to the integer casts. Infinite values
    // end at the terrain's edge.
    if (m < 2 || m_RefinedHeights.empty() || std::isnan(x) || std::isnan(y))
    {
        return false;
    }
    const float s = m_TerrainSize;
    x = std::clamp(x, 0.0f, s);
    y = std::clamp(y, 0.0f, s);
    const float step = s / static_cast<float>(m - 1);
    std::int32_t c = static_cast<std::int32_t>(x / step);
    std::int32_t r = static_cast<std::int32_t>(y / step);
    // A position on the far edge divides to m - 1, which starts no cell; it is answered from the
    // last cell, m - 2.
    if (c >= m - 1)
    {
        c = m - 2;
    }
    if (r >= m - 1)
    {
        r = m - 2;
    }
    const float x0 = static_cast<float>(c) * step;
    const float y0 = static_cast<float>(r) * step;
    const float x1 = static_cast<float>(c + 1) * step;
    const float y1 = static_cast<float>(r + 1) * step;
    const NiPoint3 a(x0, y0, EnsureRefinedHeight(c, r));
    const NiPoint3 b(x0, y1, EnsureRefinedHeight(c, r + 1));
    const NiPoint3 cc(x1, y0, EnsureRefinedHeight(c + 1, r));
    const NiPoint3 d(x1, y1, EnsureRefinedHeight(c + 1, r + 1));
    if (std::isnan(a.z) || std::isnan(b.z) || std::isnan(cc.z) || std::isnan(d.z))
    {
        return false;
    }
    const bool flip = IsGroundCellDiagonalTurned(r * m_NumGridPoints + c);
    float dx = x - a.x;
    const float dy = y - a.y;
    if (flip)
    {
        // Measured across the refined cell: its size is the cell size only at factor 1.
        dx = step - dx;
    }
    const NiPoint3* p1;
    const NiPoint3* p2;
    const NiPoint3* p3;
    // dy = dx is the diagonal that splits the cell: from a to d, or from b to cc in a turned cell,
    // where dx now runs from the right. Points above it take the upper triangle.
    if (dy > dx)
    {
        p1 = flip ? &b : &a;
        p2 = flip ? &cc : &b;
        p3 = &d;
    }
    else
    {
        p1 = &a;
        p2 = flip ? &b : &d;
        p3 = &cc;
    }
    NiPoint3 n = (*p2 - *p1).Cross(*p3 - *p2);
    const float length = n.Length();
    n = length > 1e-6f ? n * (1.0f / length) : NiPoint3::ZERO;
    // Without a z part the plane has no single height over (x, y), and the division below would be
    // by zero. height keeps the caller's value.
    if (n.z == 0.0f)
    {
        return false;
    }
    // The plane holds the points p with n * p = planeDistance, and t is the way down to it from
    // the start height. Flat ground at 100 gives t = 49900 and height 100; the sign of n cancels
    // out.
    const float planeDistance = n * *p1;
    const float t = (n * NiPoint3(x, y, kRayStartHeight) - planeDistance) / n.z;
    height = kRayStartHeight - t;
    if (normal)
    {
        // -n faces up for three of the four triangles; the upper one of a turned cell winds the
        // other way, and its normal must face up all the same.
        *normal = n.z < 0.0f ? -n : n;
    }
    return true;
}

bool TerrainImpl::FootprintCorners(float w, float l, float x, float y, float heading, float corners[4][2]) const
{
    const float s = m_TerrainSize;
    if (x + w / 2.0f < 0.0f || x - w / 2.0f > s || y + l / 2.0f < 0.0f || y - l / 2.0f > s)
    {
        return false;
    }
    // Before the turn K1 lies at (+w/2, +l/2) from the centre and K2 at (+w/2, -l/2); a positive
    // heading turns both from +x towards -y. The other two corners are their mirror images through
    // the centre.
    const float reach = std::sqrt((w * w + l * l) / 4.0f);
    const float spread = ApproxAngle(w, l);
    const float k1x = x + reach * std::cos(spread - heading);
    const float k1y = y + reach * std::sin(spread - heading);
    const float k2x = x + reach * std::cos(-(spread + heading));
    const float k2y = y + reach * std::sin(-(spread + heading));
    float(*k)[2] = corners;
    if (w > 0.0f && l > 0.0f)
    {
        k[0][0] = k1x, k[0][1] = k1y;
        k[1][0] = k2x, k[1][1] = k2y;
        k[2][0] = 2.0f * x - k2x, k[2][1] = 2.0f * y - k2y;
        k[3][0] = 2.0f * x - k1x, k[3][1] = 2.0f * y - k1y;
    }
    else if (!(w > 0.0f))
    {
        // A line along the object's y: K2 and its mirror are the ends.
        k[1][0] = k2x, k[1][1] = k2y;
        // Corners 0 and 2 share one end, 1 and 3 the other, which keeps the corner order of a full
        // footprint.
        k[0][0] = 2.0f * x - k2x, k[0][1] = 2.0f * y - k2y;
        k[2][0] = k[0][0], k[2][1] = k[0][1];
        k[3][0] = k2x, k[3][1] = k2y;
    }
    else
    {
        // A line along the object's x: K1 and its mirror are the ends.
        k[0][0] = k1x, k[0][1] = k1y;
        k[1][0] = k1x, k[1][1] = k1y;
        k[2][0] = 2.0f * x - k1x, k[2][1] = 2.0f * y - k1y;
        k[3][0] = k[2][0], k[3][1] = k[2][1];
    }
    return true;
}

float TerrainImpl::SampleHeight(float x, float y)
{
    float height = 0.0f;
    GetHeightAt(nullptr, x, y, height);
    return height;
}

void TerrainImpl::GetFootprintCornerHeights(float w, float l, float x, float y, float heading, float out[4])
{
    float k[4][2];
    if (!FootprintCorners(w, l, x, y, heading, k))
    {
        std::fill(out, out + 4, m_DefaultTerrainHeight);
        return;
    }
    const float first = SampleHeight(k[0][0], k[0][1]);
    // With the first height in all four, a footprint without width or length samples each distinct
    // end once. With both sizes, out[3] is only provisional until the last step replaces it.
    std::fill(out, out + 4, first);
    if (w > 0.0f)
    {
        out[2] = out[3] = SampleHeight(k[2][0], k[2][1]);
    }
    if (l > 0.0f)
    {
        out[1] = out[3] = SampleHeight(k[1][0], k[1][1]);
    }
    if (w > 0.0f && l > 0.0f)
    {
        out[3] = SampleHeight(k[3][0], k[3][1]);
    }
}

float TerrainImpl::GetFootprintLowestHeight(float w, float l, float x, float y, float heading)
{
    float k[4][2];
    if (!FootprintCorners(w, l, x, y, heading, k))
    {
        return m_DefaultTerrainHeight;
    }
    float lowest = std::min(SampleHeight(k[0][0], k[0][1]), SampleHeight(k[3][0], k[3][1]));
    if (l > 0.0f)
    {
        lowest = std::min({lowest, SampleHeight(k[1][0], k[1][1]), SampleHeight(k[2][0], k[2][1])});
    }
    return lowest;
}

float TerrainImpl::GetFootprintTilt(float& pitch, float& roll, float w, float l, float a, float b, float c, float d)
{
    pitch = 0.0f;
    roll = 0.0f;
    if (w > 0.0f)
    {
        pitch = WrapIntoHalfTurn(EngineMath::ApproxPolarAngle(a - c, w));
    }
    if (l > 0.0f)
    {
        // Takes the steeper of the two sides along y and keeps its sign: a - b = 2 against c - d =
        // -5 gives -5. Equal steepness takes a - b.
        const float rise = std::fabs(a - b) < std::fabs(c - d) ? c - d : a - b;
        roll = WrapIntoHalfTurn(EngineMath::ApproxPolarAngle(rise, l));
    }
    const float highest = std::max({a, b, c, d});
    const float lowest = std::min({a, b, c, d});
    return (highest + lowest) / 2.0f;
}
