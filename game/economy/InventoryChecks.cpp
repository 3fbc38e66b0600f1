#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/Singleton.h"
#include "game/economy/Inventory.h"

namespace Inventory
{
bool CanEquipOn(std::uint32_t target, std::uint32_t item)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    return manager->ObjectOrNull(target) && manager->ObjectOrNull(item);
}

bool CanUseItem(std::uint32_t owner, const std::wstring& name, const std::wstring& folder, bool full)
{
    const GameObjectPtr holder = GAMEOBJECTMANAGER()->ObjectOrNull(owner);
    if (!holder || !SingletonExists<DataImpl>() || !DataObjectExists(name, folder))
    {
        return false;
    }
    const DataObjectRef type(name, folder);
    if (Config::GetBool("unique", type, nullptr, false) && FindItem(owner, name, folder) != 0)
    {
        return false;
    }
    if (!full)
    {
        return true;
    }
    if (Config::GetBool("clothes", type, nullptr, false) && holder->TestBool(AVATAR) && holder->GetFolder() != folder)
    {
        return false;
    }
    bool hasLevel = false;
    const std::int32_t minLevel = Config::GetLong("minlevel", type, &hasLevel, 0);
    const std::uint32_t* level = holder->ULongAt(QUESTLEVEL);
    return !(hasLevel && level && static_cast<std::int64_t>(*level) < minLevel);
}
} // namespace Inventory
