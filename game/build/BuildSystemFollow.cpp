/*
 * Keeps the object being built or carried under the pointer and turns it. A pointer move goes to
 * the build tools when the current tool handles moves itself; otherwise the object is looked up
 * and handed to MoveBuildObject, which settles position and height, writes them, and marks whether
 * the object may stand there. A rotation ends in that same move, so snapping and the placement
 * check are redone for the new angle.
 */
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/StaffWorkArea.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CSnapSystemImpl.h"

#include <cmath>
#include <numbers>

namespace
{

// The tools that take the pointer's moves themselves.
bool IsToolWithOwnMoves(const std::wstring& tool)
{
    return tool == L"waytool" || tool == L"fencetool" || tool == L"bridgetool" || tool == L"groundtool" ||
           tool == L"terraformtool" || tool == L"catwalktool" || tool == L"railtool" || tool == L"bridgewaytool" ||
           tool == L"bulldozertool";
}

float TerrainHeightAt(float x, float y, float fallback)
{
    float height = fallback;
    if (SingletonExists<TerrainImpl>() && TERRAIN()->GetHeightAt(nullptr, x, y, height))
    {
        return height;
    }
    // A failed height query may have touched the local height, so the caller's value is returned
    // instead.
    return fallback;
}

float WaterDepthAt(float x, float y)
{
    return SingletonExists<TerrainImpl>() ? TERRAIN()->GetWaterDepthAt(x, y) : 0.0f;
}
} // namespace

