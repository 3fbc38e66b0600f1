/*
 * Links the customisation screen to the inventory, avatar and attachment code through
 * ScreensHooks. Queries and changes alike go through Ask and report 0, false or an empty list when
 * the entry is missing, so the screen then finds no avatar, no items and no successful change.
 * Only stopping the avatar uses Tell, as it has no answer.
 */
#include "game/screens/ScreensHooks.h"

#include "base/GameObject/GameObjectPtr.h"

std::uint32_t GetCustomizeAvatarId()
{
    return ScreensHooks::Ask(&ScreensHooks::getAvatarId, 0u);
}

bool CustomizeOwnsActor(std::uint32_t owner, std::uint32_t actor)
{
    return ScreensHooks::Ask(&ScreensHooks::ownsActor, false, owner, actor);
}

std::uint32_t GetCustomizeActiveActorId()
{
    return ScreensHooks::Ask(&ScreensHooks::getActiveActorId, 0u);
}

std::vector<std::uint32_t> GetCustomizeInventory(std::uint32_t owner)
{
    return ScreensHooks::Ask(&ScreensHooks::getInventoryItems, std::vector<std::uint32_t>(), owner);
}

bool CustomizeCanEquipOn(std::uint32_t target, std::uint32_t item)
{
    // The target comes before the item here, but after it in the equip, unequip and is-equipped
    // calls. All are plain 32-bit ids, so the compiler does not notice a swap.
    return ScreensHooks::Ask(&ScreensHooks::canEquipOn, false, target, item);
}

bool CustomizeEquipItem(std::uint32_t owner, std::uint32_t item, std::uint32_t target)
{
    return ScreensHooks::Ask(&ScreensHooks::equipItem, false, owner, item, target);
}

bool CustomizeUnequipItem(std::uint32_t owner, std::uint32_t item, std::uint32_t target)
{
    return ScreensHooks::Ask(&ScreensHooks::unequipItem, false, owner, item, target);
}

bool CustomizeIsItemEquipped(std::uint32_t owner, std::uint32_t item, std::uint32_t target)
{
    return ScreensHooks::Ask(&ScreensHooks::isItemEquipped, false, owner, item, target);
}

std::vector<std::uint32_t> GetCustomizeEquippedItems(std::uint32_t owner, std::uint32_t target)
{
    // An empty list can mean nothing equipped or no entry installed; the two cannot be told apart.
    return ScreensHooks::Ask(&ScreensHooks::getEquippedItems, std::vector<std::uint32_t>(), owner, target);
}

bool CustomizeIsDefaultAttachment(std::uint32_t owner, const std::wstring& definitionPath)
{
    return ScreensHooks::Ask(&ScreensHooks::isDefaultAttachment, false, owner, definitionPath);
}

bool CollectCustomizeOptions(const GameObjectPtr& object, std::vector<std::wstring>& out)
{
    // Without an entry the list is left as the caller passed it, not emptied.
    return ScreensHooks::Ask(&ScreensHooks::collectAttachmentOptions, false, object, out);
}

bool RemoveCustomizeAttachment(std::uint32_t attachmentId)
{
    return ScreensHooks::Ask(&ScreensHooks::removeAttachment, false, attachmentId);
}

std::uint32_t CreateCustomizeAttachment(const GameObjectPtr& container, const std::wstring& name,
                                        const std::wstring& folder)
{
    // An id of 0 means that no attachment was made.
    return ScreensHooks::Ask(&ScreensHooks::createAttachedObject, 0u, container, name, folder);
}

bool SetCustomizeTextureChoice(const GameObjectPtr& object, std::int32_t index, bool fur)
{
    // One entry serves both choices: fur picks which texture the index applies to.
    return ScreensHooks::Ask(&ScreensHooks::setTextureChoice, false, object, index, fur);
}

void StopCustomizeAvatar(const GameObjectPtr& avatar)
{
    ScreensHooks::Tell(&ScreensHooks::stopAvatar, avatar);
}
