/*
 * Carries out requests on game objects by asking the actor's AI controller, the terrain cells or
 * the collision mesh. The calls on an actor look its controller up again each time by the name
 * stored in the object, so no pointer or other state is kept between calls. The two spatial
 * searches read position and heading from the object's keys and answer false or none when the
 * systems they need do not exist. The blocking search walks a fan of directions and stops at the
 * first hit.
 */
#include "game/services/ObjectAction.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/ActorController.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"

#include <cmath>
#include <numbers>

namespace
{
// 10 degrees, the turn between two probes around an object.
constexpr float kBlockingProbeStep = 10.0f * std::numbers::pi_v<float> / 180.0f;
// Probe points beyond this reach no mesh; farther ones are skipped before any integer
// conversion.
constexpr float kBlockingProbeReach = 1.0e9f;

// The cast yields null for an unknown name as well as for a controller that is no ActorController,
// so callers have a single null test to make.
ActorController* ActorControllerOf(const GameObjectPtr& actor)
{
    if (!actor || actor->controllerName.empty() || !SingletonExists<AISystemImpl>())
    {
        return nullptr;
    }
    return dynamic_cast<ActorController*>(AISYSTEM()->GetController(actor->controllerName));
}

// A missing key reads as the zero vector, so an object without TRANSLATION is handled as if it
// stood at the origin, facing heading 0.
NiPoint3 ObjectActionVec3(const GameObjectPtr& object, KeyId key)
{
    bool found = false;
    const Vec3f* value = object->GetVec3(key, &found);
    return found && value ? *value : NiPoint3(0.0f, 0.0f, 0.0f);
}

// The object's collision size: twice the radius its agent has (COLLISIONRADIUS, else an actor's
// DIMENSION y), 0 without one.
float CollisionSizeOf(const GameObjectPtr& object)
{
    // A stored radius wins even for actors; DIMENSION is only the fallback. A radius of 1.5 gives
    // a size of 3.
    bool found = false;
    if (const float* radius = object->GetFloat(COLLISIONRADIUS, &found); found && radius)
    {
        return *radius * 2.0f;
    }
    if (object->TestBool(ACTOR))
    {
        return ObjectActionVec3(object, DIMENSION).y * 2.0f;
    }
    return 0.0f;
}
} // namespace

bool ActorGoToPoint(const GameObjectPtr& actor, const NiPoint3& point)
{
    ActorController* controller = ActorControllerOf(actor);
    // Only x and y reach the controller; the point's height is dropped.
    const float target[2] = {point.x, point.y};
    return controller && controller->GoToPoint(actor, target, AnimCode(), -1.0f);
}

std::int32_t ActorBestNeedForInteractor(const GameObjectPtr& actor, const GameObjectPtr& interactor, float& amount)
{
    // Set before the lookup, so the caller reads 0 and not an old value when there is no
    // controller.
    amount = 0.0f;
    ActorController* controller = ActorControllerOf(actor);
    return controller ? static_cast<std::int32_t>(controller->GetBestNeedForInteractor(actor, interactor, amount)) : 0;
}

bool StartActorAction(const GameObjectPtr& actor, const GameObjectPtr& target, std::int32_t action)
{
    ActorController* controller = ActorControllerOf(actor);
    return controller && controller->ApproachInteractor(actor, target, AnimCode(action));
}

bool UpdateObjectStatusMessages(const GameObjectPtr& object, std::int32_t value)
{
    if (ActorController* controller = ActorControllerOf(object))
    {
        controller->UpdateStatusMessages(object, value);
    }
    return true;
}

GameObjectPtr FindStaffForTarget(const GameObjectPtr& target, std::int32_t jobValue)
{
    if (!target || !SingletonExists<AISystemImpl>())
    {
        return nullptr;
    }
    for (const char* name : {"keeperai", "gardenerai", "veterinaryai", "cleanerai"})
    {
        auto* controller = dynamic_cast<ActorController*>(AISYSTEM()->GetController(name));
        if (!controller)
        {
            continue;
        }
        // Declared anew for each controller and judged by the pointer alone, so nothing from an
        // earlier controller can pass as this one's answer.
        GameObjectPtr staff;
        controller->FindJobTarget(staff, target, AnimCode(jobValue));
        if (staff)
        {
            return staff;
        }
    }
    return nullptr;
}

