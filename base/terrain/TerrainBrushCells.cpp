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
    std::int32_t from = 0;
    std::int32_t to = -1;
};

BrushRange ClampBrushRange(std::int32_t from, std::int32_t to, std::int32_t size)
{
    return {std::max(from, 0), std::min(to, size - 1)};
}
} // namespace

bool TerrainImpl::CollectBrushCells(std::vector<BrushCell>& out, std::uint32_t mask, bool all, bool respectFlags)
{
    if (m_numGridPoints == 0)
    {
        return false;
    }
    const TerraformBrush& b = brush;
    if (!AllFinite({b.centerX, b.centerY, b.radiusX, b.radiusY, b.angle}))
    {
        ReportUnusableFootprint();
        return false;
    }
    const float s = m_terrainSize;
    const IAPGrid2D& map = m_groundGrid.Map();
    const Grid<SurfaceData>& surfaces = m_groundGrid.Surfaces();
    const bool cellMode = IsCellToolKind(b.kind);
    const bool skipFlags = respectFlags && !exteriorCheckOff;
    const float cx = b.centerX / s;
    const float cy = b.centerY / s;
    const float offsetX = cellMode ? map.invScaleX / 2.0f : 0.0f;
    const float offsetY = cellMode ? map.invScaleY / 2.0f : 0.0f;

    // The flags filter every candidate passes; index out.
    auto accepted = [&](std::int32_t column, std::int32_t row, std::int32_t& index)
    {
        index = column + row * map.width;
        if (!surfaces.Contains(index))
        {
            return false;
        }
        const std::uint32_t flags = surfaces[index].flags;
        if (skipFlags)
        {
            if ((flags & SurfaceData::kExterior) != 0)
            {
                return false;
            }
            if (b.rectangle && !cellMode && (flags & SurfaceData::kBorder) != 0)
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
        map.ToGridCoords(lowColumn, lowRow, (b.centerX - extentX) / s, (b.centerY - extentY) / s, cellMode);
        map.ToGridCoords(highColumn, highRow, (b.centerX + extentX) / s, (b.centerY + extentY) / s, cellMode);
        const BrushRange columns = ClampBrushRange(lowColumn, highColumn, map.width);
        const BrushRange rows = ClampBrushRange(lowRow, highRow, map.height);
        for (std::int32_t column = columns.from; column <= columns.to; ++column)
        {
            for (std::int32_t row = rows.from; row <= rows.to; ++row)
            {
                std::int32_t index = 0;
                if (accepted(column, row, index))
                {
                    visit(index, static_cast<float>(column) * map.invScaleX + offsetX,
                          static_cast<float>(row) * map.invScaleY + offsetY);
                }
            }
        }
    };

    if (!b.rectangle)
    {
        const float radius = b.radiusX / s;
        forCandidates(b.radiusX, b.radiusX,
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

    const float degrees = std::floor(b.angle * 180.0f / EngineMathConstants::Pi + 0.5f);
    float extentX = b.radiusX;
    float extentY = b.radiusY;
    float limitX = (b.radiusX + 1.0f) / s;
    float limitY = (b.radiusY + 1.0f) / s;
    bool turned = false;
    Matrix3x3 rotation;
    if (degrees == 90.0f || degrees == 270.0f)
    {
        extentX = b.radiusY;
        extentY = b.radiusX;
        std::swap(limitX, limitY);
    }
    else if (degrees != 0.0f && degrees != 180.0f)
    {
        // Any other angle (360 and negative ones too): the box around the turned corners, and
        // every candidate must lie inside the turned rectangle.
        turned = true;
        rotation.SetRotationAboutZ(b.angle);
        float lowX = INFINITY;
        float lowY = INFINITY;
        float highX = -INFINITY;
        float highY = -INFINITY;
        for (float sx : {-1.0f, 1.0f})
        {
            for (float sy : {-1.0f, 1.0f})
            {
                NiPoint3 corner;
                TransposeMultiplyPoint(corner, NiPoint3(sx * b.radiusX, sy * b.radiusY, 0.0f), rotation);
                lowX = std::min(lowX, corner.x);
                highX = std::max(highX, corner.x);
                lowY = std::min(lowY, corner.y);
                highY = std::max(highY, corner.y);
            }
        }
        extentX = (highX - lowX) / 2.0f;
        extentY = (highY - lowY) / 2.0f;
        limitX = (std::max(b.radiusX, b.radiusY) + 1.0f) / s;
        limitY = limitX;
    }
    const float halfX = b.radiusX / s;
    const float halfY = b.radiusY / s;
    forCandidates(extentX, extentY,
                  [&](std::int32_t index, float px, float py)
                  {
                      if (turned)
                      {
                          NiPoint3 local;
                          TransposeMultiplyPoint(local, NiPoint3(px - cx, py - cy, 0.0f), rotation);
                          if (std::fabs(local.x) > halfX || std::fabs(local.y) > halfY)
                          {
                              return;
                          }
                      }
                      const float dx = std::fabs(px - cx);
                      const float dy = std::fabs(py - cy);
                      if (dx <= limitX && dy <= limitY)
                      {
                          out.push_back({index, std::max(dx, dy)});
                      }
                  });
    return !out.empty();
}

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

bool TerrainImpl::GetCellsInRadius(float x, float y, std::set<std::int32_t>& out, float radius)
{
    if (m_numGridPoints == 0)
    {
        return false;
    }
    if (!AllFinite({x, y}) || std::isnan(radius))
    {
        ReportUnusableFootprint();
        return false;
    }
    TerraformBrush::PushBrush(brush);
    const float halfCell = m_terrainSize / static_cast<float>(m_numGridPoints - 1) / 2.0f;
    brush.rectangle = false;
    brush.radiusX = std::max(radius, halfCell);
    brush.radiusY = brush.radiusX;
    brush.centerX = x;
    brush.centerY = y;
    brush.angle = 0.0f;
    const bool result = CollectBrushCellSet(out, false);
    TerraformBrush::PopBrush(brush);
    return result;
}

bool TerrainImpl::GetCellsInRect(std::set<std::int32_t>& out, float x, float y, float halfX, float halfY, float angle,
                                 bool cells)
{
    if (m_numGridPoints == 0)
    {
        return false;
    }
    if (!AllFinite({x, y, halfX, halfY, angle}))
    {
        ReportUnusableFootprint();
        return false;
    }
    TerraformBrush::PushBrush(brush);
    const float halfCell = m_terrainSize / static_cast<float>(m_numGridPoints - 1) / 2.0f;
    brush.rectangle = true;
    brush.radiusX = std::max(halfX, halfCell);
    brush.radiusY = std::max(halfY, halfCell);
    brush.centerX = x;
    brush.centerY = y;
    brush.angle = angle;
    if (cells)
    {
        brush.kind = TerraformToolKind::kFootprint;
    }
    if (brush.kind == TerraformToolKind::kFootprint)
    {
        brush.kind = TerraformToolKind::kPaint;
    }
    const bool result = CollectBrushCellSet(out, false);
    TerraformBrush::PopBrush(brush);
    return result;
}

bool TerrainImpl::GetGridPointsInRect(float halfX, float halfY, float x, float y, std::vector<std::int32_t>& out)
{
    if (m_numGridPoints == 0)
    {
        return false;
    }
    if (!AllFinite({halfX, halfY, x, y}))
    {
        ReportUnusableFootprint();
        return false;
    }
    const float s = m_terrainSize;
    const IAPGrid2D& map = m_groundGrid.Map();
    // Just under one unit in from each side, so a rectangle ending on a grid point leaves it out.
    const float ex = halfX - 0.99999988f;
    const float ey = halfY - 0.99999988f;
    std::int32_t lowColumn = 0;
    std::int32_t lowRow = 0;
    std::int32_t highColumn = 0;
    std::int32_t highRow = 0;
    map.ToGridCoords(lowColumn, lowRow, (x - ex) / s, (y - ey) / s, true);
    map.ToGridCoords(highColumn, highRow, (x + ex) / s, (y + ey) / s, true);
    const BrushRange columns = ClampBrushRange(lowColumn, highColumn, map.width);
    const BrushRange rows = ClampBrushRange(lowRow, highRow, map.height);
    if (columns.to >= columns.from && rows.to >= rows.from)
    {
        out.reserve(out.size() + static_cast<std::size_t>(rows.to - rows.from + 1) *
                                     static_cast<std::size_t>(columns.to - columns.from + 1));
    }
    for (std::int32_t row = rows.from; row <= rows.to; ++row)
    {
        for (std::int32_t column = columns.from; column <= columns.to; ++column)
        {
            out.push_back(column + row * map.width);
        }
    }
    return !out.empty();
}

bool TerrainImpl::CollectGridPointsInRect(float x, float y, std::set<std::int32_t>& out, float halfX, float halfY)
{
    if (m_numGridPoints == 0)
    {
        return false;
    }
    if (!AllFinite({halfX, halfY, x, y}))
    {
        ReportUnusableFootprint();
        return false;
    }
    const float s = m_terrainSize;
    const IAPGrid2D& map = m_groundGrid.Map();
    std::int32_t lowColumn = 0;
    std::int32_t lowRow = 0;
    std::int32_t highColumn = 0;
    std::int32_t highRow = 0;
    map.ToGridCoords(lowColumn, lowRow, (x - halfX) / s, (y - halfY) / s, true);
    map.ToGridCoords(highColumn, highRow, (x + halfX) / s, (y + halfY) / s, true);
    const BrushRange columns = ClampBrushRange(lowColumn, highColumn, map.width);
    const BrushRange rows = ClampBrushRange(lowRow, highRow, map.height);
    for (std::int32_t row = rows.from; row <= rows.to; ++row)
    {
        for (std::int32_t column = columns.from; column <= columns.to; ++column)
        {
            out.insert(column + row * map.width);
        }
    }
    return !out.empty();
}
