/*
 * Handles what can be changed on an object's look: which attachments it may take, removing one,
 * and choosing or clearing its texture. CollectAttachmentOptions walks the data store's folders
 * and keeps what IsAttachmentOption accepts. RemoveAttachment works through the avatar's inventory
 * for the avatar and its actors; for other holders it detaches the item, lets
 * RestoreBaseAttachments refill what is missing, then destroys the item. Definitions are written
 * throughout as folder, backslash, name, and the base attachment list is compared in that form.
 */
#include "game/objects/Customization.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/AttachmentItem.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <set>

namespace
{
// Has to produce the same spelling as the entries of DEFAULTBASEATTACHMENTLIST, because
// RestoreBaseAttachments compares the two exactly.
std::wstring DefinitionPath(const GameObject& object)
{
    return object.GetFolder() + L"\\" + object.GetName();
}

// The holder's avatar when it is the avatar or one of the avatar's actors, else 0.
std::uint32_t InventoryOwnerOf(std::uint32_t holder)
{
    if (holder == 0 || !SingletonExists<UserManager>())
    {
        return 0;
    }
    const UserManager* users = USERMANAGER();
    const std::uint32_t avatar = users->GetAvatarId();
    if (avatar != 0 && (holder == avatar || users->OwnsActor(avatar, holder)))
    {
        return avatar;
    }
    return 0;
}
} // namespace

namespace Customization
{
// Rejects items that do not resolve for this object, are marked as not customizable, need an
// achievement still locked, or are blossoms or fruit.
bool IsAttachmentOption(const GameObject& object, const std::wstring& folder, const std::wstring& name)
{
    DataObjectRef item;
    if (!ResolveAttachmentItem(folder, &object, item, name))
    {
        return false;
    }
    if (Config::HasBool("notcustomizeable", item))
    {
        return false;
    }
    if (Config::Has<VariableMap::UShort>("achievementid", item))
    {
        bool read = false;
        const std::uint16_t id = Config::GetUShort("achievementid", item, &read, 0);
        const bool unlocked = SingletonExists<UserManager>() && USERMANAGER()->IsAchievementUnlocked(id);
        // An id that could not be read does not lock the item. Without a UserManager nothing
        // counts as unlocked, so an item with a readable id is refused.
        if (read && !unlocked)
        {
            return false;
        }
    }
    return !Config::HasBool("blossom", item) && !Config::HasBool("fruit", item);
}

// Appends to out without clearing it, and the result just tells whether out holds anything, so
// pass an empty vector to learn whether this object has options.
bool CollectAttachmentOptions(const GameObjectPtr& object, std::vector<std::wstring>& out)
{
    if (object && SingletonExists<DataImpl>())
    {
        std::vector<std::wstring> folders;
        if (object->HasStringList(ADDITIONALATTACHMENTFOLDERLIST))
        {
            for (const std::string& folder : *object->StringListAt(ADDITIONALATTACHMENTFOLDERLIST))
            {
                folders.push_back(ToWide(folder));
            }
        }
        // The object's own folder comes last, so options from the additional folders stand first
        // in the result.
        folders.push_back(object->GetFolder());
        DataImpl* store = DATA();
        for (const std::wstring& folder : folders)
        {
            const std::uint32_t count = store->GetObjectCount(folder);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                const std::wstring name = store->GetObjectName(i, folder);
                if (IsAttachmentOption(*object, folder, name))
                {
                    out.push_back(folder + L"\\" + name);
                }
            }
        }
    }
    return !out.empty();
}

bool RemoveAttachment(std::uint32_t attachmentId)
{
    if (attachmentId == 0)
    {
        return false;
    }
    ObjectSubordinator* subordinator = OBJECTSUBORDINATOR();
    // Read before the detach, which ends the link to the parent.
    const std::uint32_t holder = subordinator->GetParentId(attachmentId);
    if (const std::uint32_t avatar = InventoryOwnerOf(holder); avatar != 0)
    {
        // The inventory route ends here; the detach, restore and destroy steps below are for
        // holders outside the avatar's inventory.
        return Inventory::UnequipItem(avatar, attachmentId, holder, true, 0, false);
    }
    if (!subordinator->Detach(attachmentId))
    {
        return false;
    }
    // Runs after the detach, so the removed item is no longer among the holder's descendants and
    // its slots can be filled again. A failure is logged and the removal still goes on.
    if (!RestoreBaseAttachments(holder))
    {
        LogDebug(LOGSOURCE(), false, L"Could not handle base attachments correct - please check!");
    }
    AppGameObject::DestroyObjectRecursive(attachmentId, nullptr, nullptr, false, false, true);
    return true;
}

