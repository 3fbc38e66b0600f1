// The terrain tools' operations: what one step of each tool does to the grid points or cells
// under the brush.
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/terrain/TerrainImpl.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiCamera.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/AppTerrain.h"
#include "game/location/TerraformSystem.h"
#include "game/location/WaySurfaces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{
// The quantities every height tool works with, normalised like the stored heights.
struct HeightFrame
{
    // The member order matters here: stepN is computed from plateau, and low and high call
    // SnapStep, which reads snap, invS and plateau. A grid of n points has n - 1 gaps, so cell is
    // the world distance between neighbours, or 0 for a grid too small to have one.
    HeightFrame(const TerraformSystem& system, TerrainImpl& terrain)
        : invS(terrain.GetInvTerrainSize()), plateau(terrain.GetPlateauStepHeight()),
          stepN(plateau * terrain.GetInvTerrainSize()), minHeight(system.m_MinToolHeight),
          maxHeight(system.m_MaxToolHeight), snap(system.m_Snap)
    {
        const std::int32_t n = terrain.GetNumGridPoints();
        cell = n > 1 ? terrain.GetTerrainSize() / static_cast<float>(n - 1) : 0.0f;
        // Normalised like BrushCell::distance. Points farther out than this, roughly the outermost
        // cell of the brush, form the rim that the plateau tools treat separately.
        rim = (terrain.m_Brush.m_RadiusX - 0.99f * cell) * invS;
        low = SnapStep(minHeight);
        high = SnapStep(maxHeight);
    }

    // The nearest whole plateau step (halves going up) while snapping.
    float SnapStep(float x) const
    {
        // Without a usable step height the division would make every height a non-number.
        if (!snap || invS == 0.0f || !(plateau != 0.0f) || !std::isfinite(plateau))
        {
            return x;
        }
        // With a step of 100 and S = 1000, 0.26 becomes 2.6 steps, then 3, giving 0.3. Halves go
        // towards the larger value, so -2.5 steps becomes -2.
        return std::floor(x / invS / plateau + 0.5f) * plateau * invS;
    }

    // Needs minHeight <= maxHeight. A height that is no number passes through unchanged, so
    // Plateau and PlateauLevel test their result for being finite after this call.
    float Clamp(float x) const { return std::clamp(x, minHeight, maxHeight); }

    // The plateau steps between two heights, rounded up.
    std::int32_t Steps(float from, float to) const
    {
        // Written as a negated comparison so that a step height that is no number is refused along
        // with zero and negative ones.
        if (!(stepN > 0.0f))
        {
            return 0;
        }
        // A started step counts in full: from 0.30 to 0.55 with stepN 0.1 is 2.5 steps and counts
        // as 3.
        const float steps = std::ceil(std::fabs(to - from) / stepN);
        if (!std::isfinite(steps))
        {
            return 0;
        }
        // The cap keeps the value inside the 32-bit range, where the conversion from float is
        // defined.
        return static_cast<std::int32_t>(std::min(steps, 1.0e9f));
    }

    float invS;
    float plateau;
    float stepN;
    float minHeight;
    float maxHeight;
    bool snap;
    float cell = 0.0f;
    float rim = 0.0f;
    float low = 0.0f;
    float high = 0.0f;
};

