// The game-object hooks of the indication system.
#include "base/graphic/objects/GraphicHooks.h"
#include "engine/main/math/NiPoint3.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGraphicData.h"

namespace AppGameObject
{
// Fills in the CreateObject arguments that the hook's caller does not supply, and returns the
// caller's own out.
GameObjectPtr& CreateObjectHook(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                                std::uint32_t id, std::uint32_t childId)
{
    // At the origin, activated, facing the type's DEFAULTDIRECTION.
    return CreateObject(out, name, folder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, true, 0, id, childId);
}

// Reduces the destroy call to the single id the hook passes; the flags match those used for
// replaced attachments in AttachCreatedObject.
void DestroyObjectHook(std::uint32_t id)
{
    DestroyObjectRecursive(id, nullptr, nullptr, false, false, true);
}
} // namespace AppGameObject

void AddIndicationObjectHooks(GraphicHooks& hooks)
{
    // Creation and destruction need the wrappers above to fix extra arguments, while Activate
    // already fits its hook.
    hooks.createIndicationObject = &AppGameObject::CreateObjectHook;
    hooks.activateIndicationObject = &AppGameObject::Activate;
    hooks.destroyIndicationObject = &AppGameObject::DestroyObjectHook;
}
