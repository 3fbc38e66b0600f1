/*
 * Answers and changes the influence area of an object. The radius and rectangle functions share
 * one path: a null object gives an empty answer, then the object's controller is asked, then the
 * object's own floats are used, and a STAFF object can pass the call on to its first linked
 * object. The call passed on is the same public function, so the linked object's controller gets
 * its say as well. The position follows links by a different rule, and IsInInfluence combines
 * position and radius. A per-thread depth counter ends chains that would circle.
 */
#include "base/GameObject/ObjectInfluence.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Staff objects hand queries on to their linked objects; two staff objects linked to each other
// must not hand them back and forth for ever.
constexpr int kMaxHandOn = 8;
// Shared by all the queries of a thread, so nested calls count together. The float and Has queries
// raise it before FirstLinkedObject tests it: the tests pass at 1 to 7 and fail at 8, so a call
// from outside is handed on at most seven times.
thread_local int g_depth = 0;

// Lowers the depth on every way out of a scope, early returns included; a missed decrement would
// use up the limit for all later queries of the thread.
struct DepthGuard
{
    DepthGuard() { ++g_depth; }
    ~DepthGuard() { --g_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

InfluenceController* ControllerOf(const GameObject& object)
{
    return object.controllerName.empty() ? nullptr : FindInfluenceControllerByName(object.controllerName);
}

// Null when the object is not STAFF, has no first link (id 0), or the depth limit is reached.
// Callers take null as the end of the chain.
GameObjectPtr FirstLinkedObject(const GameObjectPtr& object)
{
    GameObjectPtr linked;
    if (g_depth < kMaxHandOn && object->TestBool(STAFF))
    {
        const std::uint32_t id = GetLinkedObjectId(object, 0);
        if (id != 0)
        {
            GAMEOBJECTMANAGER()->GetObject(id, linked);
        }
    }
    return linked;
}

// The object's own value wins over a linked one, and 0 stands for no value anywhere. handOn is the
// calling getter itself, which makes the recursion.
float FloatOr(const GameObjectPtr& object, KeyId key, float (*handOn)(const GameObjectPtr&))
{
    // One lookup: each walks the object's floats, and the candidate lists ask for the radius of
    // every actor on every rating step.
    if (const float* value = FindValue<VariableMap::Float>(*object, key))
    {
        return *value;
    }
    DepthGuard guard;
    GameObjectPtr linked = FirstLinkedObject(object);
    return linked ? handOn(linked) : 0.0f;
}

void SetFloat(const GameObjectPtr& object, KeyId key, float value, void (*handOn)(const GameObjectPtr&, float))
{
    // Only an existing float is written; setting never gives an object a value it did not have.
    if (object->HasFloat(key))
    {
        *object->FloatAt(key) = value;
    }
    DepthGuard guard;
    if (GameObjectPtr linked = FirstLinkedObject(object))
    {
        handOn(linked, value);
    }
}
} // namespace

bool HasInfluenceRadius(const GameObjectPtr& object)
{
    bool result = false;
    if (!object)
    {
        return false;
    }
    if (InfluenceController* controller = ControllerOf(*object))
    {
        // The return value says whether the controller answered, result says what. A controller
        // can therefore answer false, and the object's own float is then not looked at.
        if (controller->HasInfluenceRadius(*object, result))
        {
            return result;
        }
    }
    if (object->HasFloat(INFLUENCERADIUS))
    {
        return true;
    }
    DepthGuard guard;
    GameObjectPtr linked = FirstLinkedObject(object);
    return linked && HasInfluenceRadius(linked);
}

float GetInfluenceRadius(const GameObjectPtr& object)
{
    float result = 0.0f;
    if (!object)
    {
        return 0.0f;
    }
    if (InfluenceController* controller = ControllerOf(*object))
    {
        if (controller->GetInfluenceRadius(*object, result))
        {
            return result;
        }
    }
    return FloatOr(object, INFLUENCERADIUS, GetInfluenceRadius);
}

void SetInfluenceRadius(const GameObjectPtr& object, float radius)
{
    if (!object)
    {
        return;
    }
    if (InfluenceController* controller = ControllerOf(*object))
    {
        if (controller->SetInfluenceRadius(*object, radius))
        {
            return;
        }
    }
    SetFloat(object, INFLUENCERADIUS, radius, SetInfluenceRadius);
}

float GetMaxInfluenceRadius(const GameObjectPtr& object)
{
    float result = 0.0f;
    if (!object)
    {
        return 0.0f;
    }
    if (InfluenceController* controller = ControllerOf(*object))
    {
        if (controller->GetMaxInfluenceRadius(*object, result))
        {
            return result;
        }
    }
    return FloatOr(object, MAXINFLUENCERADIUS, GetMaxInfluenceRadius);
}

bool HasInfluenceRect(const GameObjectPtr& object)
{
    bool result = false;
    if (!object)
    {
        return false;
    }
    if (InfluenceController* controller = ControllerOf(*object))
    {
        if (controller->HasInfluenceRect(*object, result))
        {
            return result;
        }
    }
    // Both sizes are needed here. With a width alone the question goes on to the linked object,
    // although GetInfluenceRectWidth would return the object's own width.
    if (object->HasFloat(INFLUENCERECTWIDTH) && object->HasFloat(INFLUENCERECTHEIGHT))
    {
        return true;
    }
    DepthGuard guard;
    GameObjectPtr linked = FirstLinkedObject(object);
    return linked && HasInfluenceRect(linked);
}

float GetInfluenceRectWidth(const GameObjectPtr& object)
{
    float result = 0.0f;
    if (!object)
    {
        return 0.0f;
    }
    if (InfluenceController* controller = ControllerOf(*object))
    {
        if (controller->GetInfluenceRectWidth(*object, result))
        {
            return result;
        }
    }
    return FloatOr(object, INFLUENCERECTWIDTH, GetInfluenceRectWidth);
}

float GetInfluenceRectHeight(const GameObjectPtr& object)
{
    float result = 0.0f;
    if (!object)
    {
        return 0.0f;
    }
    if (InfluenceController* controller = ControllerOf(*object))
    {
        if (controller->GetInfluenceRectHeight(*object, result))
        {
            return result;
        }
    }
    return FloatOr(object, INFLUENCERECTHEIGHT, GetInfluenceRectHeight);
}

void SetInfluenceRectWidth(const GameObjectPtr& object, float width)
{
    if (!object)
    {
        return;
    }
    if (InfluenceController* controller = ControllerOf(*object))
    {
        if (controller->SetInfluenceRectWidth(*object, width))
        {
            return;
        }
    }
    SetFloat(object, INFLUENCERECTWIDTH, width, SetInfluenceRectWidth);
}

void SetInfluenceRectHeight(const GameObjectPtr& object, float height)
{
    if (!object)
    {
        return;
    }
    if (InfluenceController* controller = ControllerOf(*object))
    {
        if (controller->SetInfluenceRectHeight(*object, height))
        {
            return;
        }
    }
    SetFloat(object, INFLUENCERECTHEIGHT, height, SetInfluenceRectHeight);
}

// Unlike the sizes, the position is taken from a linked STAFF object before the object's own, and
// the object need not be STAFF itself. The depth is tested before it is raised, so eight hand-ons
// are possible. Two staff objects linked only to each other, without controllers, end after eight
// steps at the one asked first, which returns its own position.
PathPosition GetInfluencePosition(const GameObjectPtr& object)
{
    PathPosition result;
    if (!object)
    {
        return result;
    }
    if (InfluenceController* controller = ControllerOf(*object))
    {
        if (controller->GetInfluencePosition(*object, result))
        {
            return result;
        }
    }
    if (g_depth < kMaxHandOn)
    {
        const std::uint32_t staff = FindLinkedObjectWithFlag(object, STAFF, 0);
        GameObjectPtr linked;
        if (staff != 0 && GAMEOBJECTMANAGER()->GetObject(staff, linked))
        {
            DepthGuard guard;
            return GetInfluencePosition(linked);
        }
    }
    return *object->PositionAt(POSITION);
}

bool IsInInfluence(const GameObjectPtr& object, const PathPosition& position)
{
    bool result = false;
    if (!object)
    {
        return false;
    }
    if (InfluenceController* controller = ControllerOf(*object))
    {
        if (controller->IsInInfluence(*object, position, result))
        {
            return result;
        }
    }
    const PathPosition centre = GetInfluencePosition(object);
    const double radius = GetInfluenceRadius(object);
    // Widened to 64 bits before subtracting, so that coordinates far apart do not overflow 32
    // bits.
    const double dx = static_cast<double>(static_cast<std::int64_t>(position.x) - centre.x);
    const double dy = static_cast<double>(static_cast<std::int64_t>(position.y) - centre.y);
    // Comparing the larger of the two squares makes the area a square with its border included: at
    // radius 10 an offset of (10, 10) gives 100 >= 100 and is inside, though it is about 14.1
    // away. Radius 0 covers only the position itself. The rectangle sizes play no part here.
    return radius * radius >= std::max(dx * dx, dy * dy);
}

// Tests the other object's own POSITION, not its influence position.
bool IsObjectInInfluence(const GameObjectPtr& object, const GameObjectPtr& other)
{
    return other && IsInInfluence(object, *other->PositionAt(POSITION));
}
