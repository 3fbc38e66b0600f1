/*
 * Turns cursor moves into a route for the piece being built, and supplies plain defaults for the
 * steps along the way. BeginDrag fixes the start; UpdateDrag then picks an end, has the way split
 * into points, routes it segment by segment through the collision system and shows a preview.
 * EndDrag commits the piece if the route is valid and lets the next one start where it ended. The
 * steps pass their outcome on through shared state, chiefly pathValid, startPosition, lastEndPoint
 * and the snap system's end object, so their order matters. UpdateHover depends on IsActive
 * instead of a drag.
 */
#include "game/build/CPathBuildController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kPathDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

// The collision system's search range and budget are shared by every query of the process: a
// segment query sets its own and gives the previous ones back on every way out.
class SegmentQuerySettings
{
public:
    explicit SegmentQuerySettings(CollisionSystemImpl& collision)
        : m_collision(collision), m_halfSide(collision.GetQueryHalfSide()), m_centre(collision.GetQueryCentre()),
          m_budget(collision.QueryCallBack().budget)
    {
    }
    ~SegmentQuerySettings()
    {
        m_collision.SetQueryBounds(static_cast<float>(m_halfSide), m_centre);
        m_collision.QueryCallBack().budget = m_budget;
    }
    // A copy would put the old settings back a second time, possibly over newer ones.
    SegmentQuerySettings(const SegmentQuerySettings&) = delete;
    SegmentQuerySettings& operator=(const SegmentQuerySettings&) = delete;

private:
    CollisionSystemImpl& m_collision;
    std::int32_t m_halfSide;
    cPosition m_centre;
    int m_budget;
};

bool IsWayOrFenceTool()
{
    const std::wstring& tool = BUILDSYSTEM()->toolName;
    return tool == L"waytool" || tool == L"fencetool";
}

bool PathObjectBool(const GameObjectPtr& obj, KeyId key)
{
    const bool* value = FindVariable<VariableMap::Bool>(obj, key);
    return value && *value;
}

// The side length of the terrain (0 without one).
float PathTerrainSide()
{
    return TERRAIN()->GetTerrainSize();
}

void SetTranslationZ(const GameObjectPtr& obj, float z)
{
    if (Vec3f* translation = FindVariable<VariableMap::Vec3>(obj, TRANSLATION))
    {
        translation->z = z;
    }
}
} // namespace

CPathBuildController::~CPathBuildController() = default;

// ---- Base behaviours ------------------------------------------------------------------------------

bool CPathBuildController::IsRefreshPending()
{
    return false;
}

void CPathBuildController::ClearRefreshPending() {}

bool CPathBuildController::OnCursorRest(GameObjectPtr)
{
    return false;
}

// BeginDrag stores this result in dragStarted, so with this default no drag begins.
bool CPathBuildController::Start(GameObjectPtr)
{
    return false;
}

// With this default EndDrag builds nothing and puts the old start back.
bool CPathBuildController::Commit(GameObjectPtr)
{
    return false;
}

// Moves the start to the last position of the object's path, so that the next piece joins on where
// this one really ended, which may differ from the cursor. Without a path the start stays.
void CPathBuildController::TakeEndFromObject(GameObjectPtr obj)
{
    if (!obj)
    {
        return;
    }
    const iMeshPath* path = GetObjectMeshPath(*obj);
    if (path && path->size() >= 1)
    {
        startPosition = path->pointAt(path->size() - 1);
    }
}

bool CPathBuildController::CanBuild(GameObjectPtr)
{
    return true;
}

bool CPathBuildController::UsesCellMarks()
{
    return true;
}

// A true result tells the callers to forget the end's snap object.
bool CPathBuildController::SetEndPoint(GameObjectPtr, NiPoint3*)
{
    return false;
}

bool CPathBuildController::IsActive()
{
    return false;
}

void CPathBuildController::ClearPreview() {}

// RouteAndPreview reads false as the sign to try no further variants.
bool CPathBuildController::ShowPreview(GameObjectPtr)
{
    return false;
}

