/*
 * Turns a drag of the cursor into a strip of repainted terrain cells, first as a preview and then
 * as a purchase. ComputePathPoints supplies the corner points, BuildPath moves the build object
 * along its mesh path and adds the painted cells to previewCellCount, and ShowPreview reports that
 * sum and sets it back to 0, so it has to come after the BuildPath calls it sums up. Commit buys
 * the previewed cells and moves the start on for the next piece, while Cancel undoes the preview
 * and what Start set up. The terrain's one brush is shared state throughout: its radii decide both
 * the snapping and the painted width.
 */
#include "game/build/CWayBuildController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerraformBrush.h"
#include "base/terrain/TerrainImpl.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
constexpr const char* kWayAccount = "construction";

// The point snapped to the terrain's cells, the brush's extents aligning it.
void WaySnapPoint(NiPoint3& point)
{
    // Reads the brush as it is at the moment of the call, so a change of its radii also changes
    // how later points align.
    TerrainImpl* terrain = TERRAIN();
    const float extents[2] = {terrain->m_Brush.m_RadiusX, terrain->m_Brush.m_RadiusY};
    SnapToGrid(point, extents, terrain->GetCellSize(), true);
}

// The object's place on the ground mesh with its fraction, as a world point (z from TRANSLATION).
NiPoint3 WayObjectPlace(GameObject& object)
{
    // Adds the fraction to the whole-numbered mesh position: 120 with a FINEPOSX of 0.25 gives
    // 120.25. Without POSITION the TRANSLATION is used, and without both the origin.
    const cPosition* position = FindVariable<VariableMap::Position>(object, POSITION);
    const float* fineX = FindVariable<VariableMap::Float>(object, FINEPOSX);
    const float* fineY = FindVariable<VariableMap::Float>(object, FINEPOSY);
    const Vec3f* translation = FindVariable<VariableMap::Vec3>(object, TRANSLATION);
    if (!position)
    {
        return translation ? NiPoint3(translation->x, translation->y, translation->z) : NiPoint3(0, 0, 0);
    }
    return NiPoint3(static_cast<float>(position->x) + (fineX ? *fineX : 0.0f),
                    static_cast<float>(position->y) + (fineY ? *fineY : 0.0f), translation ? translation->z : 0.0f);
}
} // namespace

CWayBuildController::CWayBuildController()
{
    shapeSource = kShapeCollision;
}

CWayBuildController::~CWayBuildController() = default;

bool CWayBuildController::Start(GameObjectPtr obj)
{
    // Refuses before anything is touched, so a failed start leaves the brush and pathBuilding as
    // they were.
    if (!obj || ECOSIM()->IsAccountBlocked(kWayAccount))
    {
        return false;
    }
    // A second Start without a Cancel between must not push again, because Cancel pops only once.
    if (!m_brushSaved)
    {
        TerraformBrush::PushBrush(TERRAIN()->m_Brush);
        m_brushSaved = true;
    }
    NiPoint3 p = WayObjectPlace(*obj);
    WaySnapPoint(p);
    // floor rounds down on both sides of zero, where a plain cast would pull -0.5 up to 0.
    startPosition = COLLISIONSYSTEM()->MeshPositionAt(ClampToInt(std::floor(p.x)), ClampToInt(std::floor(p.y)));
    // Stays raised after a Commit, so that further pieces can follow; Cancel lowers it.
    BUILDSYSTEM()->pathBuilding = true;
    return true;
}

void CWayBuildController::AdjustCursorPoint(GameObjectPtr, NiPoint3* point)
{
    WaySnapPoint(*point);
}