// An amount of money from a float product, held inside the 32-bit range.
std::int32_t ToAmount(float value)
{
    if (!std::isfinite(value))
    {
        return 0;
    }
    // The limits are compared in double because float cannot hold the largest 32-bit integer
    // exactly; it would round up to a value the cast cannot take. The fraction is dropped towards
    // zero, so 12.9 gives 12 and -12.9 gives -12.
    const double truncated = std::trunc(static_cast<double>(value));
    return static_cast<std::int32_t>(std::clamp(truncated,
                                                static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}
} // namespace

// Moves the ground by one plateau step per press, however long the button is held. Only points on
// the near side of the reference height move, so repeated presses level the ground before they
// shift it as a whole.
bool TerraformSystem::RaiseLower(std::int32_t& cost)
{
    if (m_StrokeApplied)
    {
        return false;
    }
    // Set before the points are collected, so a press that finds no usable grid point is used up
    // as well.
    m_StrokeApplied = true;
    TerrainImpl* terrain = TERRAIN();
    CellList cells;
    if (!terrain->CollectBrushCells(cells, SurfaceData::free, false, true))
    {
        return false;
    }
    RecordHeightChange(cells);

    const HeightFrame frame(*this, *terrain);
    const bool raise = terrain->m_Brush.m_Kind == TerraformToolKind::kRaise;
    GroundGrid& grid = terrain->GetGroundGrid();
    Grid<float>& heights = grid.Heights();
    for (const BrushCell& cell : cells)
    {
        const std::int32_t v = cell.index;
        float& height = heights.At(v);
        bool changed = false;
        const auto remembered = m_RimHeights.find(v);
        if (remembered != m_RimHeights.end())
        {
            // A remembered rim point stays as it is while it is still on the rim. Once the brush
            // covers it further in, it receives its full height.
            if (cell.distance > frame.rim)
            {
                continue;
            }
            height = remembered->second;
            changed = true;
        }
        // Taken after the remembered height is put back, so cost counts only what the tool moves
        // from there.
        const float before = height;
        if ((grid.GetSurfaceData(v).flags & SurfaceData::touched) == 0)
        {
            if (raise)
            {
                // Ground below the lowest step is lifted just to that step. Otherwise, with the
                // reference at 0.3 and stepN 0.1, 0.2 becomes 0.3 and 0.3 becomes 0.4, while 0.35
                // stays.
                if (before < frame.low)
                {
                    height = frame.low;
                }
                else if (before <= m_ReferenceHeight)
                {
                    height = before + frame.stepN;
                }
            }
            else
            {
                // The mirror of raising: with the reference at 0.3 and stepN 0.1, 0.4 becomes 0.3
                // and 0.25 stays.
                if (before > frame.high)
                {
                    height = frame.high;
                }
                else if (before >= m_ReferenceHeight)
                {
                    height = before - frame.stepN;
                }
            }
            changed = changed || height != before;
        }
        if (changed)
        {
            CommitHeight(v, before, cost);
        }
    }
    // The answer is read from the shared set, not from this loop, so it is right only if
    // m_ChangedCells was empty on entry. The other operations that end this way rely on the same.
    return !m_ChangedCells.empty();
}

// Expects the caller to have written the new height into the grid already; it corrects that value
// in place and measures the cost from before to the corrected height.
void TerraformSystem::CommitHeight(std::int32_t v, float before, std::int32_t& cost)
{
    TerrainImpl* terrain = TERRAIN();
    const HeightFrame frame(*this, *terrain);
    GroundGrid& grid = terrain->GetGroundGrid();
    grid.GetSurfaceData(v).flags |= SurfaceData::touched;
    float& height = grid.Heights().At(v);
    // Rounding comes first so that the limits have the last word: with a limit of 0.95 and steps
    // of 0.1, 0.96 rounds to 1.0 and ends at 0.95, off the step raster.
    height = frame.Clamp(frame.SnapStep(height));
    AddChangedCell(v, true);
    // Needed because of the touched flag set above: the stroke's end clears the flags of the
    // points in this set.
    AddStrokeCell(v);
    cost += frame.Steps(before, height);
}

// Pulls each point towards the average height under the brush by a limited amount per step.
// Heights are not rounded and points are not marked as touched, so the effect goes on while the
// tool keeps acting.
bool TerraformSystem::Relax(float time)
{
    TerrainImpl* terrain = TERRAIN();
    CellList cells;
    if (!terrain->CollectBrushCells(cells, SurfaceData::free, false, true))
    {
        return false;
    }
    RecordHeightChange(cells);

    const HeightFrame frame(*this, *terrain);
    Grid<float>& heights = terrain->GetGroundGrid().Heights();
    // Summed in double so that adding many small heights does not lose precision.
    double sum = 0.0;
    for (const BrushCell& cell : cells)
    {
        sum += heights.At(cell.index);
    }
    const float average = static_cast<float>(sum / static_cast<double>(cells.size()));
    const float maxStep = terrain->m_Brush.m_Relaxation * time * frame.invS;
    const float radius = terrain->m_Brush.m_RadiusX * frame.invS;
    // A radius or strength that is no number, or no radius at all, moves nothing.
    if (!(radius > 0.0f) || !std::isfinite(maxStep) || !std::isfinite(radius))
    {
        return false;
    }
    // The sign of the strength is dropped because the clamp below needs a lower bound that does
    // not exceed the upper one.
    const float limit = std::fabs(maxStep);
    for (const BrushCell& cell : cells)
    {
        // Leaves out the outermost hundredth of the radius and everything beyond it, such as the
        // corners of a rectangle. These points still counted in the average.
        if (1.0f - cell.distance / radius <= 0.01f)
        {
            continue;
        }
        float& height = heights.At(cell.index);
        // With average 0.50 and limit 0.01, 0.60 moves to 0.59, while 0.505 lands exactly on 0.50;
        // a point never overshoots the average.
        const float delta = std::clamp(height - average, -limit, limit);
        height = frame.Clamp(height - delta);
        AddChangedCell(cell.index, true);
    }
    return !m_ChangedCells.empty();
}

// Blends each point with a Gaussian average of the points under the brush. Every point reads every
// other one, so the work grows with the square of the count: 400 points need 160,000 kernel values
// per step.
bool TerraformSystem::Smooth(float time)
{
    TerrainImpl* terrain = TERRAIN();
    CellList cells;
    if (!terrain->CollectBrushCells(cells, SurfaceData::free, false, true))
    {
        return false;
    }
    RecordHeightChange(cells);

    const HeightFrame frame(*this, *terrain);
    const TerraformBrush& brush = terrain->m_Brush;
    // The corner of a square lies sqrt(2) times its half size from the centre, so the fade reaches
    // zero there and not at the middle of the sides.
    const float radius = (brush.m_Rectangle ? std::numbers::sqrt2_v<float> : 1.0f) * brush.m_RadiusX * frame.invS;
    const float strength = brush.m_Relaxation * time;
    // Converts normalised distances to cells, so the kernel has the same width in cells on any
    // grid. Without a usable cell size it stays 0 and the check below refuses.
    const float perUnit = frame.cell * frame.invS > 0.0f ? 1.0f / (frame.cell * frame.invS) : 0.0f;
    if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(strength) || !(perUnit > 0.0f))
    {
        return false;
    }
    GroundGrid& grid = terrain->GetGroundGrid();
    const IAPGrid2D& map = grid.Map();
    const std::int32_t n = terrain->GetNumGridPoints();
    Grid<float>& heights = grid.Heights();

    // Positions in cells, once per entry.
    std::vector<float> xs(cells.size());
    std::vector<float> ys(cells.size());
    for (std::size_t j = 0; j < cells.size(); ++j)
    {
        xs[j] = static_cast<float>(cells[j].index % n) * map.m_InvScaleX * perUnit;
        ys[j] = static_cast<float>(cells[j].index / n) * map.m_InvScaleY * perUnit;
    }
    const float norm = 1.0f / std::sqrt(2.0f * std::numbers::pi_v<float>);
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        const float weight = 1.0f - std::min(cells[i].distance / radius, 1.0f);
        if (!(weight > 0.0f))
        {
            continue;
        }
        float sumW = 0.0f;
        float sumH = 0.0f;
        for (std::size_t j = 0; j < cells.size(); ++j)
        {
            const float dx = xs[j] - xs[i];
            const float dy = ys[j] - ys[i];
            // The standard deviation is one cell: a direct neighbour weighs about 0.61 of the
            // point itself. The point is part of its own sum, so sumW is above zero when it
            // divides below.
            const float g = std::exp(-0.5f * (dx * dx + dy * dy)) * norm;
            sumW += g;
            sumH += g * heights.At(cells[j].index);
        }
        float& height = heights.At(cells[i].index);
        // With height 0.40, local average 0.50, weight 0.5 and strength 0.2 the result is 0.9 *
        // 0.40 + 0.1 * 0.50 = 0.41. Heights change in place, so points later in the list read the
        // ones already smoothed.
        height = (1.0f - weight * strength) * height + weight * strength * sumH / sumW;
        AddChangedCell(cells[i].index, true);
    }
    return !m_ChangedCells.empty();
}

