// The terraform system's ground operations for the building code: flat ground under objects that
// need it, locked ground under objects that hold it, path surfaces previewed, bought and removed,
// and the debug highlight of cells.
#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "engine/main/math/NiPoint3.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/TerraformSystem.h"
#include "game/location/WaySurfaces.h"

#include <algorithm>
#include <cmath>

namespace
{
// Heights closer than this (world units) count as the same.
constexpr float kFlatTolerance = 0.01f;
// The path surfaces, and the plain ground they turn back into.
constexpr std::int32_t kPlainGround = 5;

bool IsFinite(const NiPoint3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The current brush turned into an object's footprint for the life of this guard; the brush is
// restored afterwards. `valid` is false (logged, the brush untouched) when the object lacks a
// finite DIMENSION, TRANSLATION or ROTATION.
class ObjectFootprint
{
public:
    ObjectFootprint(const TerraformSystem& system, const GameObjectPtr& object)
    {
        if (!object)
        {
            return;
        }
        GameObject& o = *object;
        if (!o.HasVec3(DIMENSION) || !o.HasVec3(TRANSLATION) || !o.HasVec3(ROTATION))
        {
            LogConsoleFormat(LOGSOURCE(), L"Terraform: object # lacks DIMENSION, TRANSLATION or ROTATION", o.GetId());
            return;
        }
        const NiPoint3 size = *o.Vec3At(DIMENSION);
        translation = *o.Vec3At(TRANSLATION);
        const NiPoint3 rotation = *o.Vec3At(ROTATION);
        if (!IsFinite(size) || !IsFinite(translation) || !IsFinite(rotation))
        {
            LogConsoleFormat(LOGSOURCE(), L"Terraform: object # has a footprint that is no number", o.GetId());
            return;
        }
        const bool fenceLike = o.TestBool(FENCE) || o.TestBool(JAMBLESSRAIL) || o.TestBool(JAMB);
        const float margin = fenceLike ? system.m_FenceOffset : system.m_ObjectOffset;
        TerrainImpl* terrain = TERRAIN();
        const float halfCell = terrain->GetCellSize() * 0.5f;
        // The old brush goes on the brush stack before the first field is overwritten, and
        // m_pushed notes that one pop is owed. Fields not set below, m_Kind among them, are left
        // to the caller.
        TerraformBrush::PushBrush(terrain->m_Brush);
        m_pushed = true;
        TerraformBrush& brush = terrain->m_Brush;
        brush.m_Rectangle = true;
        brush.m_Angle = rotation.z;
        // Half a cell is the least radius, since a thin object or a negative margin could
        // otherwise give a brush too narrow to reach a grid point: with a cell of 100 and a sum of
        // 20, the radius becomes 50.
        brush.m_RadiusX = std::max(size.x + margin, halfCell);
        brush.m_RadiusY = std::max(size.y + margin, halfCell);
        brush.m_CenterX = translation.x;
        brush.m_CenterY = translation.y;
        valid = true;
    }
    ~ObjectFootprint()
    {
        if (m_pushed)
        {
            TerrainImpl* terrain = TERRAIN();
            TerraformBrush::PopBrush(terrain->m_Brush);
        }
    }
    ObjectFootprint(const ObjectFootprint&) = delete;
    ObjectFootprint& operator=(const ObjectFootprint&) = delete;

    bool valid = false;
    NiPoint3 translation;

private:
    bool m_pushed = false;
};

bool IsNetworkClient()
{
    return HasAppModeFlag(kAppModeClient);
}

// A surface change told to the ground grid, the grass and the cell objects.
void PropagateSurfaces(const std::set<std::int32_t>& cells)
{
    if (cells.empty())
    {
        return;
    }
    TERRAIN()->GetGroundGrid().OnChanged(cells, 0);
    PLANTSYSTEM()->UpdateRendererCells(0, cells);
    APPTERRAIN()->RefreshCellObjects(cells);
}
} // namespace

// Answers one of two questions about the cells under the current brush. With askPossible, true
// means that the free points can be brought to the height of those that are not free. Without it,
// true means that some point lies off the wanted height, so the ground is not flat. A z that is no
// number or a brush without cells gives false in both modes and leaves height unwritten.
bool TerraformSystem::CheckGroundFlat(float z, bool askPossible, float* height)
{
    if (!std::isfinite(z))
    {
        return false;
    }
    TerrainImpl* terrain = TERRAIN();
    CellList cells;
    if (!terrain->CollectBrushCells(cells, ~0u, true, false))
    {
        return false;
    }
    if (height)
    {
        *height = z;
    }
    GroundGrid& grid = terrain->GetGroundGrid();
    bool notFlat = false;
    bool pinned = false;
    bool possible = true;
    float reference = z;
    for (const BrushCell& cell : cells)
    {
        const float h = terrain->GetGridPointHeight(cell.index);
        if (std::fabs(h - z) > kFlatTolerance)
        {
            notFlat = true;
        }
        const std::uint32_t flags = grid.GetSurfaceData(cell.index).flags;
        // A point that is not free or lies on the border is taken as fixed, so the first one found
        // sets the height for the others. The loop may stop here because the second pass goes over
        // the cells again.
        if ((flags & SurfaceData::free) == 0 || (flags & SurfaceData::border) != 0)
        {
            pinned = true;
            reference = h;
            if (height)
            {
                *height = h;
            }
            break;
        }
    }
    if (pinned)
    {
        for (const BrushCell& cell : cells)
        {
            if (std::fabs(terrain->GetGridPointHeight(cell.index) - reference) > kFlatTolerance)
            {
                notFlat = true;
                // Example: a first pinned point at 10 makes 10 the reference. A free point at 12
                // only sets notFlat, as it can still be moved, but a second point at 12 that is
                // not free cannot meet 10, so no common height exists.
                if ((grid.GetSurfaceData(cell.index).flags & SurfaceData::free) == 0)
                {
                    possible = false;
                    break;
                }
            }
        }
    }
    return askPossible ? possible : notFlat;
}

bool TerraformSystem::CheckObjectGround(const GameObjectPtr& object, bool askPossible, float* height)
{
    // The guard must outlive the check, because CheckGroundFlat takes its cells from the brush the
    // guard has set; the old brush returns on leaving. An object without a valid footprint gives
    // false and leaves height alone.
    ObjectFootprint footprint(*this, object);
    return footprint.valid && CheckGroundFlat(footprint.translation.z, askPossible, height);
}

// Levels the free cells under the current brush to point.z. Only the centre and the kind are set
// here, so the caller supplies the radii and the angle and restores the brush if it must survive,
// as FlattenUnderObject does through its guard.
bool TerraformSystem::FlattenAt(const NiPoint3& point)
{
    if (!IsFinite(point))
    {
        LogConsoleFormat(LOGSOURCE(), L"Terraform: flattening at a point that is no number refused");
        return false;
    }
    TerrainImpl* terrain = TERRAIN();
    TerraformBrush& brush = terrain->m_Brush;
    brush.m_CenterX = point.x;
    brush.m_CenterY = point.y;
    brush.m_Kind = TerraformToolKind::kPlateau;
    // The grid stores heights scaled by the inverse terrain size, whereas point.z is in world
    // units.
    m_ReferenceHeight = point.z * terrain->GetInvTerrainSize();
    CellList cells;
    if (!terrain->CollectBrushCells(cells, SurfaceData::free, false, true))
    {
        return false;
    }
    RecordHeightChange(cells);
    SurfaceMap old;
    RecordOldSurfaces(cells, old);
    Grid<float>& heights = terrain->GetGroundGrid().Heights();
    for (const BrushCell& cell : cells)
    {
        heights.At(cell.index) = m_ReferenceHeight;
        AddChangedCell(cell.index, true);
    }
    if (!m_ChangedCells.empty())
    {
        // Only heights were written here, so the commit finds each surface as recorded and drops
        // its entry; what remains is the announcement of the cells when this process runs the
        // location service.
        CommitSurfaceChange(cells, old);
        PropagateChange(TerraformToolKind::kPlateau);
        m_ChangedCells.clear();
    }
    return true;
}

void TerraformSystem::FlattenUnderObject(const GameObjectPtr& object)
{
    if (IsNetworkClient() || !object || !object->TestBool(TERRAFORMER))
    {
        return;
    }
    ObjectFootprint footprint(*this, object);
    float height = 0.0f;
    // height comes back as the object's own z, or as the height of a pinned point when there is
    // one, so the free ground is levelled to meet ground that cannot move.
    if (footprint.valid && CheckGroundFlat(footprint.translation.z, true, &height))
    {
        FlattenAt(NiPoint3(footprint.translation.x, footprint.translation.y, height));
    }
}

void TerraformSystem::LockGroundUnderObject(const GameObjectPtr& object)
{
    if (IsNetworkClient() || !object || !object->TestBool(GROUNDLOCKER))
    {
        return;
    }
    // A lock is always released where it was taken: a second lock moves it.
    UnlockGroundUnderObject(object);
    ObjectFootprint footprint(*this, object);
    if (!footprint.valid)
    {
        return;
    }
    TerrainImpl* terrain = TERRAIN();
    terrain->m_Brush.m_Kind = TerraformToolKind::kFootprint;
    CellList cells;
    if (!terrain->CollectBrushCells(cells, ~0u, true, false))
    {
        return;
    }
    std::vector<std::int32_t> locked;
    locked.reserve(cells.size());
    for (const BrushCell& cell : cells)
    {
        // Only points whose lock reported success are remembered, so the later unlock releases
        // just what this object took.
        if (terrain->LockGridPoint(cell.index))
        {
            locked.push_back(cell.index);
        }
    }
    if (!locked.empty())
    {
        m_groundLocks[object->GetId()] = std::move(locked);
    }
}

void TerraformSystem::UnlockGroundUnderObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    // The points the lock took, not the footprint of now: the object may have been moved,
    // turned or resized since, and ground locked for ever is worse than any stale outline.
    const auto lock = m_groundLocks.find(object->GetId());
    if (lock == m_groundLocks.end())
    {
        return;
    }
    TerrainImpl* terrain = TERRAIN();
    for (std::int32_t index : lock->second)
    {
        terrain->UnlockGridPoint(index);
    }
    // Without the erase a second unlock would release the same points again and could undo a lock
    // held for another object.
    m_groundLocks.erase(lock);
}

