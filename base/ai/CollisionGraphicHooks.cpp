/*
 * Lets the graphics ask for collision outlines and for standing and swimming heights through
 * hooks. The agent travels as an untyped record: collisionRecord hands it out and the outline
 * hooks cast it back, so they must be given only records obtained there.
 */
#include "base/ai/AIHooks.h"

#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectCollisionHandles.h"
#include "base/graphic/objects/GraphicHooks.h"

void AddCollisionGraphicHooks(GraphicHooks& hooks)
{
    hooks.collisionRecord = [](GameObject& object) -> const void* { return GetObjectAgent(object); };
    hooks.shapeOutlinePoints = [](const void* record)
    { return CollisionSystemImpl::GetShapeOutlinePointCount(static_cast<const iAgent*>(record)); };
    // The collision system is looked up on each call, not captured when the hooks are set.
    hooks.shapeOutline = [](const void* record, std::vector<NiPoint3>& out, float factor)
    { return COLLISIONSYSTEM()->GetShapeOutline(static_cast<const iAgent*>(record), out, factor); };
    hooks.standHeight = [](const GameObjectPtr& object, float& firstTilt, float& secondTilt)
    { return COLLISIONSYSTEM()->GetStandHeight(object, firstTilt, secondTilt); };
    hooks.swimHeight = [](const GameObjectPtr& object, float& firstTilt, float& secondTilt)
    { return COLLISIONSYSTEM()->GetSwimHeight(object, firstTilt, secondTilt); };
}
