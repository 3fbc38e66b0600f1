// The terrain's footprint queries: the grid points or cells under a brush, and the grid points
// of an axis-aligned rectangle.
#include "base/terrain/TerrainImpl.h"

#include "base/utils/LogFormat.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/Matrix3x3.h"

#include <algorithm>
#include <cmath>

namespace
{
// Checked up front so that bad input is reported: a NaN centre would otherwise become -2^30 in
// FloorToGridInt and quietly give an empty range.
bool AllFinite(std::initializer_list<float> values)
{
    for (float value : values)
    {
        if (!std::isfinite(value))
        {
            return false;
        }
    }
    return true;
}

void ReportUnusableFootprint()
{
    LogDebugFormat(LOGSOURCE(), L"Terrain footprint with a position or size that is not a finite number refused");
}

// The candidate range of one axis, limited to the grid (no point outside it could be accepted).
struct BrushRange
{
    // The default range 0 to -1 is empty, as the loops run while from <= to.
    std::int32_t from = 0;
    std::int32_t to = -1;
};

BrushRange ClampBrushRange(std::int32_t from, std::int32_t to, std::int32_t size)
{
    // With size 5, the range 3 to 9 becomes 3 to 4, while -7 to -2 becomes 0 to -2, which is
    // empty.
    return {std::max(from, 0), std::min(to, size - 1)};
}
} // namespace