// Serves the whole plateau family: the kind selects either one common target height or a step
// relative to each point's own height. The touched flag keeps a point from being moved again in
// the same stroke.
bool TerraformSystem::Plateau(std::int32_t& cost)
{
    TerrainImpl* terrain = TERRAIN();
    CellList cells;
    if (!terrain->CollectBrushCells(cells, SurfaceData::free, false, true))
    {
        return false;
    }
    RecordHeightChange(cells);

    const HeightFrame frame(*this, *terrain);
    const TerraformBrush& brush = terrain->m_Brush;
    const std::int32_t kind = brush.m_Kind;
    // Only a brush with a radius of more than 1.98 cells has a rim that is treated separately.
    bool large = brush.m_RadiusX > 2.0f * 0.99f * frame.cell;
    // Kept as it is by the plain plateau. The two single-step kinds do not use the target; they
    // start from each point's own height.
    float target = m_ReferenceHeight;
    switch (kind)
    {
    case TerraformToolKind::kPlateauStepUpPlane:
        target = m_ReferenceHeight + frame.stepN;
        break;
    case TerraformToolKind::kPlateauStepDownPlane:
        target = m_ReferenceHeight - frame.stepN;
        break;
    case TerraformToolKind::kWater:
        target = (terrain->m_WaterLevel - frame.plateau) * frame.invS;
        break;
    case TerraformToolKind::kWaterCustom:
        target = (terrain->m_WaterLevel - brush.m_DefaultHeight) * frame.invS;
        break;
    case TerraformToolKind::kPlateauCustom:
        target = brush.m_DefaultHeight * frame.invS;
        break;
    default:
        break;
    }
    target = frame.Clamp(frame.SnapStep(target));
    // A target that is no number would spread into the grid.
    if (!std::isfinite(target))
    {
        return false;
    }

    GroundGrid& grid = terrain->GetGroundGrid();
    Grid<float>& heights = grid.Heights();
    for (const BrushCell& cell : cells)
    {
        const std::int32_t v = cell.index;
        float& height = heights.At(v);
        bool changed = false;
        const auto remembered = m_RimHeights.find(v);
        if (remembered != m_RimHeights.end())
        {
            if (cell.distance > frame.rim)
            {
                continue;
            }
            // Compared before the overwrite; afterwards the difference would be lost and the point
            // would not be handed on as changed.
            changed = remembered->second != height;
            height = remembered->second;
        }
        const float before = height;
        if ((grid.GetSurfaceData(v).flags & SurfaceData::touched) == 0)
        {
            switch (kind)
            {
            case TerraformToolKind::kPlateauStepUpPlane:
            case TerraformToolKind::kPlateauStepDownPlane:
            {
                large = false;
                const bool up = kind == TerraformToolKind::kPlateauStepUpPlane;
                // Apart from ground outside the step limits, every untouched point goes to the
                // same plane, from either side: with the reference at 0.3 and stepN 0.1, stepping
                // up takes both 0.2 and 0.6 to 0.4.
                if (up ? before < frame.low : before > frame.high)
                {
                    height = up ? frame.low : frame.high;
                }
                else if (height != target)
                {
                    height = target;
                }
                break;
            }
            case TerraformToolKind::kPlateauStepUp:
            case TerraformToolKind::kPlateauStepDown:
                height = kind == TerraformToolKind::kPlateauStepUp ? before + frame.stepN : before - frame.stepN;
                // The rim of a large brush moves half a step and remembers the full one: from 0.2
                // with stepN 0.1, full is 0.3 and the point gets 0.25 before any rounding. When
                // the brush later covers it further in, the branch above restores 0.3.
                if (large && cell.distance > frame.rim)
                {
                    const float full = height;
                    height = full + (before - full) * 0.5f;
                    m_RimHeights.emplace(v, full);
                }
                break;
            default: // plateau, the water tools and the custom plateau
                if (height != target)
                {
                    height = target;
                    // Once a point had to move, later points in the list are no longer remembered
                    // during this step.
                    large = false;
                }
                else if (large && cell.distance > frame.rim)
                {
                    m_RimHeights.emplace(v, target);
                }
                break;
            }
            changed = changed || height != before;
        }
        if (changed)
        {
            CommitHeight(v, before, cost);
        }
    }
    return !m_ChangedCells.empty();
}