// Unlike the object locks, these are noted nowhere. To take a lock back, the brush must cover the
// same points again when this is called with unlock set.
void TerraformSystem::LockGroundUnderBrush(bool unlock)
{
    TerrainImpl* terrain = TERRAIN();
    CellList cells;
    if (!terrain->CollectBrushCells(cells, ~0u, true, false))
    {
        return;
    }
    for (const BrushCell& cell : cells)
    {
        if (unlock)
        {
            terrain->UnlockGridPoint(cell.index);
        }
        else
        {
            terrain->LockGridPoint(cell.index);
        }
    }
}

// Previews a path on one cell: nothing is paid, recorded for undo or redrawn here.
// CommitWaySurfaces buys the preview, RevertWaySurfaces takes it back, and RefreshDisplay with
// ways set shows it. True means that the cell changed.
bool TerraformSystem::PaintWayCell(std::int32_t index, std::int32_t surface)
{
    Grid<SurfaceData>& grid = TERRAIN()->GetGroundGrid().Surfaces();
    if (!grid.Contains(index))
    {
        return false;
    }
    SurfaceData& data = grid[index];
    if (data.baseSurface == surface)
    {
        return false;
    }
    const std::int32_t price = BUILDTOOLS()->GetSurfacePrice(surface);
    // try_emplace keeps an existing entry. Ground 5 painted first with a path for 10 and then with
    // another for 25 leaves an entry with baseSurface 5 and amount 25.
    const auto [entry, added] =
        m_WaySurfaces.try_emplace(index, UndoSurfaceEntry{data.baseSurface, data.snow, price, true});
    if (!added)
    {
        // Painted over again: the ground from before the first preview is what a revert or the
        // undo must bring back.
        entry->second.amount = price;
    }
    data.baseSurface = surface;
    // Irrigation and decay are left alone during the preview, as the entry is given only the old
    // surface and snow; RepaintCell resets them on purchase.
    data.snow = 0.0f;
    return true;
}