// Appends the grid points or cells under m_Brush, with their normalised distance from its centre.
// A box of candidates is scanned, and a candidate has to pass the flag filter and then the exact
// shape test. Earlier entries of out stay and count towards the result, so pass an empty vector to
// learn whether this brush covers anything.
bool TerrainImpl::CollectBrushCells(std::vector<BrushCell>& out, std::uint32_t mask, bool all, bool respectFlags)
{
    if (m_NumGridPoints == 0)
    {
        return false;
    }
    const TerraformBrush& b = m_Brush;
    if (!AllFinite({b.m_CenterX, b.m_CenterY, b.m_RadiusX, b.m_RadiusY, b.m_Angle}))
    {
        ReportUnusableFootprint();
        return false;
    }
    const float s = m_TerrainSize;
    const IAPGrid2D& map = m_GroundGrid.Map();
    const Grid<SurfaceData>& surfaces = m_GroundGrid.Surfaces();
    const bool cellMode = IsCellToolKind(b.m_Kind);
    // Lifts the exterior and border tests only; the mask still applies unless all is set.
    const bool skipFlags = respectFlags && !m_ExteriorCheckOff;
    const float cx = b.m_CenterX / s;
    const float cy = b.m_CenterY / s;
    // Cells are measured at their centres: with 5 points per axis the step is 0.25, so the centre
    // lies 0.125 past the lower corner.
    const float offsetX = cellMode ? map.m_InvScaleX / 2.0f : 0.0f;
    const float offsetY = cellMode ? map.m_InvScaleY / 2.0f : 0.0f;

    // The flags filter every candidate passes; index out.
    auto accepted = [&](std::int32_t column, std::int32_t row, std::int32_t& index)
    {
        index = column + row * map.m_Width;
        if (!surfaces.Contains(index))
        {
            return false;
        }
        const std::uint32_t flags = surfaces[index].flags;
        if (skipFlags)
        {
            if ((flags & SurfaceData::exterior) != 0)
            {
                return false;
            }
            // Only rectangles working on grid points leave out the outermost ring; circles and
            // cell tools may take it.
            if (b.m_Rectangle && !cellMode && (flags & SurfaceData::border) != 0)
            {
                return false;
            }
        }
        return all || (flags & mask) != 0;
    };
    // The candidates of the box centre +- extent, columns outside, rows inside.
    auto forCandidates = [&](float extentX, float extentY, auto visit)
    {
        std::int32_t lowColumn = 0;
        std::int32_t lowRow = 0;
        std::int32_t highColumn = 0;
        std::int32_t highRow = 0;
        // Outside cell mode the ends round to the nearest point, so a candidate can lie slightly
        // beyond the box and visit has the last word. On a 400 unit terrain with 5 points, centre
        // 200 and extent 130 give 0.7 to 3.3, so columns 1 to 3.
        map.ToGridCoords(lowColumn, lowRow, (b.m_CenterX - extentX) / s, (b.m_CenterY - extentY) / s, cellMode);
        map.ToGridCoords(highColumn, highRow, (b.m_CenterX + extentX) / s, (b.m_CenterY + extentY) / s, cellMode);
        const BrushRange columns = ClampBrushRange(lowColumn, highColumn, map.m_Width);
        const BrushRange rows = ClampBrushRange(lowRow, highRow, map.m_Height);
        // The column loop is outermost, which fixes the order of the entries; GetGridPointsInRect
        // goes row by row instead.
        for (std::int32_t column = columns.from; column <= columns.to; ++column)
        {
            for (std::int32_t row = rows.from; row <= rows.to; ++row)
            {
                std::int32_t index = 0;
                if (accepted(column, row, index))
                {
                    visit(index, static_cast<float>(column) * map.m_InvScaleX + offsetX,
                          static_cast<float>(row) * map.m_InvScaleY + offsetY);
                }
            }
        }
    };

    if (!b.m_Rectangle)
    {
        // The rim belongs to the circle: radius 100 on 400 units gives 0.25, which takes a point
        // one step of 0.25 away but not the diagonal one at about 0.354.
        const float radius = b.m_RadiusX / s;
        forCandidates(b.m_RadiusX, b.m_RadiusX,
                      [&](std::int32_t index, float px, float py)
                      {
                          const float dx = px - cx;
                          const float dy = py - cy;
                          const float distance = std::sqrt(dx * dx + dy * dy);
                          if (distance <= radius)
                          {
                              out.push_back({index, distance});
                          }
                      });
        return !out.empty();
    }

    // Rounded to whole degrees, so that an angle of 1.5708 radians compares equal to 90 and takes
    // the simple path below.
    const float degrees = std::floor(b.m_Angle * 180.0f / EngineMathConstants::Pi + 0.5f);
    float extentX = b.m_RadiusX;
    float extentY = b.m_RadiusY;
    // One world unit of slack keeps points on the edge from being lost to float rounding: a half
    // size of 50 accepts offsets up to 51.
    float limitX = (b.m_RadiusX + 1.0f) / s;
    float limitY = (b.m_RadiusY + 1.0f) / s;
    bool turned = false;
    Matrix3x3 rotation;
    if (degrees == 90.0f || degrees == 270.0f)
    {
        // A quarter turn only exchanges the two axes, so swapping sizes and limits replaces
        // rotating the candidates.
        extentX = b.m_RadiusY;
        extentY = b.m_RadiusX;
        std::swap(limitX, limitY);
    }
    else if (degrees != 0.0f && degrees != 180.0f)
    {
        // Any other angle (360 and negative ones too): the box around the turned corners, and
        // every candidate must lie inside the turned rectangle.
        turned = true;
        rotation.SetRotationAboutZ(b.m_Angle);
        // Start values beyond any corner, so the first corner sets all four.
        float lowX = INFINITY;
        float lowY = INFINITY;
        float highX = -INFINITY;
        float highY = -INFINITY;
        for (float sx : {-1.0f, 1.0f})
        {
            for (float sy : {-1.0f, 1.0f})
            {
                NiPoint3 corner;
                // The direction of the turn does not matter for the box: a rectangle centred on
                // the origin has the same one for an angle and its negative.
                TransposeMultiplyPoint(corner, NiPoint3(sx * b.m_RadiusX, sy * b.m_RadiusY, 0.0f), rotation);
                lowX = std::min(lowX, corner.x);
                highX = std::max(highX, corner.x);
                lowY = std::min(lowY, corner.y);
                highY = std::max(highY, corner.y);
            }
        }
        // Half sizes 100 and 50 at 45 degrees give an extent of about 106.07 on both axes.
        extentX = (highX - lowX) / 2.0f;
        extentY = (highY - lowY) / 2.0f;
        limitX = (std::max(b.m_RadiusX, b.m_RadiusY) + 1.0f) / s;
        limitY = limitX;
    }
    const float halfX = b.m_RadiusX / s;
    const float halfY = b.m_RadiusY / s;
    forCandidates(extentX, extentY,
                  [&](std::int32_t index, float px, float py)
                  {
                      if (turned)
                      {
                          NiPoint3 local;
                          // Brings the offset from the centre into the rectangle's own axes, where
                          // it can be compared with the half sizes directly.
                          TransposeMultiplyPoint(local, NiPoint3(px - cx, py - cy, 0.0f), rotation);
                          if (std::fabs(local.x) > halfX || std::fabs(local.y) > halfY)
                          {
                              return;
                          }
                      }
                      // Measured along the terrain's axes even for a turned rectangle; the larger
                      // of the two is stored as the distance, unlike the straight-line distance of
                      // a circle.
                      const float dx = std::fabs(px - cx);
                      const float dy = std::fabs(py - cy);
                      if (dx <= limitX && dy <= limitY)
                      {
                          out.push_back({index, std::max(dx, dy)});
                      }
                  });
    return !out.empty();
}