// Sets all points under the brush to one height that follows the vertical mouse movement. The
// touched flag is not consulted, because the same points must be set again whenever the mouse
// moves.
bool TerraformSystem::PlateauLevel()
{
    if (!m_MouseMoved)
    {
        return false;
    }
    m_MouseMoved = false;
    TerrainImpl* terrain = TERRAIN();
    // Holds the brush at the press point, so dragging changes the height and not the place.
    terrain->m_Brush.m_CenterX = m_PressX;
    terrain->m_Brush.m_CenterY = m_PressY;
    CellList cells;
    if (!terrain->CollectBrushCells(cells, SurfaceData::free, false, true))
    {
        return false;
    }
    RecordHeightChange(cells);

    gui::WaitForGuiRenderThread();
    const NiCamera* camera = CAMERASYSTEM()->GetMasterCamera();
    if (!camera)
    {
        return false;
    }
    NiPoint3 origin;
    NiPoint3 direction;
    // Combines the column of the press with the current row, so sideways movement of the mouse has
    // no effect.
    if (!camera->ScreenPointToRay(m_PressMouseX, m_MouseY, origin, direction))
    {
        return false;
    }
    NiPoint3 across = camera->GetWorldDirection();
    across.z = 0.0f;
    const float length = across.Length();
    // A camera looking straight down has no horizontal direction; the zero vector then selects the
    // plane of constant x below.
    across = length > 1e-6f ? across * (1.0f / length) : NiPoint3(0.0f, 0.0f, 0.0f);
    // The ray is cut with the vertical plane through the press point across the main viewing
    // axis.
    const float along =
        std::fabs(across.y) > 0.2928932f ? (m_PressY - origin.y) / direction.y : (m_PressX - origin.x) / direction.x;
    // A ray parallel to the plane gives no height.
    if (!std::isfinite(along))
    {
        return false;
    }
    const HeightFrame frame(*this, *terrain);
    // If the press was at world height 120 and the ray meets the plane at 150 with S = 1000, the
    // level rises by 0.03: a reference of 0.30 gives 0.33.
    const float level = (origin.z + direction.z * along - m_PressZ) * frame.invS;
    const float height = frame.Clamp(frame.SnapStep(m_ReferenceHeight + level));
    if (!std::isfinite(height))
    {
        return false;
    }
    Grid<float>& heights = terrain->GetGroundGrid().Heights();
    for (const BrushCell& cell : cells)
    {
        heights.At(cell.index) = height;
        AddChangedCell(cell.index, true);
        AddStrokeCell(cell.index);
    }
    return !m_ChangedCells.empty();
}

