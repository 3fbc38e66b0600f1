#include "game/economy/Inventory.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"

namespace
{
// Calls test(item) for the owner's items in list order until it returns true; that item's id,
// else 0. Each handle is released before the next item is fetched.
template <class Test> std::uint32_t FirstItem(std::uint32_t owner, Test test)
{
    const GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (const std::uint32_t id : Inventory::GetItems(owner))
    {
        GameObjectPtr item;
        if (id != 0 && manager->GetObject(id, item) && test(*item))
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
    static const std::vector<std::uint32_t> kNoItems;
    GameObjectPtr object;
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