// Adds the indices under m_Brush to a set, dropping distances and ignoring the mask. The search
// fills a fresh vector, so the result speaks for this brush alone, whatever out held before.
bool TerrainImpl::CollectBrushCellSet(std::set<std::int32_t>& out, bool respectFlags)
{
    std::vector<BrushCell> cells;
    cells.reserve(64);
    if (!CollectBrushCells(cells, 0xFFFFFFFFu, true, respectFlags))
    {
        return false;
    }
    for (const BrushCell& cell : cells)
    {
        out.insert(cell.index);
    }
    return true;
}

// Borrows m_Brush as a circle but leaves its kind alone, so the current tool decides whether cells
// or grid points are found. Flags are ignored, so exterior ones are included.
bool TerrainImpl::GetCellsInRadius(float x, float y, std::set<std::int32_t>& out, float radius)
{
    if (m_NumGridPoints == 0)
    {
        return false;
    }
    // Only NaN is refused for the radius here: minus infinity is raised to half a step below, and
    // plus infinity is refused by CollectBrushCells.
    if (!AllFinite({x, y}) || std::isnan(radius))
    {
        ReportUnusableFootprint();
        return false;
    }
    // From here to PopBrush there must be no early return, or m_Brush would keep the query's
    // circle and the saved brush would stay on the stack.
    TerraformBrush::PushBrush(m_Brush);
    const float halfCell = m_TerrainSize / static_cast<float>(m_NumGridPoints - 1) / 2.0f;
    m_Brush.m_Rectangle = false;
    // At least half a grid step, so that a tiny radius is less likely to fall between points: 400
    // units with 5 points give 50.
    m_Brush.m_RadiusX = std::max(radius, halfCell);
    m_Brush.m_RadiusY = m_Brush.m_RadiusX;
    m_Brush.m_CenterX = x;
    m_Brush.m_CenterY = y;
    m_Brush.m_Angle = 0.0f;
    const bool result = CollectBrushCellSet(out, false);
    TerraformBrush::PopBrush(m_Brush);
    return result;
}

// Like GetCellsInRadius, but for a rectangle turned by angle in radians. With cells set it
// searches cells; otherwise the kind of the current brush decides.
bool TerrainImpl::GetCellsInRect(std::set<std::int32_t>& out, float x, float y, float halfX, float halfY, float angle,
                                 bool cells)
{
    if (m_NumGridPoints == 0)
    {
        return false;
    }
    if (!AllFinite({x, y, halfX, halfY, angle}))
    {
        ReportUnusableFootprint();
        return false;
    }
    TerraformBrush::PushBrush(m_Brush);
    const float halfCell = m_TerrainSize / static_cast<float>(m_NumGridPoints - 1) / 2.0f;
    m_Brush.m_Rectangle = true;
    m_Brush.m_RadiusX = std::max(halfX, halfCell);
    m_Brush.m_RadiusY = std::max(halfY, halfCell);
    m_Brush.m_CenterX = x;
    m_Brush.m_CenterY = y;
    m_Brush.m_Angle = angle;
    if (cells)
    {
        m_Brush.m_Kind = TerraformToolKind::kFootprint;
    }
    // kFootprint is 19, outside the range IsCellToolKind accepts, so without this switch the
    // search would run on grid points. It also covers a brush that already had this kind.
    if (m_Brush.m_Kind == TerraformToolKind::kFootprint)
    {
        m_Brush.m_Kind = TerraformToolKind::kPaint;
    }
    const bool result = CollectBrushCellSet(out, false);
    TerraformBrush::PopBrush(m_Brush);
    return result;
}