// Adds a fixed pattern, not random noise: the sign and size depend on the point's row, column and
// distance from the brush centre, so an unmoved brush deepens the same bumps with each step.
bool TerraformSystem::Roughen(float time)
{
    TerrainImpl* terrain = TERRAIN();
    CellList cells;
    if (!terrain->CollectBrushCells(cells, SurfaceData::free, false, true))
    {
        return false;
    }
    RecordHeightChange(cells);

    const HeightFrame frame(*this, *terrain);
    const float amplitude = terrain->m_Brush.m_Strength * time / terrain->GetTerrainSize();
    const float radius = terrain->m_Brush.m_RadiusY * frame.invS;
    if (!std::isfinite(amplitude))
    {
        return true;
    }
    const std::int32_t n = terrain->GetNumGridPoints();
    Grid<float>& heights = terrain->GetGroundGrid().Heights();
    for (const BrushCell& cell : cells)
    {
        const std::int32_t column = cell.index % n;
        const std::int32_t row = cell.index / n;
        // Gives -0.55 where the column is odd and the row even, and +0.55 elsewhere. The product
        // is formed in 64 bits so that it cannot overflow on a large grid.
        float g =
            (column % 2 != 0 ? 0.5f : -0.5f) * ((static_cast<std::int64_t>(row) * column) % 2 != 0 ? 1.1f : -1.1f);
        const float share = radius > 0.0f ? std::clamp(1.0f - cell.distance / radius, 0.0f, 1.0f) : 0.0f;
        const std::int32_t ring = static_cast<std::int32_t>(share * 10.0f);
        // Ring 0 at the edge scales by 0.7, ring 7 by 0.2 and the others by -0.5. A point with
        // +0.55 in ring 5 therefore moves by -0.275 times the amplitude.
        g *= ring % 7 != 0 ? -0.5f : (ring % 3 != 0 ? 0.2f : 0.7f);
        float& height = heights.At(cell.index);
        height = frame.Clamp(height + g * amplitude);
        AddChangedCell(cell.index, true);
    }
    return true;
}