// The default way is one straight segment, whatever the variant. The points are appended, so the
// caller passes an empty list.
bool CPathBuildController::ComputePathPoints(GameObjectPtr, const NiPoint3* start, const NiPoint3* end, const NiPoint3*,
                                             std::int32_t, std::vector<NiPoint3>* points)
{
    points->push_back(*start);
    points->push_back(*end);
    return true;
}

std::uint32_t CPathBuildController::GetPreviewCount()
{
    return 1;
}

void CPathBuildController::AdjustCursorPoint(GameObjectPtr, NiPoint3*) {}

// out is written even when the cursor is off the ground, so only the result tells whether the
// point counts.
bool CPathBuildController::GetCursorPoint(GameObjectPtr, NiPoint3* out)
{
    const GraphicSystemImpl* graphic = GRAPHICSYSTEM();
    *out = graphic->mouseWorldPosition;
    return graphic->mouseOnGround;
}

void CPathBuildController::MarkCellsLocked(GameObjectPtr)
{
    if (UsesCellMarks())
    {
        FOCUSSYSTEM()->SetFocusTexture(L"mlocked", true);
    }
    else
    {
        FOCUSSYSTEM()->SetFocusTexture(L"", false);
    }
}

void CPathBuildController::MarkCellsFree(GameObjectPtr)
{
    if (UsesCellMarks())
    {
        FOCUSSYSTEM()->SetFocusTexture(L"mfree", true);
    }
    else
    {
        FOCUSSYSTEM()->SetFocusTexture(L"", false);
    }
}

void CPathBuildController::SnapPoint(GameObjectPtr obj, NiPoint3* point)
{
    if (PathObjectBool(obj, GRIDSNAP) || BUILDSYSTEM()->gridSnapActive)
    {
        *point = GridSnapPoint(*point, obj);
    }
}

// ---- Drivers --------------------------------------------------------------------------------------

bool CPathBuildController::BeginDrag(GameObjectPtr obj)
{
    if (dragStarted)
    {
        return false;
    }
    // Without a POSITION the earlier start is kept. It is set before Start runs. The true returned
    // below says only that no drag was under way, even if Start refused.
    if (const cPosition* position = FindVariable<VariableMap::Position>(obj, POSITION))
    {
        startPosition = *position;
    }
    dragStarted = Start(obj);
    lastEndPoint = NoEndPoint();
    hasPath = false;
    return true;
}

