// Buying from the held catalogue and selling back: the bought objects go to the user's actors or
// inventory, every unit's price is booked and the sale destroys the object as a sale.
#include "game/economy/Kontor.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/ObjectFolders.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/ClientLocationManager.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"
#include "base/audio/AudioSystem.h"
#include "base/quest/ItemPurchasedEvent.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"

#include <algorithm>

namespace
{
// A client makes nothing itself: it asks the location service for the user's object.
void RequestUserObject(std::uint32_t user, const std::wstring& itemName, const std::wstring& folder)
{
    LocationServiceCreateUserObject message;
    message.objectName = itemName;
    message.folderName = folder;
    message.userId = static_cast<std::int32_t>(user);
    message.addToInventory = true;
    CLIENTLOCATIONMANAGER()->StampClientMessage(message);
}

// One unit made, handed over and paid; false when it cannot be made.
bool BuyUnit(std::uint32_t user, const std::wstring& itemName, const std::wstring& folder)
{
    GameObjectPtr bought;
    // A unit that cannot be made returns here, before the handover and the booking, so the user
    // gets no entry and is not charged for it.
    if (!EconomyCreateItem(bought, itemName, folder))
    {
        return false;
    }
    DeactivateEconomyObject(bought);
    // ACTOR decides who keeps the object: the user manager for actors, the inventory for the rest.
    // Only the inventory branch dispatches ItemPurchasedEvent from here.
    if (bought->TestBool(ACTOR))
    {
        USERMANAGER()->AddActor(user, bought->GetId(), true);
    }
    else
    {
        Inventory::AddItem(user, bought->GetId(), true);
        ItemPurchasedEvent event(bought->GetName(), bought->GetFolder());
        QUESTSYSTEM()->DispatchObjectiveEvent(&event);
    }
    // Both branches end here, so the booking runs once per unit: a count of 3 books three values.
    ECOSIM()->BookObjectValue(bought, std::string(), 1.0f, true, false, false);
    return true;
}
} // namespace

bool Kontor::Purchase(std::uint32_t user, const std::wstring& itemName, const std::wstring& folder, std::uint32_t count)
{
    std::vector<std::wstring> trainTools;
    GetItemsOfKind(TRAINTOOL, trainTools);
    for (const std::wstring& path : trainTools)
    {
        LogConsoleFormat(LOGSOURCE(), L"Item(#) IS(#)", path, TRAINTOOL);
    }
    const KontorNode* category = FindCategory(folder);
    // The item must be listed under exactly this name in the category of the folder. The null test
    // has to come first, because the search reads the category's children.
    if (!category || std::none_of(category->children.begin(), category->children.end(),
                                  [&](const KontorNode& entry) { return entry.name == itemName; }))
    {
        return false;
    }
    // Units are bought one at a time and nothing is rolled back: if the second of 3 fails, the
    // first stays bought and booked, and the result is false without a sound. A count of 0 skips
    // the loop and still succeeds.
    for (std::uint32_t unit = 0; unit < count; ++unit)
    {
        // On a client, true means only that one request per unit was issued; the objects do not
        // exist yet at that point.
        if (HasAppModeFlag(kAppModeClient))
        {
            RequestUserObject(user, itemName, folder);
        }
        else if (!BuyUnit(user, itemName, folder))
        {
            return false;
        }
    }
    PlayPurchaseSound();
    return true;
}

void Kontor::PlayPurchaseSound() const
{
    if (SingletonExists<AudioSystem>())
    {
        AUDIOSYSTEM()->PlaySoundFile(L"buy", GetFolder("sound"), AudioSystem::kSoundFileEffect, 1.0f);
    }
}

bool Kontor::PurchaseByIndex(std::uint32_t user, std::uint32_t index)
{
    std::wstring name;
    std::wstring folder;
    // A failed index lookup stops at the &&, so nothing is bought with unset names.
    return GetItemName(index, name, folder) && Purchase(user, name, folder, 1);
}

bool Kontor::SellItem(std::uint32_t owner, std::uint32_t object)
{
    // Id 0 stands for no object and is not looked up; it ends in the same false as an unknown id.
    const GameObjectPtr sold = object != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(object) : GameObjectPtr();
    if (!sold)
    {
        return false;
    }
    if (sold->TestBool(ANIMAL))
    {
        USERMANAGER()->RemoveActor(owner, object);
    }
    else
    {
        // The item is unequipped before it leaves the inventory. If the removal fails, the return
        // keeps the object from being destroyed.
        Inventory::UnequipItem(owner, object, 0, true, 0, true);
        if (!Inventory::RemoveItem(owner, object))
        {
            return false;
        }
    }
    EconomyDestroyObject(object, true);
    return true;
}