bool TerraformSystem::PaintSurface()
{
    TerrainImpl* terrain = TERRAIN();
    CellList cells;
    if (!terrain->CollectBrushCells(cells, ~0u, true, true))
    {
        return false;
    }
    SurfaceMap old;
    RecordOldSurfaces(cells, old);

    const TerraformBrush& brush = terrain->m_Brush;
    EcoSimImpl* economy = ECOSIM();
    GroundGrid& grid = terrain->GetGroundGrid();
    for (const BrushCell& cell : cells)
    {
        // Asked again for each cell because each purchase can change the account. When it blocks,
        // the cells painted so far stay and are still committed below.
        if (economy->IsAccountBlocked(kAccount))
        {
            break;
        }
        SurfaceData& data = grid.GetSurfaceData(cell.index);
        // Path surfaces are left to the path functions; this brush neither repaints them nor
        // clears their snow.
        if (IsWaySurface(data.baseSurface))
        {
            continue;
        }
        // The surface is there already, so clearing the snow is free and the noted amount stays 0.
        if (data.baseSurface == brush.m_Surface)
        {
            data.snow = 0.0f;
        }
        else
        {
            RepaintCell(data, brush.m_Surface);
            economy->Transaction(kAccount, brush.m_Price, 1.0f, true, false, false);
            // Notes the price paid for this cell so that undo can give it back.
            old[cell.index].amount = brush.m_Price;
        }
        AddChangedCell(cell.index, true);
    }
    if (!m_ChangedCells.empty())
    {
        CommitSurfaceChange(cells, old);
    }
    return !m_ChangedCells.empty();
}

bool TerraformSystem::PaintSnow()
{
    TerrainImpl* terrain = TERRAIN();
    CellList cells;
    if (!terrain->CollectBrushCells(cells, ~0u, true, true))
    {
        return false;
    }
    const float target = terrain->m_Brush.m_PaintAmount;
    SurfaceMap old;
    RecordOldSurfaces(cells, old);
    // Snow that is no number would never compare equal and would spread into the grid.
    if (!std::isfinite(target))
    {
        return false;
    }

    const std::int32_t price = terrain->m_Brush.m_Price;
    EcoSimImpl* economy = ECOSIM();
    GroundGrid& grid = terrain->GetGroundGrid();
    for (const BrushCell& cell : cells)
    {
        SurfaceData& data = grid.GetSurfaceData(cell.index);
        // An exact comparison is enough because painting stores this very value; a held brush
        // therefore does not charge again for a cell it has finished.
        if (data.snow == target)
        {
            continue;
        }
        // The price applies to a full change of 1.0, in either direction: at price 200, going from
        // 0.25 to 1.0 costs 150, and so does going back.
        const std::int32_t amount = ToAmount(static_cast<float>(price) * std::fabs(target - data.snow));
        if (economy->IsAccountBlocked(kAccount))
        {
            break;
        }
        economy->Transaction(kAccount, amount, 1.0f, true, false, false);
        old[cell.index].amount = amount;
        data.snow = target;
        AddChangedCell(cell.index, true);
    }
    if (!m_ChangedCells.empty())
    {
        CommitSurfaceChange(cells, old);
    }
    return !m_ChangedCells.empty();
}

// Marks or unmarks cells as exterior. Nothing is booked and no undo is recorded here.
bool TerraformSystem::SetAreas()
{
    TerrainImpl* terrain = TERRAIN();
    CellList cells;
    if (!terrain->CollectBrushCells(cells, ~0u, true, false))
    {
        return false;
    }
    const bool exterior = terrain->m_Brush.m_Kind == TerraformToolKind::kSetExteriorArea;
    GroundGrid& grid = terrain->GetGroundGrid();
    for (const BrushCell& cell : cells)
    {
        SurfaceData& data = grid.GetSurfaceData(cell.index);
        const bool isExterior = (data.flags & SurfaceData::exterior) != 0;
        if (isExterior == exterior)
        {
            continue;
        }
        data.flags = exterior ? (data.flags | SurfaceData::exterior) : (data.flags & ~SurfaceData::exterior);
        // The overlay value follows the flag, so both must change together.
        data.overlay = exterior ? 1.0f : 0.0f;
        AddChangedCell(cell.index, false);
    }
    return !m_ChangedCells.empty();
}
