#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/Singleton.h"
#include "game/economy/Inventory.h"

#include <algorithm>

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

bool IsItemEquipped(std::uint32_t owner, std::uint32_t item, std::uint32_t target)
{
    const std::vector<std::uint32_t>& items = GetItems(owner);
    if (item == 0 || std::find(items.begin(), items.end(), item) == items.end())
    {
        return false;
    }
    return OBJECTSUBORDINATOR()->IsChildOf(target != 0 ? target : owner, item);
}

std::vector<std::uint32_t> GetEquippedItems(std::uint32_t owner, std::uint32_t target)
{
    std::vector<std::uint32_t> equipped;
    const std::uint32_t wearer = target != 0 ? target : owner;
    for (const std::uint32_t item : GetItems(owner))
    {
        if (OBJECTSUBORDINATOR()->IsChildOf(wearer, item))
        {
            equipped.push_back(item);
        }
    }
    return equipped;
}

bool IsDefaultAttachment(std::uint32_t owner, const std::wstring& definitionPath)
{
    const GameObjectPtr holder = GAMEOBJECTMANAGER()->ObjectOrNull(owner);
    if (!holder || !holder->HasWStringList(DEFAULTBASEATTACHMENTLIST))
    {
        return false;
    }
    const std::vector<std::wstring>& base = *holder->WStringListAt(DEFAULTBASEATTACHMENTLIST);
    return std::find(base.begin(), base.end(), definitionPath) != base.end();
}
} // namespace Inventory