// Appends grid point indices row by row, without using the brush or the flags. The half sizes come
// before the position here, the reverse of the other queries, and as all four are floats the
// compiler does not notice a mix-up.
bool TerrainImpl::GetGridPointsInRect(float halfX, float halfY, float x, float y, std::vector<std::int32_t>& out)
{
    if (m_NumGridPoints == 0)
    {
        return false;
    }
    if (!AllFinite({halfX, halfY, x, y}))
    {
        ReportUnusableFootprint();
        return false;
    }
    const float s = m_TerrainSize;
    const IAPGrid2D& map = m_GroundGrid.Map();
    // Just under one unit in from each side, so a rectangle ending on a grid point leaves it out.
    const float ex = halfX - 0.99999988f;
    const float ey = halfY - 0.99999988f;
    std::int32_t lowColumn = 0;
    std::int32_t lowRow = 0;
    std::int32_t highColumn = 0;
    std::int32_t highRow = 0;
    // Both ends are floored: x = 200 and halfX = 100 on 400 units with 5 points give about 1.01 to
    // 2.99, so columns 1 and 2.
    map.ToGridCoords(lowColumn, lowRow, (x - ex) / s, (y - ey) / s, true);
    map.ToGridCoords(highColumn, highRow, (x + ex) / s, (y + ey) / s, true);
    const BrushRange columns = ClampBrushRange(lowColumn, highColumn, map.m_Width);
    const BrushRange rows = ClampBrushRange(lowRow, highRow, map.m_Height);
    // An empty range can give a negative length, which would become a huge size in the cast for
    // reserve.
    if (columns.to >= columns.from && rows.to >= rows.from)
    {
        out.reserve(out.size() + static_cast<std::size_t>(rows.to - rows.from + 1) *
                                     static_cast<std::size_t>(columns.to - columns.from + 1));
    }
    for (std::int32_t row = rows.from; row <= rows.to; ++row)
    {
        for (std::int32_t column = columns.from; column <= columns.to; ++column)
        {
            out.push_back(column + row * map.m_Width);
        }
    }
    // Also true when the only entries are those out held before the call.
    return !out.empty();
}

// Gives the covered range with both ends included. True means that the input was usable, not that
// a point is covered: a rectangle off the grid leaves a last column or row before the first.
bool TerrainImpl::GetGridPointRect(float x, float y, float halfX, float halfY, GridPointRect& out)
{
    // Reset first, so a refused query does not leave the caller's previous rectangle in place.
    out = GridPointRect();
    if (m_NumGridPoints == 0)
    {
        return false;
    }
    if (!AllFinite({halfX, halfY, x, y}))
    {
        ReportUnusableFootprint();
        return false;
    }
    const float s = m_TerrainSize;
    const IAPGrid2D& map = m_GroundGrid.Map();
    std::int32_t lowColumn = 0;
    std::int32_t lowRow = 0;
    std::int32_t highColumn = 0;
    std::int32_t highRow = 0;
    // No inset here, unlike GetGridPointsInRect: x = 200 and halfX = 100 on 400 units with 5
    // points give columns 1 to 3.
    map.ToGridCoords(lowColumn, lowRow, (x - halfX) / s, (y - halfY) / s, true);
    map.ToGridCoords(highColumn, highRow, (x + halfX) / s, (y + halfY) / s, true);
    const BrushRange columns = ClampBrushRange(lowColumn, highColumn, map.m_Width);
    const BrushRange rows = ClampBrushRange(lowRow, highRow, map.m_Height);
    out.firstColumn = columns.from;
    out.lastColumn = columns.to;
    out.firstRow = rows.from;
    out.lastRow = rows.to;
    out.width = map.m_Width;
    return true;
}

std::int32_t TerrainImpl::GetGridPointCount() const
{
    const IAPGrid2D& map = m_GroundGrid.Map();
    // The product fits, because IAPGrid2D::Set empties a map whose count would exceed the index
    // range.
    return map.m_Width > 0 && map.m_Height > 0 ? map.m_Width * map.m_Height : 0;
}

bool TerrainImpl::CollectGridPointsInRect(float x, float y, std::set<std::int32_t>& out, float halfX, float halfY)
{
    GridPointRect rect;
    if (!GetGridPointRect(x, y, halfX, halfY, rect))
    {
        return false;
    }
    // An empty range skips the loops, so a rectangle off the grid adds nothing.
    for (std::int32_t row = rect.firstRow; row <= rect.lastRow; ++row)
    {
        for (std::int32_t column = rect.firstColumn; column <= rect.lastColumn; ++column)
        {
            out.insert(column + row * rect.width);
        }
    }
    return !out.empty();
}