// Recreates the default attachments that the object lacks. Returns false just when the object does
// not exist; an entry that cannot be made or finds its slot taken is skipped and the result is
// still true.
bool RestoreBaseAttachments(std::uint32_t objectId)
{
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(objectId);
    if (!object)
    {
        return false;
    }
    if (!object->HasWStringList(DEFAULTBASEATTACHMENTLIST))
    {
        return true;
    }
    ObjectSubordinator* subordinator = OBJECTSUBORDINATOR();
    std::set<std::uint32_t> descendants;
    // The whole subtree counts, so a base attachment hanging below another attachment is not made
    // a second time.
    subordinator->CollectDescendants(objectId, descendants);
    std::vector<std::wstring> missing = *object->WStringListAt(DEFAULTBASEATTACHMENTLIST);
    for (const std::uint32_t id : descendants)
    {
        const GameObjectPtr descendant = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!descendant)
        {
            continue;
        }
        const auto found = std::find(missing.begin(), missing.end(), DefinitionPath(*descendant));
        if (found != missing.end())
        {
            // Each descendant cancels one entry. If the list names a\x twice and one a\x is
            // present, the other a\x remains missing and is made.
            missing.erase(found);
        }
    }
    const Vec3f at = object->HasVec3(TRANSLATION) ? *object->Vec3At(TRANSLATION) : Vec3f();
    for (const std::wstring& entry : missing)
    {
        // Splits at the last backslash: a\b\c gives folder a\b and name c. An entry without a
        // backslash serves as both folder and name.
        const std::size_t cut = entry.rfind(L'\\');
        const std::wstring folder = cut == std::wstring::npos ? entry : entry.substr(0, cut);
        const std::wstring name = cut == std::wstring::npos ? entry : entry.substr(cut + 1);
        // The manager would make an empty object for a type the data store lacks.
        GameObjectPtr made;
        if (!name.empty() && DataObjectExists(name, folder))
        {
            AppGameObject::CreateObject(made, name, folder, NiPoint3(at.x, at.y, at.z), -1.0f, true, 0, 0, 0);
        }
        if (!made)
        {
            continue;
        }
        const std::uint32_t madeId = made->GetId();
        // A copy: the destruction below may drop the object that owns the list.
        const std::vector<std::string> slots = subordinator->GetChildSlots(madeId);
        // One occupied slot is enough to reject the new item, so whatever the object wears now
        // takes precedence over its defaults. Unnamed slots are ignored.
        const bool taken = std::any_of(slots.begin(), slots.end(),
                                       [&](const std::string& slot)
                                       { return !slot.empty() && subordinator->FindChildInSlot(objectId, slot) != 0; });
        if (taken)
        {
            // Lets go of the local pointer before the object is destroyed by its id.
            made = GameObjectPtr();
            AppGameObject::DestroyObjectRecursive(madeId, nullptr, nullptr, false, false, true);
            continue;
        }
        // An object that already has a parent after its creation is left where it is.
        if (subordinator->GetParentId(madeId) == 0)
        {
            subordinator->Attach(objectId, madeId);
        }
    }
    return true;
}

// Works just on objects that already carry the index variable for the chosen layer, fur or main
// texture. The index is stored as given, without a range check.
bool ChooseTexture(const GameObjectPtr& object, std::int32_t index, bool fur)
{
    const KeyId indexKey = fur ? FURTEXTUREINDEX : TEXTUREINDEX;
    if (!object || !object->HasLong(indexKey))
    {
        return false;
    }
    *object->LongAt(indexKey) = index;
    // The value was written through a pointer, so the change has to be reported separately; the
    // tint below follows the same pattern.
    object->SetLongChanged(indexKey);
    const KeyId tint = fur ? COLORFUR : COLORFORTEXSET0;
    // Picking a texture also resets the matching tint to opaque white, dropping a colour chosen
    // earlier.
    if (object->HasColor4(tint))
    {
        *object->Color4At(tint) = Color4f(1.0f, 1.0f, 1.0f, 1.0f);
        object->SetColor4Changed(tint);
    }
    return true;
}

// Sets the index to -1 for no chosen texture. Unlike ChooseTexture, it leaves the tint as it is.
bool ClearTexture(const GameObjectPtr& object, bool fur)
{
    const KeyId indexKey = fur ? FURTEXTUREINDEX : TEXTUREINDEX;
    if (!object || !object->HasLong(indexKey))
    {
        return false;
    }
    *object->LongAt(indexKey) = -1;
    object->SetLongChanged(indexKey);
    return true;
}
} // namespace Customization
