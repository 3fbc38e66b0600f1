#include "base/ai/CollisionStartSteps.h"

#include "base/Application/ApplicationHooks.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIHooks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

namespace
{
constexpr std::int32_t kLadderSteps = 50;
constexpr float kSmallestRadius = 10.0f;
constexpr float kLargestRadius = 500.0f;
constexpr int kCallbackFrequency = 5;
constexpr int kSearchBudget = 10;
// The shapes that walk: they pass under high rails and step over low ones.
constexpr const char* kWalkingShapes[] = {"animal", "wanimal", "visitor", "wvisitor", "staff"};
} // namespace

bool StartCollisionSystem(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init Collision System");
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    collision->SetLadder(kLadderSteps, kSmallestRadius, kLargestRadius);
    for (const char* name : kWalkingShapes)
    {
        collision->SetPassUnderHeight(name);
    }
    for (const char* name : kWalkingShapes)
    {
        collision->SetStepOverHeight(name);
    }
    collision->QueryCallBack().frequency = kCallbackFrequency;
    collision->QueryCallBack().budget = kSearchBudget;
    LogConsoleFormat(LOGSOURCE(), L"COLLISIONSYSTEM initialized");
    return true;
}

void ShutdownCollisionSystem(Application&)
{
    if (SingletonExists<CollisionSystemImpl>())
    {
        COLLISIONSYSTEM()->Unload();
    }
}

void PlaceThroughCollisionSystem(GameObject& object, const Vec3f& position, float heading)
{
    // An object nobody holds by reference would be destroyed by the handle made here; one
    // without a mesh position is no object the collision system keeps.
    if (object.GetRefCount() <= 0 || !object.HasPosition(POSITION))
    {
        *object.Vec3At(TRANSLATION) = position;
        object.Vec3At(ROTATION)->z = heading;
        return;
    }
    const GameObjectPtr held(&object);
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    collision->SetObjectTranslation(held, position);
    collision->SetObjectRotation(held, heading);
}

bool PlaceXYThroughCollisionSystem(GameObject& object, float x, float y)
{
    // As above: a handle on an object nobody holds would destroy it.
    if (object.GetRefCount() <= 0)
    {
        Vec3f& translation = *object.Vec3At(TRANSLATION);
        translation.x = x;
        translation.y = y;
        return true;
    }
    return COLLISIONSYSTEM()->SetObjectXY(GameObjectPtr(&object), x, y);
}

void AddCollisionReportSources(MemoryReportSources& sources)
{
    sources.collisionSystemMemory = []
    { return SingletonExists<CollisionSystemImpl>() ? COLLISIONSYSTEM()->GetMemoryUse() : 0u; };
}