bool CollectObjectsInArea(const GameObjectPtr& object, float sizeX, float sizeY, const NiPoint3& offset,
                          std::set<std::uint32_t>& out, bool actors, bool obstacles)
{
    if (!object || !SingletonExists<TerrainImpl>() || !SingletonExists<CCellPartitionSystemImpl>())
    {
        return false;
    }
    // The offset is added along the world axes; the heading turns only the rectangle, not the
    // offset.
    const NiPoint3 centre = ObjectActionVec3(object, TRANSLATION) + offset;
    const float heading = ObjectActionVec3(object, ROTATION).z;
    std::set<std::int32_t> cells;
    // The rectangle is given by its half sizes around the centre: a sizeX of 10 reaches 5 to
    // either side.
    if (!TERRAIN()->GetCellsInRect(cells, centre.x, centre.y, sizeX * 0.5f, sizeY * 0.5f, heading, true) ||
        cells.empty())
    {
        return false;
    }
    // The set is not emptied here, so a caller that reuses one has to clear it first.
    CELLPARTITIONSYSTEM()->CollectObjectsInCells(out, cells, actors, obstacles);
    return true;
}

float BlockingProbeAngle(float heading, std::uint32_t probe)
{
    // Integer division pairs the probes: 0 gives 0 steps, 1 and 2 give one, 3 and 4 give two. Odd
    // probes subtract and even ones add, so from heading 0 the order is 0, -10, +10, -20, +20
    // degrees, and 36 probes go once round.
    const float steps = static_cast<float>((probe + 1) / 2);
    return (probe % 2 == 1) ? heading - steps * kBlockingProbeStep : heading + steps * kBlockingProbeStep;
}

GameObjectPtr FindBlockingObjectAround(const GameObjectPtr& object, std::uint16_t probes, bool flag,
                                       const std::string& collisionType, float radius)
{
    // Written as a negated comparison so that a NaN radius is turned away too.
    if (!object || !(radius > 0.0f) || !SingletonExists<CollisionSystemImpl>())
    {
        return nullptr;
    }
    std::string type = collisionType;
    if (type.empty())
    {
        bool found = false;
        if (const std::string* own = object->GetString(COLLISIONTYPE, &found); found && own)
        {
            type = *own;
        }
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const NiPoint3 position = ObjectActionVec3(object, TRANSLATION);
    const float heading = ObjectActionVec3(object, ROTATION).z;
    const float size = CollisionSizeOf(object);
    for (std::uint32_t probe = 0; probe < probes; ++probe)
    {
        const float angle = BlockingProbeAngle(heading, probe);
        // The negated angle leaves x alone and flips y: heading 90 degrees points towards smaller
        // y. Rounding down keeps negative coordinates in step, as -0.5 becomes -1 where a bare
        // cast would give 0.
        const float x = std::floor(position.x + radius * std::cos(-angle));
        const float y = std::floor(position.y + radius * std::sin(-angle));
        // Also skips NaN, which fails both comparisons. What passes fits a 32-bit integer, so the
        // casts below are defined.
        if (!(std::fabs(x) < kBlockingProbeReach) || !(std::fabs(y) < kBlockingProbeReach))
        {
            continue;
        }
        const cPosition target = collision->MeshPositionAt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        if (!collision->IsPositionOnMesh(target))
        {
            continue;
        }
        // The order of the probes decides, not the distance: a hit close to the heading is
        // returned before a nearer object further round.
        if (GameObjectPtr hit = collision->FirstObjectHitBySize(type, object, target, size, flag))
        {
            return hit;
        }
    }
    return nullptr;
}
