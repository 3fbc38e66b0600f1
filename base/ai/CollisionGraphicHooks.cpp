#include "base/ai/AIHooks.h"

#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectCollisionHandles.h"
#include "base/graphic/objects/GraphicHooks.h"

void AddCollisionGraphicHooks(GraphicHooks& hooks)
{
    hooks.collisionRecord = [](GameObject& object) -> const void* { return GetObjectAgent(object); };
    hooks.collisionVisual = [](GameObject& object) { return COLLISIONSYSTEM()->CreateCollisionVisual(object); };
}