bool BuildSystemImpl::OnMouseMove(const NiPoint3& groundPoint)
{
    if (IsToolWithOwnMoves(toolName))
    {
        BUILDTOOLS()->OnMouseMove(buildObjectId, groundPoint, GameObjectPtr());
        return true;
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    // The build object has precedence here and the carried one is second; RotateBuildObject looks
    // them up the other way round.
    GameObjectPtr obj = manager->ObjectOrNull(buildObjectId);
    if (!obj)
    {
        obj = manager->ObjectOrNull(movedObjectId);
    }
    if (!obj || !std::isfinite(groundPoint.x) || !std::isfinite(groundPoint.y) || !std::isfinite(groundPoint.z))
    {
        return false;
    }
    return MoveBuildObject(obj, groundPoint);
}

// The result tells whether the object may stand at the point, not whether it moved: the new
// position is written even when the answer is false.
bool BuildSystemImpl::MoveBuildObject(const GameObjectPtr& obj, const NiPoint3& point)
{
    if (!obj)
    {
        return false;
    }
    NiPoint3 p = point;
    if (dragMode != 1 && (obj->TestBool(WATERSOURCE) || obj->TestBool(GRIDSNAP) || gridSnapActive))
    {
        const float* ownInterval = FindVariable<VariableMap::Float>(obj, GRIDSNAPINTERVAL);
        const float interval = ownInterval ? *ownInterval : gridSnapInterval;
        if (const Vec3f* d = FindVariable<VariableMap::Vec3>(obj, DIMENSION))
        {
            float half[2] = {d->x, d->y};
            if (!obj->HasFloat(COLLISIONRADIUS))
            {
                // The footprint turns with the object.
                const float a = GetRotationZ(obj);
                // With DIMENSION (100, 50) and a quarter turn, the cosine is 0 and the sine 1, so
                // the halves become 50.05 and 100.05: the sides swap.
                half[0] = std::fabs(std::cos(a) * d->x + std::sin(a) * d->y) + 0.05f;
                half[1] = std::fabs(-std::sin(a) * d->x + std::cos(a) * d->y) + 0.05f;
            }
            SnapToGrid(p, half, interval, false);
        }
        else
        {
            SnapToGrid(p, nullptr, interval, false);
        }
        // Snapping shifted x and y, so the ground height has to be read again at the new spot.
        p.z = TerrainHeightAt(p.x, p.y, p.z);
    }
    const float depth = WaterDepthAt(p.x, p.y);
    float z = p.z;
    if (obj->TestBool(ACTOR) && !obj->TestBool(WAYPOINT))
    {
        // Held animals and people hang above the water's surface.
        z = dragMode == 0 ? depth + 100.0f + p.z : p.z;
    }
    else if (const float* swimDepth = FindVariable<VariableMap::Float>(obj, SWIMDEPTH))
    {
        // With the bottom at 5, water 80 deep and a swim depth of 30, z becomes 55, which is 30
        // below the surface at 85. Water no deeper than the swim depth leaves the object at p.z.
        z = (dragMode != 1 && depth > *swimDepth) ? depth - *swimDepth + p.z : p.z;
    }
    else if (obj->HasVec3(STANDSPACE) && SingletonExists<CollisionSystemImpl>())
    {
        float pitch = 0.0f;
        float roll = 0.0f;
        z = COLLISIONSYSTEM()->GetStandHeightAt(obj, p, GetRotationZ(obj), pitch, roll);
        // Only the tilt is overwritten; the z angle stays as the player turned it.
        if (Vec3f* rotation = FindVariable<VariableMap::Vec3>(obj, ROTATION))
        {
            rotation->y = pitch;
            rotation->x = roll;
        }
    }
    z += heightOffset;
    if (const float* deepness = FindVariable<VariableMap::Float>(obj, DEEPNESS))
    {
        z -= *deepness;
    }
    COLLISIONSYSTEM()->SetObjectTranslation(obj, NiPoint3(p.x, p.y, z));
    OBJECTSUBORDINATOR()->UpdateChildTransforms(obj);
    if (obj->TestBool(STAFF))
    {
        PlaceLinkedObject(obj);
    }
    if (SingletonExists<TerrainImpl>())
    {
        TerraformBrush& marker = TERRAIN()->m_Brush;
        marker.m_Angle = GetRotationZ(obj);
        marker.m_CenterX = p.x;
        marker.m_CenterY = p.y;
    }
    if (ShowsInfluenceArea(obj))
    {
        ClampInfluenceOffset(obj);
        ApplyInfluenceArea(obj);
    }
    // CanPlace can refuse without naming a collider, and then the marks get a null pointer. Of
    // several colliders the one with the lowest id is shown, as the set is ordered.
    std::set<std::uint32_t> colliders;
    if (!CanPlace(obj, &colliders))
    {
        const GameObjectPtr collider =
            colliders.empty() ? GameObjectPtr() : GAMEOBJECTMANAGER()->ObjectOrNull(*colliders.begin());
        if (collider)
        {
            HighlightCollider(collider);
        }
        UpdatePlacementMarks(false, obj, collider);
        return false;
    }
    UpdatePlacementMarks(true, obj, GameObjectPtr());
    return true;
}

void BuildSystemImpl::RotateBuildObject(float angle, bool absolute)
{
    if (pathBuilding || !std::isfinite(angle))
    {
        return;
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    GameObjectPtr obj = manager->ObjectOrNull(movedObjectId);
    if (!obj)
    {
        obj = manager->ObjectOrNull(buildObjectId);
    }
    if (!obj)
    {
        return;
    }
    // One remainder instead of stepping by whole turns: a huge angle would never finish. Exactly
    // a whole turn stays as it is.
    float r = absolute ? angle : rotationAngle + angle;
    if (r < 0.0f || r > kFullTurn)
    {
        // fmod keeps the sign: -0.5 stays -0.5, and the turn added below makes it kFullTurn - 0.5.
        r = std::fmod(r, kFullTurn);
        if (r < 0.0f)
        {
            r += kFullTurn;
        }
    }
    // The unsnapped angle is kept so that small turns add up. With steps of about 0.785, a first
    // turn of 0.3 snaps to 0, while a second makes 0.6 and snaps to 0.785.
    rotationAngle = r;
    if (obj->TestBool(GRIDSNAP) || gridSnapActive)
    {
        const float step = snapRotation90 ? std::numbers::pi_v<float> / 2.0f : std::numbers::pi_v<float> / 4.0f;
        r = std::floor(r / step + 0.5f) * step;
    }
    COLLISIONSYSTEM()->SetObjectRotation(obj, r);
    SNAPSYSTEM()->savedRotation = Vec3Or0(obj, ROTATION);
    MoveBuildObject(obj, Vec3Or0(obj, TRANSLATION));
}

float BuildSystemImpl::GetRotationZ(const GameObjectPtr& obj)
{
    return Vec3Or0(obj, ROTATION).z;
}
