/*
 * Carries out quest commands that give items or animals to the player's avatar, equip an item the
 * avatar already owns, and lock or unlock achievements. Each command names its target by object
 * name and folder, held wide in memory and narrow in the XML. Execute checks that the target type
 * exists before it acts. The return values differ: ItemGive answers true even when nothing was
 * given, while the other two answer false in some cases where the target cannot be used.
 */
#include "game/quests/ItemCommands.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/quests/QuestObjectTypes.h"

namespace
{
// Passes the result of a write through unchanged and logs on failure, so that the save methods can
// chain their writes with &&.
bool ItemKeyWritten(bool done, const wchar_t* failure)
{
    if (!done)
    {
        LogConsoleFormat(LOGSOURCE(), failure);
    }
    return done;
}

// A required narrow text, stored wide; the failure text when it is missing.
bool LoadItemText(XMLDocument& document, const char* key, std::wstring& out, const wchar_t* failure)
{
    // Read into a local first, so a missing key leaves the caller's text untouched.
    std::string text;
    if (!document.GetString(key, text))
    {
        LogConsoleFormat(LOGSOURCE(), failure);
        return false;
    }
    out = ToWide(text);
    return true;
}
} // namespace

bool ItemGive::LoadParameters(XMLDocument* document)
{
    if (!document || !LoadItemText(*document, "objectname", m_objectName, L"Could not save button name") ||
        !LoadItemText(*document, "objectfolder", m_objectFolder, L"Could not save button name"))
    {
        return false;
    }
    if (!document->GetLong("objectnumber", m_objectNumber))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save button layer");
        return false;
    }
    return true;
}

bool ItemGive::SaveParameters(XMLDocument* document)
{
    // The writes run in order and stop at the first failure; keys written before it stay in the
    // document.
    return document &&
           ItemKeyWritten(document->SetString("objectname", ToNarrow(m_objectName)), L"Could not save button name") &&
           ItemKeyWritten(document->SetString("objectfolder", ToNarrow(m_objectFolder)),
                          L"Could not save button layer") &&
           ItemKeyWritten(document->SetLong("objectnumber", m_objectNumber), L"Could not save button layer");
}

bool ItemGive::Execute()
{
    // Must precede the unsigned cast further down, where -1 would become 4294967295 objects.
    if (m_objectNumber < 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"itemgive: negative count # of # (#) gives nothing", m_objectNumber,
                         m_objectName, m_objectFolder);
        return true;
    }
    // A type that does not exist is logged and skipped with true, so the command counts as done.
    if (!QuestTypeExists(m_objectName, m_objectFolder))
    {
        LogConsoleFormat(LOGSOURCE(), L"itemgive: there is no type # (#)", m_objectName, m_objectFolder);
        return true;
    }
    UserManager* users = USERMANAGER();
    GameObjectPtr avatar;
    if (!users->GetAvatar(avatar) || !avatar)
    {
        return true;
    }
    // Another avatar is no item.
    if (m_objectFolder.find(L"avatar") != std::wstring::npos && m_objectFolder == avatar->GetFolder())
    {
        return true;
    }
    const std::uint32_t avatarId = avatar->GetId();
    // The loop runs as often as QuestObjectCount answers, which need not be read as m_objectNumber
    // itself.
    const std::uint32_t count =
        QuestObjectCount(static_cast<std::uint32_t>(m_objectNumber), L"itemgive", m_objectName, m_objectFolder);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Each round makes one object, takes it out of the world and hands it over; the object is
        // destroyed again if nobody accepts it.
        GameObjectPtr object;
        AppGameObject::CreateObject(object, m_objectName, m_objectFolder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, true, 0, 0,
                                    0);
        if (!object)
        {
            // A failed creation ends the whole command, not just this round; objects given in
            // earlier rounds stay with the avatar.
            return true;
        }
        // It exists only as a possession.
        AppGameObject::Deactivate(object, true);
        bool given = false;
        // Animals join the avatar's actors through the user manager, while everything else goes to
        // the inventory, and only after CanUseItem agrees. An item refused there leaves given
        // false.
        if (object->TestBool(ANIMAL))
        {
            given = users->AddActor(avatarId, object->GetId(), true);
        }
        else if (Inventory::CanUseItem(avatarId, m_objectName, m_objectFolder, true))
        {
            given = Inventory::AddItem(avatarId, object->GetId(), true);
        }
        if (!given)
        {
            // Nobody owns a refused object and it has already been deactivated, so it would linger
            // unseen if it were not destroyed here.
            AppGameObject::DestroyObjectRecursive(object->GetId(), nullptr, nullptr, false, false, false);
        }
    }
    return true;
}

