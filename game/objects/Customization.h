#pragma once
// How an object (the avatar, an actor the avatar owns, any placed object) is customised:
// attachments hung below it, a texture and a fur-texture choice with their tints. Everything
// lives in the object's own variables and in the object hierarchy, so a customisation is saved
// and loaded with the object; this module keeps no state. Main thread only.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <string>
#include <vector>

struct ScreensHooks;

namespace Customization
{
// Appends the definition path ("folder\\name") of every definition that may be attached to the
// object as a customisation: the folders of ADDITIONALATTACHMENTFOLDERLIST in list order, then
// the object's own folder, each in data-store order. A definition must fit the object as an
// attachment item and carry none of "notcustomizeable", "blossom" and "fruit" (present counts,
// whatever the value); one with "achievementid" needs that achievement unlocked by the current
// user. True when out is not empty afterwards (entries it already held count).
bool CollectAttachmentOptions(const GameObjectPtr& object, std::vector<std::wstring>& out);
// Whether one data-store definition passes the customisation tests for the object (the tests
// of CollectAttachmentOptions for one entry).
bool IsAttachmentOption(const GameObject& object, const std::wstring& folder, const std::wstring& name);

// Takes one attachment off its holder. Below the avatar or an actor the avatar owns it is an
// inventory item: unequipped (freed slots get their defaults), never destroyed. Any other holder
// loses it (detached), gets its base attachments back and the attachment is destroyed with undo.
// False for 0, an attachment that could not be taken off.
bool RemoveAttachment(std::uint32_t attachmentId);

// Re-creates the base attachments (DEFAULTBASEATTACHMENTLIST) the object lacks: each present
// descendant satisfies one equal entry; a new object whose slot is taken is destroyed again.
// False only when the object does not exist.
bool RestoreBaseAttachments(std::uint32_t objectId);

// The texture choices. Choosing writes the index into TEXTUREINDEX (FURTEXTUREINDEX for fur) and
// resets the tint COLORFORTEXSET0 (COLORFUR) to opaque white; taking it back writes -1 and keeps
// the tint. Only variables the object has are written; false when it lacks the index.
bool ChooseTexture(const GameObjectPtr& object, std::int32_t index, bool fur);
bool ClearTexture(const GameObjectPtr& object, bool fur);
} // namespace Customization

// The customisation screen's entries for the users, the inventory and the customisation (all but
// the avatar's AI, which game/main adds).
void AddCustomizationScreensHooks(ScreensHooks& hooks);
