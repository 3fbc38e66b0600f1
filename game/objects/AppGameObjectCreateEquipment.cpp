// An object's standard equipment: default attachments, default inventory and registered items
// with the items they bring along.
#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectCreateHelpers.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>

using namespace AppGameObjectCreation;

namespace
{
// Gives an object the attachments, inventory items and registered items that its type's lists
// name. Entries are split into folder and title, made at the owner's place through CreateKnown,
// and then added to the owner's inventory or attached to it directly. The owner's
// "defaultbaseattachmentlist" records in lower case what was made, and CreateDefaultAttachments
// skips whatever is already recorded there. The two functions at the end fill the hook tables
// through which the economy and the screens reach AppGameObject.
NiPoint3 OwnerPosition(const GameObjectPtr& owner)
{
    const Vec3f at = owner->HasVec3(TRANSLATION) ? *owner->Vec3At(TRANSLATION) : Vec3f();
    return NiPoint3(at.x, at.y, at.z);
}

float OwnerHeading(const GameObjectPtr& owner)
{
    return owner->HasVec3(ROTATION) ? owner->Vec3At(ROTATION)->z : 0.0f;
}

// Returns a reference into the owner's own list, which is added empty on first use. Fetch it again
// after creating an object, since creation may change the owner's variables.
std::vector<std::wstring>& BaseAttachments(const GameObjectPtr& owner)
{
    if (!owner->HasWStringList(DEFAULTBASEATTACHMENTLIST))
    {
        owner->AddWStringList("defaultbaseattachmentlist", {});
    }
    return *owner->WStringListAt(DEFAULTBASEATTACHMENTLIST);
}

// The manager makes an empty object for a type the data store lacks: such entries are refused.
GameObjectPtr CreateKnown(const std::wstring& name, const std::wstring& folder, const GameObjectPtr& owner,
                          float heading, bool activate)
{
    // Stays null when the entry is refused; callers test for that, log the entry and go on or give
    // up.
    GameObjectPtr made;
    if (!name.empty() && DataObjectExists(name, folder))
    {
        AppGameObject::CreateObject(made, name, folder, OwnerPosition(owner), heading, activate, 0, 0, 0);
    }
    return made;
}

// An owner that keeps an inventory (INVENTORY) gets its list when the first item is handed to it:
// the inventory takes items only into an existing list.
void KeepInventoryList(const GameObjectPtr& owner)
{
    if (!owner->HasULongList(INVENTORYLIST))
    {
        owner->AddULongList("inventorylist", {});
    }
}

// Made at the owner's place, the item is added to its inventory and put on.
void HandOver(const GameObjectPtr& owner, std::uint32_t item, bool activate)
{
    KeepInventoryList(owner);
    // Adding comes before equipping, so the item is already in the inventory when it is put on.
    Inventory::AddItem(owner->GetId(), item);
    Inventory::EquipItem(owner->GetId(), item, 0, true, true, activate);
}
} // namespace