bool CWayBuildController::ComputePathPoints(GameObjectPtr obj, const NiPoint3* start, const NiPoint3* end,
                                            const NiPoint3* rawEnd, std::int32_t, std::vector<NiPoint3>* points)
{
    // Points are appended and the vector is not cleared here. The result is two points, or three
    // when the path has a bend.
    points->push_back(*start);
    NiPoint3 last = *end;
    const float limit = BUILDSYSTEM()->maxPathLength;
    const bool* edge = FindVariable<VariableMap::Bool>(obj, BUILDEDGE);
    const bool alongEdges = edge && *edge;
    if (!alongEdges)
    {
        const float dx = last.x - start->x;
        const float dy = last.y - start->y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance > limit && distance > 0.0f)
        {
            // Shortens the path but keeps its direction: an offset of (300, 400) with a limit of
            // 100 becomes (60, 80). The shortened end is generally off the cells, so it is snapped
            // again.
            last = NiPoint3(start->x + limit * dx / distance, start->y + limit * dy / distance, 0.0f);
            AdjustCursorPoint(obj, &last);
        }
    }
    else
    {
        const float dx = last.x - static_cast<float>(startPosition.x);
        const float dy = last.y - static_cast<float>(startPosition.y);
        // Each axis is capped by itself, so the two legs together can reach twice the limit. From
        // a start equal to startPosition, offsets of 500 and -300 with a limit of 200 become 200
        // and -200.
        if (std::fabs(dx) > limit)
        {
            last.x = start->x + (dx > 0.0f ? limit : -limit);
        }
        if (std::fabs(dy) > limit)
        {
            last.y = start->y + (dy > 0.0f ? limit : -limit);
        }
    }

    const float* switchDistance = FindVariable<VariableMap::Float>(obj, BUILDEDGESWITCHDISTANCE);
    const float s = switchDistance ? *switchDistance : 0.0f;
    const float offX = std::fabs(start->x - rawEnd->x);
    const float offY = std::fabs(start->y - rawEnd->y);
    // The bend is chosen anew while the raw cursor is within the switch distance on both axes, and
    // then held, so the L does not flip during a long drag. With a distance of 100, raw offsets of
    // 40 and 30 set the first leg along x; equal offsets set it along y. decideBend forces one
    // choice at any distance.
    if (decideBend || (offX < s && offY < s))
    {
        bendAlongX = offX > offY;
        decideBend = false;
    }
    // When the end shares a coordinate with the start, a corner would fall onto one of the two
    // points and add a leg without length.
    if (alongEdges && last.x != start->x && last.y != start->y)
    {
        points->push_back(bendAlongX ? NiPoint3(last.x, start->y, 0.0f) : NiPoint3(start->x, last.y, 0.0f));
    }
    points->push_back(NiPoint3(last.x, last.y, 0.0f));
    return true;
}

// Also moves the shared brush's centre to the box. The set holds each cell once per call;
// overlapping boxes of successive steps hand the same cell over again, and it counts only if
// PaintWayPreviewCell returns true for it.
std::uint32_t CWayBuildController::PaintBox(float x, float y, float halfX, float halfY)
{
    TerrainImpl* terrain = TERRAIN();
    terrain->m_Brush.m_CenterX = x;
    terrain->m_Brush.m_CenterY = y;
    std::set<std::int32_t> cells;
    terrain->CollectGridPointsInRect(x, y, cells, halfX, halfY);
    const std::int32_t n = terrain->GetNumGridPoints();
    const std::int32_t surface = terrain->m_Brush.m_Surface;
    std::uint32_t changed = 0;
    for (const std::int32_t cell : cells)
    {
        // Valid indexes of an n by n grid run from 0 to n * n - 1, so 0 to 24 for n = 5. The range
        // test stands first to keep other indexes away from the paint call.
        if (cell >= 0 && cell < n * n && PaintWayPreviewCell(cell, surface))
        {
            ++changed;
        }
    }
    return changed;
}

bool CWayBuildController::BuildPath(GameObjectPtr obj, std::int32_t)
{
    if (!hasPath || !obj)
    {
        return false;
    }
    TerrainImpl* terrain = TERRAIN();
    TerraformBrush& brush = terrain->m_Brush;
    // Slightly less than the brush's radii, 99.9 for 100, so the painted box ends just short of
    // the brush's border.
    const float halfX = brush.m_RadiusX - 0.1f;
    const float halfY = brush.m_RadiusY - 0.1f;
    if (Vec3f* dimension = FindVariable<VariableMap::Vec3>(obj, DIMENSION))
    {
        // Writes into the build object itself, whose DIMENSION y then follows the brush.
        dimension->y = brush.m_RadiusY;
    }
    else
    {
        const std::int32_t n = terrain->GetNumGridPoints();
        // n grid points enclose n - 1 gaps: a terrain of 1000 with 11 points has a spacing of 100.
        // Half of that is 50, which kMinBrushExtent raises to 100. A grid of one point or less
        // would divide by zero or worse and gets 0.
        const float spacing = n > 1 ? terrain->GetTerrainSize() / static_cast<float>(n - 1) : 0.0f;
        brush.m_RadiusX = std::max(spacing / 2.0f, kMinBrushExtent);
        brush.m_RadiusY = brush.m_RadiusX;
    }

    GameObject& object = *obj;
    const Vec3f* translation = FindVariable<VariableMap::Vec3>(obj, TRANSLATION);
    const NiPoint3 from =
        translation ? NiPoint3(translation->x, translation->y, translation->z) : WayObjectPlace(object);
    // The start is painted before the walk, so a path with nothing to advance along still shows
    // its first cells.
    std::uint32_t count = PaintBox(from.x, from.y, halfX, halfY);

    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const std::string shape = SegmentShapeName(obj);
    NiPoint3 place = WayObjectPlace(object);
    for (;;)
    {
        // Fetched anew on each round, since the advance below may have changed the path. One
        // remaining point or none ends the walk.
        const iMeshPath* path = GetObjectMeshPath(object);
        if (!path || path->size() <= 1)
        {
            break;
        }
        GameObjectPtr hit;
        if (!collision->AdvanceObjectAlongPath(hit, shape, kBrushStep, obj, false))
        {
            break;
        }
        const NiPoint3 next = WayObjectPlace(object);
        // An agent that cannot advance would never use its path up.
        if (next.x == place.x && next.y == place.y)
        {
            break;
        }
        place = next;
        count += PaintBox(place.x, place.y, halfX, halfY);
    }
    // Added up, not assigned, so the cost shown covers each segment built since the last
    // ShowPreview.
    previewCellCount += count;
    return true;
}