void TerraformSystem::RevertWaySurfaces()
{
    if (m_WaySurfaces.empty())
    {
        return;
    }
    Grid<SurfaceData>& grid = TERRAIN()->GetGroundGrid().Surfaces();
    std::set<std::int32_t> restored;
    for (const auto& [index, entry] : m_WaySurfaces)
    {
        if (grid.Contains(index) && grid[index].baseSurface != entry.baseSurface)
        {
            grid[index].baseSurface = entry.baseSurface;
            grid[index].snow = entry.snow;
            restored.insert(index);
        }
    }
    PropagateSurfaces(restored);
    m_WaySurfaces.clear();
}

// Returns 0 when nothing is previewed or the account is blocked; a blocked account leaves the
// preview in place.
std::int32_t TerraformSystem::CommitWaySurfaces(const std::string& account)
{
    if (m_WaySurfaces.empty() || ECOSIM()->IsAccountBlocked(account))
    {
        return 0;
    }
    Grid<SurfaceData>& grid = TERRAIN()->GetGroundGrid().Surfaces();
    // A copy, because RevertWaySurfaces empties the map before the entries are used.
    const SurfaceMap bought = m_WaySurfaces;
    const std::int32_t first = bought.begin()->first;
    // Read before the revert, while the grid still shows the path. The first cell speaks for them
    // all, so a preview must hold a single path surface.
    const std::int32_t surface = grid.Contains(first) ? grid[first].baseSurface : kPlainGround;
    // Back to the ground from before the preview first, so that the undo step records that.
    RevertWaySurfaces();
    UNDOSYSTEM()->RecordSurfaces(bought);
    EcoSimImpl* economy = ECOSIM();
    std::set<std::int32_t> cells;
    for (const auto& [index, entry] : bought)
    {
        if (!grid.Contains(index))
        {
            continue;
        }
        RepaintCell(grid[index], surface);
        // Each cell is paid with the amount noted at its preview, so a price that changed since
        // then has no effect.
        economy->Transaction(account, entry.amount, 1.0f, true, false, false);
        cells.insert(index);
    }
    PropagateSurfaces(cells);
    return static_cast<std::int32_t>(bought.size());
}

