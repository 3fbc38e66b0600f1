/*
 * Resizes the terrain brushes and, on a mouse move, carries either the brush or the tool object to
 * the pointer. A size change goes through a remembered size and the brush's limits, and the
 * bulldozer's collision shape is then rebuilt from the brush. A move is offered to the build
 * controllers first; after that, brush tools shift the brush centre, and other tools move their
 * object, snap it and have the spot tested by CanPlaceToolObject. The snap system keeps the
 * rotation from before a catch between moves, so the order of steps matters.
 */
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CSnapSystemImpl.h"

#include <algorithm>
#include <cmath>

namespace
{
// The Shift key's input code: the bulldozer rests while it is held.
constexpr std::int32_t kBrushShiftKey = 16;

// Half the distance between the terrain's grid points: the smallest brush extent.
float HalfGridSpacing()
{
    if (!SingletonExists<TerrainImpl>())
    {
        // Zero leaves ApplyToolSize without a lower limit above zero.
        return 0.0f;
    }
    TerrainImpl* terrain = TERRAIN();
    const std::int32_t n = terrain->GetNumGridPoints();
    // With n points there are n - 1 gaps: a side of 1000 with 101 points gives a spacing of 10 and
    // returns 5. The test also keeps a single point from dividing by zero.
    return n > 1 ? terrain->GetTerrainSize() / static_cast<float>(n - 1) * 0.5f : 0.0f;
}

bool IsBrushToolName(const std::wstring& tool)
{
    return tool == L"terraformtool" || tool == L"groundtool" || tool == L"waytool" || tool == L"bulldozertool";
}

bool IsBrushKeyDown(std::int32_t key)
{
    return SingletonExists<EventSystem>() && EVENTSYSTEM()->IsKeyDown(key, true);
}

// Clears INVISIBLE for as long as the tool object follows the pointer and sets it again after.
class VisibleWhileMoving
{
public:
    explicit VisibleWhileMoving(GameObject& object) : m_object(object)
    {
        // Only an object that was invisible is changed and marked for restoring; one without the
        // key or already visible stays as it is.
        if (bool* invisible = FindValue<VariableMap::Bool>(object, INVISIBLE); invisible && *invisible)
        {
            *invisible = false;
            m_restore = true;
        }
    }
    ~VisibleWhileMoving()
    {
        if (m_restore)
        {
            // The key is looked up again instead of keeping the constructor's pointer, since the
            // object's variables may change while it moves.
            if (bool* invisible = FindValue<VariableMap::Bool>(m_object, INVISIBLE))
            {
                *invisible = true;
            }
        }
    }
    // A copy would set the flag again at its own end, so copying is ruled out.
    VisibleWhileMoving(const VisibleWhileMoving&) = delete;
    VisibleWhileMoving& operator=(const VisibleWhileMoving&) = delete;

private:
    // Held by reference: the object must outlive this guard, which the caller's GameObjectPtr
    // ensures.
    GameObject& m_object;
    bool m_restore = false;
};
} // namespace

void CBuildToolsImpl::ApplyToolSize(const ToolSize& size, TerraformBrush& tool)
{
    const float h = HalfGridSpacing();
    tool.m_RadiusX = std::max(size[0], h);
    tool.m_RadiusY = std::max(size[1], h);
}

void CBuildToolsImpl::RebuildBulldozerShape()
{
    // Dropped before the check, so no shape of an outdated size remains when there is no collision
    // system.
    bulldozerShape.reset();
    if (!SingletonExists<CollisionSystemImpl>())
    {
        return;
    }
    const TerraformBrush& brush = TERRAIN()->m_Brush;
    // The shape takes one size, so the larger radius counts: radii of 4 and 6 give a shape of size
    // 6.
    const float size = std::max(brush.m_RadiusX, brush.m_RadiusY);
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    bulldozerShape.reset(brush.m_Rectangle ? collision->CreateSquareShape(size) : collision->CreateOctagonShape(size));
}

void CBuildToolsImpl::ChangeToolSize(bool grow)
{
    if (currentTool.empty())
    {
        return;
    }
    TerraformBrush& brush = TERRAIN()->m_Brush;
    const float s = grow ? brush.m_sizeStep : -brush.m_sizeStep;
    // Tools share a remembered size in pairs, so resizing one of a pair also changes what is
    // remembered for the other. For a tool outside both pairs it stays null and the brush keeps
    // its radii.
    ToolSize* remembered = nullptr;
    if (currentTool == L"bulldozertool" || currentTool == L"terraformtool")
    {
        remembered = &terrainToolSize;
    }
    else if (currentTool == L"groundtool" || currentTool == L"waytool")
    {
        remembered = &groundToolSize;
    }
    if (remembered)
    {
        ToolSize& size = *remembered;
        size[0] = std::min(size[0] + s, brush.m_MaxRadiusX);
        size[1] = std::min(size[1] + s, brush.m_MaxRadiusY);
        // The brush stops at half the grid spacing, and so does the size remembered.
        ApplyToolSize(size, brush);
        // Reading the clamped radii back keeps the remembered size from drifting below the limit.
        // With a limit of 5, shrinking 6 by 2 gives 4, which is stored as 5, so the next step up
        // gives 7 at once.
        size = {brush.m_RadiusX, brush.m_RadiusY};
    }
    RebuildBulldozerShape();
}

