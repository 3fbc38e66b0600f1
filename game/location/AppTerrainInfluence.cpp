// The influence overlay and the temperature zones of heat radiators and cooling units.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "game/build/BuildSystemImpl.h"
#include "game/location/AppTerrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Overlay values: the interior ground while an influence is shown, the areas of the shown
// object's name, the shown object's own area.
constexpr float kDimmed = 0.66f;
// Lies between the other two values, so an area of the same name stands out from the dimmed ground
// and still differs from the shown object's own area.
constexpr float kKindred = 0.33f;
constexpr float kLit = 0.0f;

bool IsExterior(const SurfaceData& data)
{
    return (data.flags & SurfaceData::exterior) != 0;
}
} // namespace

// Passes changed overlay values on to the ground mesh, the environment cells and the plants.
// Unless the ground viewer is showing the influence overlay it returns early, but the values the
// callers wrote into the grid stay there.
void AppTerrain::RedrawOverlay(const CellSet& cells)
{
    if (cells.empty() || GROUNDVIEWER()->overlayKind != GroundViewer::kOverlayInfluence)
    {
        return;
    }
    TERRAIN()->GetGroundGrid().OnChanged(cells, 4);
    // The frontier, waterside, rockside and wayside cells of the mesh (when it is loaded).
    COLLISIONSYSTEM()->UpdateEnvironmentCellsIn(4, cells);
    PLANTSYSTEM()->UpdateRendererCells(4, cells);
}

// Gives the whole interior ground one base value, dimmed or 0, and redraws only around the cells
// that differed. It touches neither overlayCells nor the heated and cooled cells; the areas
// themselves are painted by UpdateInfluenceOverlay, which has to run after this.
void AppTerrain::ShowInfluenceOverlay(const GameObjectPtr& object)
{
    const float value = BuildSystemImpl::ShowsInfluenceArea(object) ? kDimmed : 0.0f;
    Grid<SurfaceData>& grid = TERRAIN()->GetGroundGrid().Surfaces();
    CellSet changed;
    for (std::int32_t i = 0; i < grid.Count(); ++i)
    {
        SurfaceData& data = grid[i];
        if (!IsExterior(data) && data.overlay != value)
        {
            data.overlay = value;
            AddCellAndNeighbours(changed, i);
        }
    }
    RedrawOverlay(changed);
}

// Works in three passes: the cells remembered from the previous update go back to dimmed, the
// heated or cooled zone is rebuilt from its open sources, and the object's own area is painted
// last. The zone is filled whether or not the overlay is on screen, since only RedrawOverlay tests
// that.
void AppTerrain::UpdateInfluenceOverlay(const GameObjectPtr& object, bool excludeSelf)
{
    if (!object)
    {
        return;
    }
    TerrainImpl* terrain = TERRAIN();
    Grid<SurfaceData>& grid = terrain->GetGroundGrid().Surfaces();
    CellSet changed;

    for (std::int32_t cell : overlayCells)
    {
        if (grid.Contains(cell) && !IsExterior(grid[cell]) && grid[cell].overlay != kDimmed)
        {
            grid[cell].overlay = kDimmed;
            AddCellAndNeighbours(changed, cell);
        }
    }
    overlayCells.clear();

    // An object of neither kind leaves zone null, which skips the rebuild and keeps both cell sets
    // as they were.
    KeyId kind = 0;
    CellSet* zone = nullptr;
    if (object->TestBool(HEATRADIATOR))
    {
        kind = HEATRADIATOR;
        zone = &heatedCells;
    }
    else if (object->TestBool(COOLINGUNIT))
    {
        kind = COOLINGUNIT;
        zone = &cooledCells;
    }
    if (zone)
    {
        // The zone is emptied and refilled from the whole group because a cell does not record
        // which sources cover it: where two areas overlap, taking out one source's cells would
        // also take them from the other.
        zone->clear();
        // The group is copied: the loop below reads game objects, and nothing here may refile
        // them, but a copy keeps the walk safe whatever the accessors do.
        const CCellPartitionSystemImpl::IdSet group = CELLPARTITIONSYSTEM()->GetInfluenceGroup(kind);
        GameObjectManager* objects = GAMEOBJECTMANAGER();
        std::vector<std::int32_t> points;
        for (std::uint32_t id : group)
        {
            GameObjectPtr other = objects->ObjectOrNull(id);
            // A withdrawing object can still be filed in the group, so excludeSelf drops it by id.
            // Closed sources contribute no cells.
            if (!other || (excludeSelf && other->GetId() == object->GetId()) || !other->TestBool(OPEN))
            {
                continue;
            }
            const bool same = other->GetName() == object->GetName();
            const float radius = *other->FloatAt(INFLUENCERADIUS);
            const NiPoint3 center = GetSnappedInfluenceCenter(other);
            points.clear();
            if (!terrain->GetGridPointsInRect(radius, radius, center.x, center.y, points))
            {
                continue;
            }
            for (std::int32_t c : points)
            {
                SurfaceData& data = grid[c];
                if (IsExterior(data))
                {
                    continue;
                }
                // Sources with the object's name get the kindred value. The others only add their
                // cells to the zone and to the redraw, and leave the overlay value alone.
                if (same && data.overlay != kKindred)
                {
                    data.overlay = kKindred;
                    AddCellAndNeighbours(changed, c);
                }
                zone->insert(c);
                if (!same)
                {
                    AddCellAndNeighbours(changed, c);
                }
            }
        }
    }

    // The own area comes last so that it wins over kindred ones: a dimmed cell covered by both
    // goes from 0.66 to 0.33 and then to 0.
    const float radius = GetInfluenceRadius(object);
    const PathPosition position = GetInfluencePosition(object);
    std::vector<std::int32_t> own;
    if (terrain->GetGridPointsInRect(radius, radius, static_cast<float>(position.x), static_cast<float>(position.y),
                                     own))
    {
        for (std::int32_t c : own)
        {
            SurfaceData& data = grid[c];
            if (!IsExterior(data) && data.overlay != kLit)
            {
                data.overlay = kLit;
                AddCellAndNeighbours(changed, c);
            }
        }
    }

    if (!changed.empty())
    {
        // The changed cells, neighbours included, become the list that the next call dims. Cells
        // that stay lit are listed again, because the first pass dimmed them and so made them
        // differ from kLit.
        overlayCells = std::move(changed);
        RedrawOverlay(overlayCells);
    }
}