bool CPathBuildController::UpdateHover(GameObjectPtr obj)
{
    if (!IsActive())
    {
        return false;
    }
    NiPoint3 point;
    if (!GetCursorPoint(obj, &point) || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
    {
        return false;
    }
    const float side = PathTerrainSide();
    // A point beyond the far edge goes just inside it: 1005 on a side of 1000 becomes 999.9.
    if (point.x < 0.0f)
    {
        point.x = 0.0f;
    }
    else if (point.x > side)
    {
        point.x = side - 0.1f;
    }
    if (point.y < 0.0f)
    {
        point.y = 0.0f;
    }
    else if (point.y > side)
    {
        point.y = side - 0.1f;
    }
    SetTranslationZ(obj, point.z);
    if (IsWayOrFenceTool())
    {
        AdjustCursorPoint(obj, &point);
    }
    else
    {
        SnapPoint(obj, &point);
    }
    pathValid = GridMeshPosition(point).cell != -1;
    if (!pathValid)
    {
        return false;
    }
    if (SetEndPoint(obj, &point))
    {
        SNAPSYSTEM()->endObjectId = 0;
    }
    ClearPreview();
    // One point serves as start and end, so the piece is tried on the spot. There are no variants
    // here, so the result of ShowPreview is not needed.
    const bool result = RouteSegment(&point, obj, &point, 0);
    ShowPreview(obj);
    return result;
}

bool CPathBuildController::UpdateDrag(GameObjectPtr obj)
{
    if (!dragStarted)
    {
        return false;
    }
    MarkCellsFree(obj);
    const bool routed = UpdateEndPoint(obj, true);
    if (routed && pathValid)
    {
        MarkCellsFree(obj);
    }
    else
    {
        MarkCellsLocked(obj);
    }
    return true;
}

// Routes to a fresh cursor pick or, with pickCursor false, once more to the last one.
bool CPathBuildController::UpdateEndPoint(GameObjectPtr obj, bool pickCursor)
{
    NiPoint3 point = lastEndPoint;
    NiPoint3 rawEnd = lastEndPoint;
    if (pickCursor)
    {
        if (!GetCursorPoint(obj, &point))
        {
            return false;
        }
        // A pick that is not a number has no place on the terrain.
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        {
            return false;
        }
        const Vec3f* dimension = FindVariable<VariableMap::Vec3>(obj, DIMENSION);
        const float dx = dimension ? dimension->x : 0.0f;
        const float dy = dimension ? dimension->y : 0.0f;
        const float side = PathTerrainSide();
        // dx and dy keep the piece's extent on the terrain as well as its centre: with a side of
        // 1000 and dx of 50, a pick at 980 moves to 949.9 and one at 30 moves to 50.
        if (point.x - dx < 0.0f)
        {
            point.x = dx;
        }
        else if (point.x + dx > side)
        {
            point.x = side - 0.1f - dx;
        }
        if (point.y - dy < 0.0f)
        {
            point.y = dy;
        }
        else if (point.y + dy > side)
        {
            point.y = side - 0.1f - dy;
        }
        SetTranslationZ(obj, point.z);
        // Kept before snapping, so that ComputePathPoints gets both the adjusted end and the spot
        // the cursor asked for.
        rawEnd = point;
        if (IsWayOrFenceTool())
        {
            AdjustCursorPoint(obj, &point);
        }
        else
        {
            SnapPoint(obj, &point);
        }
        lastEndPoint = point;
    }
    else if (lastEndPoint.x == FLT_MAX)
    {
        // Nothing was picked since the last piece: there is no end to route to.
        return false;
    }
    // An end on the start needs no route; the preview and pathValid stay as they were.
    if (point.x == static_cast<float>(startPosition.x) && point.y == static_cast<float>(startPosition.y) &&
        point.z == 0.0f)
    {
        return true;
    }
    const std::uint32_t variants = PathObjectBool(obj, BUILDEDGE) ? GetPreviewCount() : 1;
    bool stop = false;
    bool result = false;
    for (std::uint32_t i = 0; i < GetPreviewCount() && !stop; ++i)
    {
        // Each try starts afresh, or the failure of one variant would spoil the next.
        pathValid = true;
        result = RouteAndPreview(obj, &point, &rawEnd, static_cast<std::int32_t>(i), &stop);
        if (result)
        {
            return true;
        }
    }
    // Every variant failed, and the preview now shows the last one tried. Variant 0 is routed
    // again so that it is the one left on show.
    if (variants > 1 && !stop)
    {
        pathValid = true;
        result = RouteAndPreview(obj, &point, &rawEnd, 0, &stop);
    }
    return result;
}

bool CPathBuildController::RouteAndPreview(GameObjectPtr obj, const NiPoint3* end, const NiPoint3* rawEnd,
                                           std::int32_t variant, bool* stop)
{
    const NiPoint3 start(static_cast<float>(startPosition.x), static_cast<float>(startPosition.y), 0.0f);
    std::vector<NiPoint3> points;
    bool ok = ComputePathPoints(obj, &start, end, rawEnd, variant, &points);
    if (points.size() < 2)
    {
        pathValid = false;
        ok = false;
    }
    for (std::size_t j = 1; j < points.size(); ++j)
    {
        if (GridMeshPosition(points[j]).cell == -1)
        {
            pathValid = false;
            ok = false;
        }
    }
    CSnapSystemImpl* snap = SNAPSYSTEM();
    if (!points.empty() && SetEndPoint(obj, &points.back()))
    {
        snap->endObjectId = 0;
    }
    ClearPreview();
    if (!points.empty())
    {
        // Only the last segment routes towards the end's snap object.
        const std::uint32_t endObject = snap->endObjectId;
        // RouteSegment reads this id to decide on TARGETDIR and on whether a failed search leaves
        // pathValid true. With three points, only the second segment gets to see it.
        snap->endObjectId = 0;
        for (std::size_t j = 1; j < points.size(); ++j)
        {
            if (j + 1 == points.size())
            {
                snap->endObjectId = endObject;
            }
            // The call stands left of the && so that it runs for every segment, even after one has
            // failed.
            ok = RouteSegment(&points[j], obj, &points[j - 1], static_cast<std::int32_t>(j - 1)) && ok;
        }
        // Needed for a list of one point, where the loop never runs and the id would stay 0.
        snap->endObjectId = endObject;
    }
    *stop = !ShowPreview(obj);
    // pathValid is read after ShowPreview because a preview can still clear it, as the fence's
    // join test does.
    return ok && pathValid;
}

bool CPathBuildController::RouteSegment(const NiPoint3* segmentEnd, GameObjectPtr obj, const NiPoint3* segmentStart,
                                        std::int32_t segmentIndex)
{
    if (!obj)
    {
        hasPath = false;
        return false;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // Has to stand before the first change of the bounds. It gives them back only after BuildPath
    // has returned, so BuildPath runs with the zero bounds and the segment budget set below.
    const SegmentQuerySettings restore(*collision);
    const CSnapSystemImpl* snap = SNAPSYSTEM();
    GameObject& object = *obj;

    // FindPath gets the object instead of a start point, so the object is first put at the
    // segment's start.
    collision->SetObjectTranslation(obj, *segmentStart);
    cPosition target = GridMeshPosition(*segmentEnd);
    object.EmplaceVariable<VariableMap::Position>(TARGETPOS).first->value = target;
    if (snap->endObjectId == 0)
    {
        // Written only for a free end; with a snap object, a TARGETDIR already on the object is
        // left alone.
        object.EmplaceVariable<VariableMap::Float>(TARGETDIR).first->value = -1.0f;
    }
    // A free start turns towards the target, with 0 for a run along +x. A snapped start keeps its
    // rotation.
    if (snap->startObjectId == 0)
    {
        const float heading =
            std::atan2(static_cast<float>(target.x) - segmentStart->x, static_cast<float>(target.y) - segmentStart->y) -
            std::numbers::pi_v<float> / 2.0f;
        collision->SetObjectRotation(obj, heading);
    }
    const std::string shape = SegmentShapeName(obj);

    float section = kDefaultSectionLength;
    float turn1 = (kDefaultTurnDegrees - 0.01f) * kPathDegreesToRadians;
    float turn2 = turn1;
    const bool smooth = PathObjectBool(obj, SMOOTHPATH);
    if (smooth)
    {
        if (const float* maxLength = FindVariable<VariableMap::Float>(obj, MAXLENGTH))
        {
            section = *maxLength;
        }
        float a = kDefaultTurnDegrees;
        if (const float* maxAngle = FindVariable<VariableMap::Float>(obj, MAXZANGLE))
        {
            a = *maxAngle;
        }
        float lo = a;
        float hi = a;
        const float* maxAngle2 = FindVariable<VariableMap::Float>(obj, MAXZANGLE2);
        if (maxAngle2)
        {
            // The smaller angle feeds turn1 and the larger turn2, whichever variable holds it: 60
            // and 30 give 29.99 and 59.99 degrees.
            lo = std::min(a, *maxAngle2);
            hi = std::max(a, *maxAngle2);
        }
        turn1 = (lo - 0.01f) * kPathDegreesToRadians;
        turn2 = (hi - 0.01f) * kPathDegreesToRadians + (maxAngle2 ? 0.0f : 0.01f);
        if (PathObjectBool(obj, BUILDEDGE))
        {
            turn1 = 0.0f;
            turn2 = 0.0f;
        }
    }

    collision->SetQueryBounds(BUILDSYSTEM()->maxPathLength, cPosition{});
    collision->QueryCallBack().budget = kSegmentSearchBudget;
    iMeshPath* path = nullptr;
    bool seek = target.cell != -1;
    if (seek && collision->TestAgentCollisionAt(shape, obj, target, false))
    {
        // An occupied target is swapped for a free spot within reach, and TARGETPOS is written
        // again to agree with it. If no spot is found, the search is skipped and counts as failed.
        seek = collision->FindFreePositionNear(shape, obj, target, kFreeTargetReach, false);
        object.EmplaceVariable<VariableMap::Position>(TARGETPOS).first->value = target;
    }
    if (seek)
    {
        path = collision->FindPath(shape, target, obj, false);
    }
    collision->SetQueryBounds(0.0f, cPosition{});

    if (path)
    {
        SetObjectMeshPath(object, path);
        if (smooth)
        {
            const std::int32_t sectionLength = ClampToInt(section);
            collision->MakeCurvedPath(shape, obj, true, true, false, sectionLength, std::tan(turn1), std::tan(turn2));
        }
    }
    else
    {
        // An end that snaps onto an existing object may be occupied by it.
        pathValid = snap->endObjectId != 0;
    }
    // Read from the object and not from this search, so a path attached earlier still counts after
    // a failed one.
    hasPath = GetObjectMeshPath(object) != nullptr;
    return BuildPath(obj, segmentIndex);
}

bool CPathBuildController::EndDrag(GameObjectPtr obj)
{
    if (!dragStarted)
    {
        return false;
    }
    bool built = false;
    if (pathValid)
    {
        // TakeEndFromObject moves the start on before Commit runs, so the old one is kept to be
        // put back if Commit refuses.
        const cPosition previous = startPosition;
        TakeEndFromObject(obj);
        built = Commit(obj);
        if (!built)
        {
            startPosition = previous;
        }
    }
    // Forgets the end, so that UpdateEndPoint without a pick has nothing to route to. dragStarted
    // stays set, and after a built piece the next one carries on from the new start.
    lastEndPoint = NoEndPoint();
    hasPath = false;
    return built;
}

bool CPathBuildController::RefreshCellMarks(GameObjectPtr obj)
{
    if (!dragStarted)
    {
        return false;
    }
    if (CanBuild(obj))
    {
        MarkCellsFree(obj);
    }
    else
    {
        MarkCellsLocked(obj);
    }
    return true;
}

NiPoint3 CPathBuildController::GridSnapPoint(const NiPoint3& point, GameObjectPtr obj)
{
    NiPoint3 snapped = point;
    float interval = BUILDSYSTEM()->gridSnapInterval;
    if (const float* own = FindVariable<VariableMap::Float>(obj, GRIDSNAPINTERVAL))
    {
        interval = *own;
    }
    if (const Vec3f* dimension = FindVariable<VariableMap::Vec3>(obj, DIMENSION))
    {
        const float extents[2] = {dimension->x, dimension->y};
        SnapToGrid(snapped, extents, interval, true);
    }
    else
    {
        SnapToGrid(snapped, nullptr, interval, false);
    }
    float height = snapped.z;
    // Snapping can move the point sideways, so the height is read again at the new spot. If the
    // terrain gives none, z stays as it was.
    if (TERRAIN()->GetHeightAt(nullptr, snapped.x, snapped.y, height))
    {
        snapped.z = height;
    }
    return snapped;
}

cPosition CPathBuildController::GridMeshPosition(const NiPoint3& point)
{
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
    {
        return cPosition{};
    }
    // Rounds to the nearest whole unit, halves upwards: 2.5 gives 3 and -2.5 gives -2. Height
    // plays no part in the lookup.
    const float x = std::floor(point.x + 0.5f);
    const float y = std::floor(point.y + 0.5f);
    return COLLISIONSYSTEM()->MeshPositionAt(ClampToInt(x), ClampToInt(y));
}

std::string CPathBuildController::SegmentShapeName(const GameObjectPtr& obj) const
{
    // An object without a COLLISIONTYPE yields an empty name; there is no fallback to shapeName.
    switch (shapeSource)
    {
    case kShapeCollision:
        if (const std::string* name = FindVariable<VariableMap::String>(obj, COLLISIONTYPE))
        {
            return *name;
        }
        return std::string();
    case kShapeOwn:
        return shapeName;
    default:
        return std::string();
    }
}

// What is passed on is a length: the fence preview calls this with GetPartLength().
void BuildCostDisplayCallback(float amount)
{
    ReportOperatorsGuideLength(amount);
}