void CBuildToolsImpl::OnMouseMove(std::uint32_t buildObjectId, NiPoint3 point, const GameObjectPtr& objectUnderCursor)
{
    if (controllerSet && controllerSet->Update())
    {
        return;
    }
    // A NaN or infinite coordinate would otherwise end up in the brush centre or the object's
    // translation.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
    {
        return;
    }
    BuildSystemImpl* build = BUILDSYSTEM();
    if (IsBrushToolName(currentTool))
    {
        TerraformBrush& brush = TERRAIN()->m_Brush;
        if (build->gridSnapActive)
        {
            const float cell = TERRAIN()->GetCellSize();
            // Ground and way brushes snap to whole cells, the other two to half cells: with a cell
            // of 4, the intervals are 4 and 2.
            const float interval = (currentTool == L"groundtool" || currentTool == L"waytool") ? cell : cell * 0.5f;
            const float extents[2] = {brush.m_RadiusX, brush.m_RadiusY};
            SnapToGrid(point, extents, interval, false);
        }
        brush.m_CenterX = point.x;
        brush.m_CenterY = point.y;
        // Holding the left button while moving keeps the bulldozer working; the brush centre is
        // already at the new point by then.
        if (brush.m_Kind == TerraformToolKind::kBulldozer && bulldozerArmed && IsBrushKeyDown(kKeyMouseLeft) &&
            !IsBrushKeyDown(kBrushShiftKey))
        {
            ApplyBulldozer();
        }
        return;
    }

    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr tool = manager->ObjectOrNull(toolObjectId);
    if (!tool)
    {
        return;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    CSnapSystemImpl* snap = SNAPSYSTEM();
    bool ok = false;
    {
        VisibleWhileMoving visible(*tool);
        // While caught, the object may still carry the heading the snap gave it. Going back to the
        // saved heading makes each move's snapping start from the heading before the catch.
        if (snap->snapped)
        {
            collision->SetObjectRotation(tool, snap->savedRotation.z);
        }
        if (tool->TestBool(GRIDSNAP) || build->gridSnapActive)
        {
            const float* ownInterval = FindVariable<VariableMap::Float>(tool, GRIDSNAPINTERVAL);
            // The object's own interval wins over the build system's.
            const float interval = ownInterval ? *ownInterval : build->gridSnapInterval;
            if (const Vec3f* d = FindVariable<VariableMap::Vec3>(tool, DIMENSION))
            {
                float half[2] = {d->x, d->y};
                if (!tool->HasFloat(COLLISIONRADIUS))
                {
                    // The footprint turns with the object.
                    const float a = BuildSystemImpl::GetRotationZ(tool);
                    half[0] = std::fabs(std::cos(a) * d->x + std::sin(a) * d->y) + 0.05f;
                    half[1] = std::fabs(-std::sin(a) * d->x + std::cos(a) * d->y) + 0.05f;
                }
                SnapToGrid(point, half, interval, true);
            }
            else
            {
                SnapToGrid(point, nullptr, interval, true);
            }
            // Snapping may have shifted x and y, so the height is read anew at the new spot; if
            // that fails, z stays as it was.
            float height = point.z;
            if (SingletonExists<TerrainImpl>() && TERRAIN()->GetHeightAt(nullptr, point.x, point.y, height))
            {
                point.z = height;
            }
        }
        // This has to follow the height lookup, which would overwrite it: ground at 12 with a
        // deepness of 2 puts the object at 10.
        if (const float* deepness = FindVariable<VariableMap::Float>(tool, DEEPNESS))
        {
            point.z -= *deepness;
        }
        if (tool->TestBool(JAMBLESSRAIL))
        {
            // Both ends get the object's height, so the piece lies level; only z is written here.
            for (KeyId end : {FRONTTRANSLATION, BACKTRANSLATION})
            {
                if (Vec3f* v = FindVariable<VariableMap::Vec3>(tool, end))
                {
                    v->z = point.z;
                }
            }
        }
        collision->SetObjectTranslation(tool, point);
        if (const GameObjectPtr buildObject = manager->ObjectOrNull(buildObjectId))
        {
            collision->SetObjectTranslation(buildObject, point);
        }

        // Cleared on every move, so that a catch from the previous position is not taken for a
        // current one.
        snap->startObjectId = 0;
        snap->endObjectId = 0;
        snap->startSide = SnapSide::kNone;
        snap->endSide = SnapSide::kNone;
        NiPoint3 q = point;
        snap->SnapToBorder(tool, q);
        // Read before SnapToObject, which may turn the object, so that r still holds the rotation
        // to return to.
        const NiPoint3 r = Vec3Or0(tool, ROTATION);
        const std::uint32_t caught = snap->SnapToObject(tool, objectUnderCursor, q, false, true);
        if (tool->TestBool(GATE))
        {
            // Saved only on the move that first catches. Saving again while still caught would let
            // a later rotation replace the one to restore when the gate comes free.
            if (caught != 0 && !snap->snapped)
            {
                snap->savedRotation = r;
                snap->snapped = true;
            }
            else if (caught == 0 && snap->snapped)
            {
                snap->snapped = false;
                if (Vec3f* rotation = FindVariable<VariableMap::Vec3>(tool, ROTATION))
                {
                    *rotation = Vec3f(snap->savedRotation.x, snap->savedRotation.y, snap->savedRotation.z);
                }
            }
        }
        // Tested inside the block, while the object is still visible; the guard sets INVISIBLE
        // again before the marks are updated.
        ok = CanPlaceToolObject(tool, manager->ObjectOrNull(caught));
    }
    build->UpdatePlacementMarks(ok, tool, GameObjectPtr());
}
