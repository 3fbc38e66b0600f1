/*
 * Decides whether an item may be held or put on, and reports what is worn, without changing an
 * inventory. CanEquipOn compares two existing objects, while CanUseItem judges a type from its
 * data object and so can be asked before any such item is made. Being equipped is not stored in
 * the inventory: it is worked out from the INVENTORYLIST together with the parent links kept by
 * the ObjectSubordinator.
 */
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/economy/Inventory.h"

#include <algorithm>

namespace Inventory
{
bool CanEquipOn(std::uint32_t target, std::uint32_t item)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr wearer = manager->ObjectOrNull(target);
    const GameObjectPtr object = manager->ObjectOrNull(item);
    if (!wearer || !object)
    {
        LogDebugFormat(LOGSOURCE(), L"Can't equip item: invalid item or invalid target");
        return false;
    }
    // The name match concerns only items with one of these two variables; others go straight to
    // the slots.
    if ((object->HasString(SOURCENODENAME) || object->HasString(TEXTURELAYER)) &&
        !ObjectSubordinator::MatchesAttachmentName(*wearer, object->GetName()))
    {
        LogConsoleFormat(LOGSOURCE(), L"Item (#) doesn't match Target (#)", object->GetName(), wearer->GetName());
        return false;
    }
    // The target must offer every slot: an item for "hand" and "head" is refused by a target with
    // only "hand". Whether a slot is occupied is not asked, and an item without the list passes.
    if (const std::vector<std::string>* slots = FindValue<VariableMap::StringList>(*object, PARENTSLOTLIST))
    {
        for (const std::string& slot : *slots)
        {
            if (!HasSlot(target, slot))
            {
                LogConsoleFormat(LOGSOURCE(), L"Target Object # doesn't have slot: #", wearer->GetName(), slot);
                return false;
            }
        }
    }
    return true;
}

namespace
{
// Most item types leave their flags out: asked first, a missing one is false without a
// missing-variable line and without entering the default into the type.
bool InventoryTypeFlag(const char* key, const DataObjectRef& type)
{
    return Config::Has<VariableMap::Bool>(key, type) && Config::GetBool(key, type, nullptr, false);
}
} // namespace

bool CanUseItem(std::uint32_t owner, const std::wstring& name, const std::wstring& folder, bool full)
{
    const GameObjectPtr holder = GAMEOBJECTMANAGER()->ObjectOrNull(owner);
    // The data singleton has to exist before the type is looked up, hence the order of the tests.
    if (!holder || !SingletonExists<DataImpl>() || !DataObjectExists(name, folder))
    {
        return false;
    }
    const DataObjectRef type(name, folder);
    // The flag comes first, so the inventory is searched only for unique types.
    if (InventoryTypeFlag("unique", type) && FindItem(owner, name, folder) != 0)
    {
        return false;
    }
    if (!full)
    {
        return true;
    }
    // An avatar may use clothes only from the folder its own type is in.
    if (InventoryTypeFlag("clothes", type) && holder->TestBool(AVATAR) && holder->GetFolder() != folder)
    {
        return false;
    }
    // Asked first, so an item type without a level is not given one (and no missing-variable line).
    const bool hasLevel = Config::Has<VariableMap::ULong>("minlevel", type);
    const std::uint32_t minLevel = hasLevel ? Config::GetULong("minlevel", type, nullptr, 0) : 0;
    const std::uint32_t* level = FindValue<VariableMap::ULong>(*holder, QUESTLEVEL);
    // Refuses only when both levels are known: minlevel 5 against level 4 gives false, against 5
    // true, and an owner without QUESTLEVEL passes.
    return !(hasLevel && level && *level < minLevel);
}

bool IsItemEquipped(std::uint32_t owner, std::uint32_t item, std::uint32_t target)
{
    const std::vector<std::uint32_t>& items = GetItems(owner);
    // An object attached to the target but missing from the owner's list does not count as
    // equipped.
    if (item == 0 || std::find(items.begin(), items.end(), item) == items.end())
    {
        return false;
    }
    return OBJECTSUBORDINATOR()->IsChildOf(target != 0 ? target : owner, item);
}

bool GetEquippedItems(std::uint32_t owner, std::vector<std::uint32_t>& items, std::uint32_t target)
{
    // Cleared before the owner is checked, so a false result leaves it empty. It must not be the
    // owner's own INVENTORYLIST, which this would wipe.
    items.clear();
    if (!GAMEOBJECTMANAGER()->ObjectOrNull(owner))
    {
        return false;
    }
    for (const std::uint32_t item : GetItems(owner))
    {
        // Each call searches the inventory again, so the cost grows with the square of its length:
        // 100 different ids take 5050 comparisons.
        if (IsItemEquipped(owner, item, target))
        {
            items.push_back(item);
        }
    }
    return true;
}

std::vector<std::uint32_t> GetEquippedItems(std::uint32_t owner, std::uint32_t target)
{
    std::vector<std::uint32_t> items;
    GetEquippedItems(owner, items, target);
    return items;
}
} // namespace Inventory