void AppTerrain::ClampInfluenceOffset(const GameObjectPtr& object, bool reset)
{
    if (!object || !object->HasVec3(INFLUENCEOFFSET))
    {
        return;
    }
    const NiPoint3 translation = *object->Vec3At(TRANSLATION);
    const NiPoint3 limit = *object->Vec3At(MAXINFLUENCEOFFSET);
    // This is a reference into the object, so the zero written on reset is already stored when the
    // snapped centre is asked for below.
    NiPoint3& offset = *object->Vec3At(INFLUENCEOFFSET);
    if (reset)
    {
        offset = NiPoint3(0.0f, 0.0f, 0.0f);
    }
    offset = GetSnappedInfluenceCenter(object) - translation;
    // Limits both axes separately to the range from -limit to limit: with a limit of 4, an offset
    // of 6 becomes 4 and one of -6 becomes -4.
    offset.x = std::max(-limit.x, std::min(offset.x, limit.x));
    offset.y = std::max(-limit.y, std::min(offset.y, limit.y));
    offset.z = 0.0f;
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
    {
        // A translation or limit that is no number leaves no direction to keep.
        LogConsoleFormat(LOGSOURCE(), L"Influence offset of object # is no number: reset to 0", object->GetId());
        offset = NiPoint3(0.0f, 0.0f, 0.0f);
        return;
    }
    NiPoint3 direction = offset;
    const float length = Point3Unitize(direction);
    const float longest = limit.Length();
    float& radius = *object->FloatAt(INFLUENCERADIUS);
    if (length > longest)
    {
        radius = longest;
        offset = direction * longest;
    }
    // Keeps the centre within one radius of the object while preserving the direction: with radius
    // 2, an offset of (3, 4) has length 5 and direction (0.6, 0.8), and becomes (1.2, 1.6).
    if (length > radius)
    {
        offset = direction * radius;
    }
}

void AppTerrain::DragInfluenceOffset(const NiPoint3& groundPoint)
{
    const std::uint32_t id = FOCUSSYSTEM()->GetFirstFocusObject();
    if (id == 0)
    {
        return;
    }
    GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
    if (!object || !object->HasVec3(INFLUENCEOFFSET))
    {
        return;
    }
    *object->Vec3At(INFLUENCEOFFSET) = groundPoint - *object->Vec3At(TRANSLATION);
    // Clamping comes before the update, so that the overlay and the zone are built from the
    // limited offset. Passing false keeps the dragged offset as the starting point.
    ClampInfluenceOffset(object, false);
    UpdateInfluenceOverlay(object, false);
}
