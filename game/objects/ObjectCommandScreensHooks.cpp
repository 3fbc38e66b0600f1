#include "game/objects/ObjectCommandScreensHooks.h"

#include "base/GameObject/GameObject.h"
#include "game/objects/AppGameObject.h"
#include "game/screens/ScreensHooks.h"

void AddObjectCommandScreensHooks(ScreensHooks& hooks)
{
    hooks.setObjectOpen = [](const GameObjectPtr& object, bool open) { AppGameObject::SetOpen(object, open); };
    // Laid off or sent home: sold without a sale value, linked objects with it, no undo record.
    hooks.destroyObjectSold = [](std::uint32_t id)
    { AppGameObject::DestroyObjectRecursive(id, nullptr, nullptr, true, false, false); };
    hooks.isDeadActor = [](const GameObjectPtr& object) { return AppGameObject::GetAIState(object); };
    // The colour screen's attachment copies for the parts of a fence: made at the origin, facing
    // the type's default direction, activated; gone without a sale or an undo record.
    hooks.createGameObject = [](const std::wstring& name, const std::wstring& folder)
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, folder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, true, 0, 0, 0);
        return object ? object->GetId() : 0u;
    };
    hooks.destroyGameObject = [](std::uint32_t id) { AppGameObject::DestroyObject(id, false, false, false); };
    // The build option detail panel reads what an object of the item's type would be.
    hooks.createTemplateObject = &AppGameObject::CreateGameObject;
    // The object information screen's stock of goods.
    hooks.collectGoodsStock = [](const GameObjectPtr& object, std::vector<std::pair<std::int32_t, float>>& out)
    {
        std::vector<int> needs;
        AppGameObject::CollectNeeds(object, needs);
        for (int code : needs)
        {
            out.emplace_back(code, AppGameObject::GetNeedValue(object, code));
        }
    };
}