void TerraformSystem::GetWayCells(std::vector<std::int32_t>& out) const
{
    out.clear();
    out.reserve(m_WaySurfaces.size());
    for (const auto& [index, entry] : m_WaySurfaces)
    {
        out.push_back(index);
    }
}

// Turns paths under the brush back into plain ground, but neither redraws the cells nor empties
// m_ChangedCells; both are left to the caller. The result tests that same set, so it must be empty
// on entry for true to mean that a path was removed.
bool TerraformSystem::ClearWaySurfaces()
{
    TerrainImpl* terrain = TERRAIN();
    CellList cells;
    if (!terrain->CollectBrushCells(cells, ~0u, true, true))
    {
        return false;
    }
    SurfaceMap old;
    RecordOldSurfaces(cells, old);
    GroundGrid& grid = terrain->GetGroundGrid();
    for (const BrushCell& cell : cells)
    {
        SurfaceData& data = grid.GetSurfaceData(cell.index);
        if (IsWaySurface(data.baseSurface))
        {
            RepaintCell(data, kPlainGround);
            AddChangedCell(cell.index, true);
        }
    }
    if (!m_ChangedCells.empty())
    {
        // Nothing was paid for the plain ground: the entries' amount 0 pays nothing back on undo.
        CommitSurfaceChange(cells, old);
    }
    return !m_ChangedCells.empty();
}

void TerraformSystem::RefreshDisplay(bool areas, bool ways)
{
    if (areas)
    {
        // The overlay propagation of the area tools; m_ChangedCells stays for the caller.
        PropagateChange(TerraformToolKind::kSetExteriorArea);
    }
    if (ways)
    {
        std::set<std::int32_t> cells;
        for (const auto& [index, entry] : m_WaySurfaces)
        {
            cells.insert(cells.end(), index);
        }
        PropagateSurfaces(cells);
    }
}

// Marks the cell and queues it in m_ChangedCells without redrawing; RefreshDisplay with areas set
// sends the queue out.
void TerraformSystem::HighlightCell(std::int32_t index)
{
    Grid<SurfaceData>& grid = TERRAIN()->GetGroundGrid().Surfaces();
    if (!grid.Contains(index) || grid[index].highlight == 1.0f)
    {
        return;
    }
    // Before the first settings read there is no set yet; a highlight without one could never
    // be cleared.
    if (!m_HighlightedCells)
    {
        m_HighlightedCells = std::make_unique<std::set<std::int32_t>>();
    }
    grid[index].highlight = 1.0f;
    m_HighlightedCells->insert(index);
    m_ChangedCells.insert(index);
}

void TerraformSystem::ClearHighlights()
{
    if (!m_HighlightedCells || m_HighlightedCells->empty())
    {
        return;
    }
    Grid<SurfaceData>& grid = TERRAIN()->GetGroundGrid().Surfaces();
    for (std::int32_t index : *m_HighlightedCells)
    {
        if (grid.Contains(index) && grid[index].highlight != 0.0f)
        {
            grid[index].highlight = 0.0f;
            AddChangedCell(index, true);
        }
    }
    m_HighlightedCells->clear();
}

// Unlike the preview in PaintWayCell, this resets the surface state as well, so no decay, snow or
// wet look of the old ground carries over to the new one.
void TerraformSystem::RepaintCell(SurfaceData& data, std::int32_t surface)
{
    data.baseSurface = surface;
    const std::vector<SurfaceRecord>& records = APPTERRAIN()->SurfaceRecords();
    // A surface without a record, such as a negative number, keeps the cell's old irrigation.
    if (surface >= 0 && static_cast<std::size_t>(surface) < records.size())
    {
        data.irrigation = records[static_cast<std::size_t>(surface)].defaultIrrigation;
    }
    data.decay = 0.0f;
    data.snow = 0.0f;
    data.flags &= ~SurfaceData::wetShown;
}
