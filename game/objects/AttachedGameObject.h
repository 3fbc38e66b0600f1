#pragma once
// Giving an object a new item: the item is made from its definition and hung below the
// container, freeing the slots it needs. The customisation screen and the vehicles use it.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <string>

// Creates an active object of the definition (name, folder) at the origin and attaches it to the
// container (AttachCreatedObject). out is the item, or null when the container is null, the
// creation failed or the attach failed (the made object is then released, not destroyed).
GameObjectPtr& CreateAttachedGameObject(const GameObjectPtr& container, const std::wstring& name,
                                        const std::wstring& folder, GameObjectPtr& out);

// Hangs the item below the container. Every other child in one of the item's PARENTSLOTLIST
// slots is destroyed (unsold, with undo), except, on an actor the avatar owns, the container's
// base attachments. The avatar and its owned actors get the item through the avatar's inventory
// (added, then equipped on the container); other containers by a plain attach. False for a
// null item or container and when the attach or the equip fails.
bool AttachCreatedObject(std::uint32_t itemId, const GameObjectPtr& container);
