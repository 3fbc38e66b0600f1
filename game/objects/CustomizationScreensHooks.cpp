// The customisation screen reaches the users, the inventory and the customisation rules through
// these entries.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AttachedGameObject.h"
#include "game/objects/Customization.h"
#include "game/screens/ScreensHooks.h"

// The lambdas settle arguments the screen does not choose, or put them in the order the called
// function wants. USERMANAGER() is evaluated when an entry is called, not when it is stored here.
void AddCustomizationScreensHooks(ScreensHooks& hooks)
{
    hooks.getAvatarId = [] { return USERMANAGER()->GetAvatarId(); };
    hooks.ownsActor = [](std::uint32_t owner, std::uint32_t actor) { return USERMANAGER()->OwnsActor(owner, actor); };
    // An id of 0 stands for no active actor: it comes back both when the lookup fails and when it
    // succeeds with an empty pointer.
    hooks.getActiveActorId = []
    {
        GameObjectPtr actor;
        return USERMANAGER()->GetActiveActor(actor, false) && actor ? actor->GetId() : 0u;
    };
    hooks.getInventoryItems = [](std::uint32_t owner) { return Inventory::GetItems(owner); };
    hooks.canEquipOn = &Inventory::CanEquipOn;
    hooks.equipItem = [](std::uint32_t owner, std::uint32_t item, std::uint32_t target)
    { return Inventory::EquipItem(owner, item, target, true, false, true); };
    hooks.unequipItem = [](std::uint32_t owner, std::uint32_t item, std::uint32_t target)
    { return Inventory::UnequipItem(owner, item, target, true, 0, false); };
    hooks.isItemEquipped = &Inventory::IsItemEquipped;
    hooks.getEquippedItems = [](std::uint32_t owner, std::uint32_t target)
    { return Inventory::GetEquippedItems(owner, target); };
    // The screen passes the owner first, while the inventory takes the definition path first.
    hooks.isDefaultAttachment = [](std::uint32_t owner, const std::wstring& definitionPath)
    { return Inventory::IsDefaultAttachment(definitionPath, owner); };
    hooks.collectAttachmentOptions = &Customization::CollectAttachmentOptions;
    hooks.removeAttachment = &Customization::RemoveAttachment;
    // Success is read from item and not from the call itself, so 0 tells the screen that it got no
    // object.
    hooks.createAttachedObject =
        [](const GameObjectPtr& container, const std::wstring& name, const std::wstring& folder)
    {
        GameObjectPtr item;
        CreateAttachedGameObject(container, name, folder, item);
        return item ? item->GetId() : 0u;
    };
    // A negative index takes the choice back: -1 goes to ClearTexture, which keeps the tint, while
    // 0 is a real choice and goes to ChooseTexture, which resets the tint to white.
    hooks.setTextureChoice = [](const GameObjectPtr& object, std::int32_t index, bool fur)
    { return index < 0 ? Customization::ClearTexture(object, fur) : Customization::ChooseTexture(object, index, fur); };
}