namespace AppGameObject
{
void CreateDefaultAttachments(const GameObjectPtr& object, bool activate)
{
    // A client makes no attachments of its own.
    if (!object || HasAppModeFlag(kAppModeClient))
    {
        return;
    }
    if (object->HasStringList(DEFAULTATTACHMENTLIST))
    {
        // Copied: creating the attachments may change the owner's lists.
        const std::vector<std::string> entries = *object->StringListAt(DEFAULTATTACHMENTLIST);
        for (const std::string& entry : entries)
        {
            std::wstring folder;
            std::wstring title;
            // "Items\Hats\Cap" gives the folder "items\hats" and the title "Cap"; the title keeps
            // its case for creation, and only the key below is lowered.
            SplitDefinitionPath(ToWide(entry), folder, title);
            LowerCaseInPlace(folder);
            // An entry without a backslash is looked for in the owner's own folder.
            if (folder.empty())
            {
                folder = object->GetFolder();
            }
            const std::wstring key = LowerCase(folder + L"\\" + title);
            const std::vector<std::wstring>& made = BaseAttachments(object);
            // The record grows inside this loop, so an entry listed twice is made once, and so is
            // one that an earlier call has made.
            if (std::find(made.begin(), made.end(), key) != made.end())
            {
                continue;
            }
            const GameObjectPtr attachment = CreateKnown(title, folder, object, OwnerHeading(object), activate);
            if (!attachment)
            {
                LogDebugFormat(LOGSOURCE(), L"Invalid entry (#) in defaultattachmentlist of #", entry,
                               object->GetName());
                continue;
            }
            // An owner with an inventory wears the attachment as an item; any other owner gets it
            // as a subordinate object.
            if (object->TestBool(INVENTORY))
            {
                HandOver(object, attachment->GetId(), activate);
            }
            else
            {
                OBJECTSUBORDINATOR()->Attach(object->GetId(), attachment->GetId());
            }
            // Recorded from the made object's own folder and name, in the same form as the key
            // tested above. The list is fetched anew because creation came in between.
            BaseAttachments(object).push_back(LowerCase(attachment->GetFolder() + L"\\" + attachment->GetName()));
        }
    }
    // Independent of the attachment list above: a visitor without one still gets hair.
    if (object->TestBool(VISITOR) && object->HasStringList(NEWAVATARHAIR))
    {
        // Copied, as CreateItems holds a reference to the chosen entry while it makes objects.
        const std::vector<std::string> hair = *object->StringListAt(NEWAVATARHAIR);
        if (!hair.empty())
        {
            // The id picks the entry, so an object gets the same hair for as long as the list
            // stays the same: id 17 with 5 entries gives 17 % 5 = 2, the third one.
            CreateItems(object, hair[object->GetId() % hair.size()], true, activate);
        }
    }
}

// Items are made inactive and only added, not put on, and they are not recorded in the base
// attachment list. An entry without a backslash keeps an empty folder here; the owner's folder is
// not used in its place.
void CreateDefaultInventory(const GameObjectPtr& object)
{
    if (!object || !object->TestBool(INVENTORY) || !object->HasStringList(DEFAULTINVENTORYLIST))
    {
        return;
    }
    const std::vector<std::string> entries = *object->StringListAt(DEFAULTINVENTORYLIST);
    for (const std::string& entry : entries)
    {
        std::wstring folder;
        std::wstring title;
        SplitDefinitionPath(ToWide(entry), folder, title);
        LowerCaseInPlace(folder);
        const GameObjectPtr item = CreateKnown(title, folder, object, -1.0f, false);
        if (!item)
        {
            LogDebugFormat(LOGSOURCE(), L"Invalid entry (#) in defaultinventorylist of #", entry, object->GetName());
            continue;
        }
        KeepInventoryList(object);
        Inventory::AddItem(object->GetId(), item->GetId());
    }
}

// Returns the id of the main item, or 0 when the owner is null or keeps no inventory, the entry is
// not registered or the item cannot be made. The additional items do not affect the result.
std::uint32_t CreateItems(const GameObjectPtr& owner, const std::string& entry, bool record, bool activate)
{
    if (!owner || !owner->TestBool(INVENTORY))
    {
        return 0;
    }
    const std::wstring name = FacilityName(entry);
    if (name.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"AppGameObject: item (#) is not registered", entry);
        return 0;
    }
    std::string narrowFolder;
    std::string title;
    SplitDefinitionPath(entry, narrowFolder, title);
    // The object's name comes from the registration, its folder from the path in the entry.
    const GameObjectPtr item = CreateKnown(name, LowerCase(ToWide(narrowFolder)), owner, -1.0f, activate);
    if (!item)
    {
        LogConsoleFormat(LOGSOURCE(), L"AppGameObject: could not create item (#)", entry);
        return 0;
    }
    HandOver(owner, item->GetId(), activate);
    if (record)
    {
        // The key is the whole entry in lower case, not the made object's path as in
        // CreateDefaultAttachments. The search below keeps a repeated entry from being recorded
        // twice.
        const std::wstring key = LowerCase(ToWide(entry));
        std::vector<std::wstring>& made = BaseAttachments(owner);
        if (std::find(made.begin(), made.end(), key) == made.end())
        {
            made.push_back(key);
        }
    }
    // The list is read from the new item, but its entries go to the same owner. This goes one
    // level deep: an additional item's own list is not followed. One that cannot be made is
    // logged, and the rest still follow.
    if (item->HasStringList(ADDITIONALITEMLIST))
    {
        const std::vector<std::string> extras = *item->StringListAt(ADDITIONALITEMLIST);
        for (const std::string& extra : extras)
        {
            std::wstring folder;
            std::wstring extraTitle;
            SplitDefinitionPath(ToWide(extra), folder, extraTitle);
            LowerCaseInPlace(folder);
            const GameObjectPtr additional = CreateKnown(extraTitle, folder, owner, -1.0f, activate);
            if (!additional)
            {
                LogConsoleFormat(LOGSOURCE(), L"AppGameObject: could not create item (#)", extra);
                continue;
            }
            HandOver(owner, additional->GetId(), activate);
        }
    }
    return item->GetId();
}
} // namespace AppGameObject

void AddAppGameObjectEconomyHooks(EconomyHooks& hooks)
{
    hooks.activateObject = [](const GameObjectPtr& object) { AppGameObject::Activate(object, true); };
    hooks.deactivateObject = [](const GameObjectPtr& object) { AppGameObject::Deactivate(object, true); };
    // Made at the origin, since the hook receives no place for the item.
    hooks.createItem = [](GameObjectPtr& out, const std::wstring& name, const std::wstring& folder)
    { AppGameObject::CreateObject(out, name, folder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, true, 0, 0, 0); };
    hooks.destroyObject = [](std::uint32_t id, bool sell)
    { AppGameObject::DestroyObjectRecursive(id, nullptr, nullptr, sell, false, false); };
    hooks.isDead = [](const GameObjectPtr& object) { return AppGameObject::GetAIState(object); };
    hooks.foodProduction = &AppGameObject::GetTotalFoodProduction;
    // The caller gives x and y; the height is fixed at 0.
    hooks.createAvatar = [](GameObjectPtr& out, const std::wstring& name, const std::wstring& folder, float x, float y)
    { AppGameObject::CreateObject(out, name, folder, NiPoint3(x, y, 0.0f), -1.0f, true, 0, 0, 0); };
    hooks.useEntrance = [](const GameObjectPtr& actor, bool usePortal)
    {
        // UseEntrance reports the entrance it chose, but the hook has no way to return it, so it
        // is dropped here.
        GameObjectPtr chosen;
        AppGameObject::UseEntrance(chosen, actor, usePortal, true, L"");
    };
    hooks.clearObjectLinks = &AppGameObject::ClearObjectLinks;
}

void AddAppGameObjectScreensHooks(ScreensHooks& hooks)
{
    hooks.destroyAvatar = []
    {
        UserManager* users = USERMANAGER();
        // An avatar id of 0 means there is no avatar, and nothing is done.
        if (const std::uint32_t id = users->GetAvatarId(); id != 0)
        {
            AppGameObject::DestroyObjectRecursive(id, nullptr, nullptr, false, false, false);
            // Cleared after the destruction, so that the manager no longer names a destroyed
            // object and a second call does nothing.
            users->SetAvatarId(0);
        }
    };
}
