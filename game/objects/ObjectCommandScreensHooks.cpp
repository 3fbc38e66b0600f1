#include "game/objects/ObjectCommandScreensHooks.h"

#include "game/objects/AppGameObject.h"
#include "game/screens/ScreensHooks.h"

void AddObjectCommandScreensHooks(ScreensHooks& hooks)
{
    hooks.setObjectOpen = [](const GameObjectPtr& object, bool open) { AppGameObject::SetOpen(object, open); };
    // Laid off or sent home: sold without a sale value, linked objects with it, no undo record.
    hooks.destroyObjectSold = [](std::uint32_t id)
    { AppGameObject::DestroyObjectRecursive(id, nullptr, nullptr, true, false, false); };
    hooks.isDeadActor = [](const GameObjectPtr& object) { return AppGameObject::GetAIState(object); };
}
