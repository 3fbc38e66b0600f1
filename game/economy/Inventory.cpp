/*
 * Answers what an owner holds by walking the ids of its INVENTORYLIST and resolving each through
 * the object manager at the time of the call. GetItems hands out the list and FirstItem walks it;
 * counting, finding by type or flag and finding a slot's default item are tests given to that
 * walk. The default-item queries compare type paths, folder before name, with the target's base
 * attachments. RemoveInvalidItems is the one function here that changes a list.
 */
#include "game/economy/Inventory.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"

#include <algorithm>

namespace
{
// Calls test(item) for the owner's items in list order until it returns true; that item's id,
// else 0. The tests only read the item at once, so no handle is taken: counting references cost
// as much as the rest of a search over a long list.
template <class Test> std::uint32_t FirstItem(std::uint32_t owner, Test test)
{
    const GameObjectManager* manager = GAMEOBJECTMANAGER();
    // The owner's list is walked in place, so a test must not add or remove items of that owner;
    // doing so would invalidate the loop.
    for (const std::uint32_t id : Inventory::GetItems(owner))
    {
        GameObject* item = nullptr;
        // The order matters: item is dereferenced only after the lookup has succeeded, so ids of 0
        // or of vanished objects never reach the test.
        if (id != 0 && manager->LookupObject(id, item) && test(*item))
        {
            return id;
        }
    }
    return 0;
}

bool IsOfType(const GameObject& item, const std::wstring& name, const std::wstring& folder)
{
    return item.GetName() == name && item.GetFolder() == folder;
}
} // namespace

const std::vector<std::uint32_t>& Inventory::GetItems(std::uint32_t owner)
{
    // Static, because a reference to it is returned and has to outlive the call.
    static const std::vector<std::uint32_t> kNoItems;
    GameObjectPtr object;
    // HasULongList is asked before the list is dereferenced below; an owner without the variable
    // gets the empty list.
    if (owner == 0 || !GAMEOBJECTMANAGER()->GetObject(owner, object) || !object->HasULongList(INVENTORYLIST))
    {
        return kNoItems;
    }
    // The list lives in the owner, which the manager keeps alive after this handle is gone.
    return *object->ULongListAt(INVENTORYLIST);
}

std::uint32_t Inventory::CountItems(std::uint32_t owner, const std::wstring& name, const std::wstring& folder)
{
    std::uint32_t count = 0;
    FirstItem(owner,
              [&](const GameObject& item)
              {
                  count += IsOfType(item, name, folder) ? 1 : 0;
                  // Always false, so the walk does not stop at a match and covers the whole list.
                  // For ids 7, 0, 9 and 12, with 7 and 12 of the type, the count is 2 and
                  // FirstItem's own result of 0 is ignored.
                  return false;
              });
    return count;
}

std::uint32_t Inventory::FindItem(std::uint32_t owner, const std::wstring& name, const std::wstring& folder)
{
    return FirstItem(owner, [&](const GameObject& item) { return IsOfType(item, name, folder); });
}

std::uint32_t Inventory::FindItemWithFlag(std::uint32_t owner, KeyId key)
{
    return FirstItem(owner, [&](const GameObject& item) { return item.HasBool(key); });
}

bool Inventory::RemoveInvalidItems(std::uint32_t owner)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr holder = manager->ObjectOrNull(owner);
    // Points into the owner's variable; holder keeps the owner referenced while the list is
    // edited.
    std::vector<std::uint32_t>* items = holder ? FindValue<VariableMap::ULongList>(*holder, INVENTORYLIST) : nullptr;
    if (!items)
    {
        return false;
    }
    const std::size_t before = items->size();
    // The remaining ids keep their order, on which the first-match queries depend. A 0 is dropped
    // as well: 5, 0, 8 with 8 gone becomes 5, and the changed size gives true.
    std::erase_if(*items, [&](std::uint32_t id) { return id == 0 || !manager->ObjectOrNull(id); });
    return items->size() != before;
}

bool Inventory::HasSlot(std::uint32_t object, const std::string& slot)
{
    const GameObjectPtr target = GAMEOBJECTMANAGER()->ObjectOrNull(object);
    const std::vector<std::string>* slots = target ? FindValue<VariableMap::StringList>(*target, SLOTLIST) : nullptr;
    return slots && std::find(slots->begin(), slots->end(), slot) != slots->end();
}

bool Inventory::IsDefaultAttachment(const std::wstring& typePath, std::uint32_t object)
{
    const GameObjectPtr target = GAMEOBJECTMANAGER()->ObjectOrNull(object);
    const std::vector<std::wstring>* base =
        target ? FindValue<VariableMap::WStringList>(*target, DEFAULTBASEATTACHMENTLIST) : nullptr;
    return base && std::find(base->begin(), base->end(), typePath) != base->end();
}

bool Inventory::IsDefaultItem(std::uint32_t item, std::uint32_t object)
{
    const GameObjectPtr held = GAMEOBJECTMANAGER()->ObjectOrNull(item);
    // The path is put together just as the base list writes it: folder "hats" and name "cap" give
    // "hats\cap".
    return held && IsDefaultAttachment(held->GetFolder() + L"\\" + held->GetName(), object);
}

std::uint32_t Inventory::FindDefaultItemForSlot(std::uint32_t owner, const std::string& slot, std::uint32_t target)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr holder = manager->ObjectOrNull(owner);
    // Two objects may be involved: the items are searched in the owner's list, while the base
    // attachments are those of the wearer.
    const GameObjectPtr wearer = manager->ObjectOrNull(target != 0 ? target : owner);
    if (!holder || !wearer || !holder->HasULongList(INVENTORYLIST))
    {
        return 0;
    }
    const std::vector<std::wstring>* base = FindValue<VariableMap::WStringList>(*wearer, DEFAULTBASEATTACHMENTLIST);
    if (!base)
    {
        return 0;
    }
    return FirstItem(owner,
                     [&](GameObject& item)
                     {
                         const std::vector<std::string>* slots =
                             FindValue<VariableMap::StringList>(item, PARENTSLOTLIST);
                         // The slot is tested first, so the path string is built only for items
                         // that occupy it. An item without a PARENTSLOTLIST never matches.
                         if (!slots || std::find(slots->begin(), slots->end(), slot) == slots->end())
                         {
                             return false;
                         }
                         const std::wstring path = item.GetFolder() + L"\\" + item.GetName();
                         return std::find(base->begin(), base->end(), path) != base->end();
                     });
}