void CWayBuildController::ClearPreview()
{
    RevertWayPreview();
    std::int32_t limit = 0;
    // This overload also fills limit, which the hint then shows to the player.
    if (ECOSIM()->IsAccountBlocked(kWayAccount, limit))
    {
        BUILDSYSTEM()->ShowHint(PlacementHint::kBlockedAcquirement, limit);
    }
    else
    {
        BUILDSYSTEM()->ShowHint(PlacementHint::kToolHelp);
    }
}

bool CWayBuildController::ShowPreview(GameObjectPtr obj)
{
    RefreshWayPreview(true);
    BuildCostDisplayCallback(static_cast<float>(previewCellCount));
    // Reset once the cost is shown, otherwise the next preview would count these cells again.
    previewCellCount = 0;
    std::vector<std::int32_t> cells;
    GetWayPreviewCells(cells);
    BuildWayTiles(obj, cells);
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    // Drops the marks of the previous preview first; plants no longer under the strip would stay
    // highlighted.
    focus->ClearFocus();
    for (const std::uint32_t plant : PlantsInCells(cells))
    {
        focus->AddFocusObject(plant, CFocusSystemImpl::kAreaList, 2);
    }
    return true;
}

bool CWayBuildController::Commit(GameObjectPtr obj)
{
    if (ECOSIM()->IsAccountBlocked(kWayAccount))
    {
        return false;
    }
    std::vector<std::int32_t> changed;
    // Read before CommitWayPreview, so that the plants are looked up in the strip as it was
    // previewed.
    GetWayPreviewCells(changed);
    const std::int32_t bought = CommitWayPreview(kWayAccount);
    // When nothing was bought the new tiles go and the plants stay, yet the method still returns
    // true.
    if (bought == 0)
    {
        DiscardWayTiles();
    }
    else
    {
        KeepWayTiles();
        // Sold for what they cost (the object layer's swap of the sale's price: for an income,
        // the purchase price instead of the resale value), and recorded in the step that records
        // the ground, so that undoing the way brings them back and takes their price again.
        for (const std::uint32_t plant : PlantsInCells(changed))
        {
            AppGameObject::DestroyObject(plant, true, true, true);
        }
    }
    FOCUSSYSTEM()->ClearFocus();
    if (obj)
    {
        // The next piece starts where the build object stands now, snapped in the same way as in
        // Start.
        NiPoint3 p = WayObjectPlace(*obj);
        WaySnapPoint(p);
        startPosition = COLLISIONSYSTEM()->MeshPositionAt(ClampToInt(std::floor(p.x)), ClampToInt(std::floor(p.y)));
    }
    // Lets the next piece choose its own bend, even if the cursor is already beyond the switch
    // distance.
    decideBend = true;
    return true;
}

bool CWayBuildController::Cancel()
{
    RevertWayPreview();
    RefreshWayPreview(false);
    // Without a brush saved by Start nothing is popped, and clearing the flag keeps a second
    // Cancel from popping again.
    if (m_brushSaved)
    {
        TerraformBrush::PopBrush(TERRAIN()->m_Brush);
        m_brushSaved = false;
    }
    BuildCostDisplayCallback(0.0f);
    DiscardWayTiles();
    BUILDSYSTEM()->pathBuilding = false;
    return true;
}

bool CWayBuildController::IsActive()
{
    return true;
}

std::vector<std::uint32_t> CWayBuildController::PlantsInCells(const std::vector<std::int32_t>& cells)
{
    const CCellPartitionSystemImpl* partition = CELLPARTITIONSYSTEM();
    // An object may be registered in several cells, or both as object and as obstacle. The set
    // reduces it to one id, so Commit does not sell the same plant twice.
    std::set<std::uint32_t> ids;
    for (const std::int32_t cell : cells)
    {
        const auto& objects = partition->GetObjectsInCell(cell);
        ids.insert(objects.begin(), objects.end());
        const auto& obstacles = partition->GetObstaclesInCell(cell);
        ids.insert(obstacles.begin(), obstacles.end());
    }
    std::vector<std::uint32_t> plants;
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (const std::uint32_t id : ids)
    {
        GameObjectPtr object = manager->ObjectOrNull(id);
        // An id that no longer leads to an object is passed over, as is anything without PLANT.
        if (object && object->TestBool(PLANT))
        {
            plants.push_back(id);
        }
    }
    return plants;
}