Command* ItemGive::Create(XMLDocument* document)
{
    return CreateLoadedCommand<ItemGive>(document);
}

bool ItemEquip::LoadParameters(XMLDocument* document)
{
    // The name is stored before the folder is read, so a load that fails on the folder still
    // changes m_objectName.
    return document && LoadItemText(*document, "objectname", m_objectName, L"Could not load item name") &&
           LoadItemText(*document, "objectfolder", m_objectFolder, L"Could not load item name");
}

bool ItemEquip::SaveParameters(XMLDocument* document)
{
    return document &&
           ItemKeyWritten(document->SetString("objectname", ToNarrow(m_objectName)), L"Could not item button name") &&
           ItemKeyWritten(document->SetString("objectfolder", ToNarrow(m_objectFolder)),
                          L"Could not item button layer");
}

// A missing type or avatar answers true, as there is nothing to equip; an avatar that does not
// have the item answers false.
bool ItemEquip::Execute()
{
    const std::uint32_t avatar = USERMANAGER()->GetAvatarId();
    if (!QuestTypeExists(m_objectName, m_objectFolder) || avatar == 0)
    {
        return true;
    }
    const std::uint32_t item = Inventory::FindItem(avatar, m_objectName, m_objectFolder);
    // An id of 0 means no such item was found; the second test also refuses an id whose object is
    // no longer managed.
    if (item == 0 || !GAMEOBJECTMANAGER()->ObjectOrNull(item))
    {
        return false;
    }
    Inventory::EquipItem(avatar, item, 0, true, true, true);
    return true;
}

Command* ItemEquip::Create(XMLDocument* document)
{
    return CreateLoadedCommand<ItemEquip>(document);
}

bool UnlockAchievement::LoadParameters(XMLDocument* document)
{
    if (!document || !LoadItemText(*document, "objectname", m_objectName, L"Could not read achievement name") ||
        !LoadItemText(*document, "objectfolder", m_objectFolder, L"Could not read achievement folder"))
    {
        return false;
    }
    // The flag is required although m_unlock is a field of its own: without the key the load fails
    // and no default is assumed.
    if (!document->GetBool("unlock", m_unlock))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not read achievement folder");
        return false;
    }
    return true;
}

bool UnlockAchievement::SaveParameters(XMLDocument* document)
{
    return document &&
           ItemKeyWritten(document->SetString("objectname", ToNarrow(m_objectName)),
                          L"Could not save achievement name") &&
           ItemKeyWritten(document->SetString("objectfolder", ToNarrow(m_objectFolder)),
                          L"Could not save achievement folder") &&
           ItemKeyWritten(document->SetBool("unlock", m_unlock), L"Could not save achievement unlock");
}

bool UnlockAchievement::Execute()
{
    const DataObjectRef type(m_objectName, m_objectFolder);
    // An empty name or an unresolved type answers false, before any configuration is read.
    if (m_objectName.empty() || !type)
    {
        return false;
    }
    // A type without an "achievementid" changes nothing and still answers true. The test also
    // keeps the fallback id 0 below from being used for a type that has none.
    if (Config::Has<VariableMap::UShort>("achievementid", type))
    {
        const std::uint16_t id = Config::GetUShort("achievementid", type, nullptr, 0);
        // The same command works both ways: unlock=false takes the achievement back.
        if (m_unlock)
        {
            USERMANAGER()->AddUnlockedAchievement(id);
        }
        else
        {
            USERMANAGER()->RemoveUnlockedAchievement(id);
        }
    }
    return true;
}

Command* UnlockAchievement::Create(XMLDocument* document)
{
    return CreateLoadedCommand<UnlockAchievement>(document);
}
