/*
 * Creates, destroys and hands over game objects for quest commands. Each command is built by its
 * static Create, which passes the document to CreateLoadedCommand, and does its work later in
 * Execute. For destroying and handing over, the marker is an address that selects existing
 * objects; for creating, it is a label moved from old objects to the new ones. The avatar's
 * inventory is the state shared by creation and handover, and an object is deactivated in the
 * world before it is added there. A result of true does not prove that an object was made or
 * moved, since several empty cases also end that way.
 */
#include "game/quests/ObjectCreationCommands.h"

#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/quests/QuestKeyed.h"
#include "game/quests/QuestObjectTypes.h"
#include "game/screens/DeselectGameObject.h"

#include <algorithm>
#include <vector>

namespace
{
// Passes the result of a document write through, so that the && chain in SaveParameters stops at
// the first failed write and logs that one alone.
bool CreationKeyWritten(bool done, const wchar_t* failure)
{
    if (!done)
    {
        LogConsoleFormat(LOGSOURCE(), failure);
    }
    return done;
}

// One of the six flags is enough. The answer decides the path in ObjectCreate::Execute: an item
// goes to the inventory, anything else comes in through an entrance.
bool IsQuestItem(const GameObject& object)
{
    return object.TestBool(TOOL) || object.TestBool(CARETOOL) || object.TestBool(CURE) || object.TestBool(FODDER) ||
           object.TestBool(TRAINTOOL) || object.TestBool(CLOTHES);
}

// Searches the owner's list by id, so that an object stored earlier as an item is not added a
// second time.
bool InInventory(std::uint32_t owner, std::uint32_t item)
{
    const std::vector<std::uint32_t>& items = Inventory::GetItems(owner);
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Takes back a creation that was refused, so that the object does not stay behind without an
// owner.
void DestroyCreated(const GameObjectPtr& object)
{
    AppGameObject::DestroyObjectRecursive(object->GetId(), nullptr, nullptr, false, false, false);
}

// The addressed objects: by marker within the folder, else by name and folder.
std::vector<std::uint32_t> CreationTargets(const AppObjectCommand& command)
{
    std::vector<std::uint32_t> ids;
    if (command.m_objectMarker.empty())
    {
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, command.m_objectName, command.m_objectFolder);
    }
    else
    {
        CollectMarkedObjectIds(*GAMEOBJECTMANAGER(), ids, command.m_objectFolder, command.m_objectMarker);
    }
    return ids;
}
} // namespace

// Name and marker are read only while they are still empty, so values set beforehand win over the
// document. A null document or a missing object name fails the load; the results of the remaining
// reads do not affect it.
bool ObjectCreate::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    std::string text;
    if (m_objectName.empty())
    {
        if (!document->GetString("objectname", text))
        {
            LogConsoleFormat(LOGSOURCE(), L"Could not load object name");
            return false;
        }
        m_objectName = ToWide(text);
    }
    if (m_objectMarker.empty() && document->GetString("objectmarker", text, true))
    {
        m_objectMarker = ToWide(text);
    }
    document->GetBool("adduser", m_addUser, true);
    if (document->GetString("entrancemarker", text, true))
    {
        m_entranceMarker = ToWide(text);
    }
    document->GetULong("objectnumber", m_objectNumber, true);
    document->GetBool("addtouserinventory", m_addToInventory, true);
    return true;
}

// Flags are written only when true and the entrance only when not empty, so an absent key stands
// for the default of a new command.
bool ObjectCreate::SaveParameters(XMLDocument* document)
{
    return document &&
           (!m_addUser || CreationKeyWritten(document->SetBool("adduser", true), L"Could not save adduser flag")) &&
           (m_entranceMarker.empty() ||
            CreationKeyWritten(document->SetString("entrancemarker", ToNarrow(m_entranceMarker)),
                               L"Could not save object entrance")) &&
           (!m_addToInventory || CreationKeyWritten(document->SetBool("addtouserinventory", true),
                                                    L"Could not save addtouserinventory flag"));
}

bool ObjectCreate::Execute()
{
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    // Old carriers in the folder lose the marker before new objects get it; otherwise a later
    // lookup by marker could pick up an old object. This runs before the type check, so an unknown
    // type still clears the old markers.
    if (!m_objectMarker.empty())
    {
        std::vector<std::uint32_t> marked;
        CollectMarkedObjectIds(*objects, marked, m_objectFolder, m_objectMarker);
        for (const std::uint32_t id : marked)
        {
            const GameObjectPtr object = objects->ObjectOrNull(id);
            // An id that no longer resolves and an object without the marker variable both give
            // null here and are passed over.
            if (std::wstring* marker = object ? FindValue<VariableMap::WString>(*object, OBJECTMARKER) : nullptr)
            {
                marker->clear();
                LogConsoleFormat(LOGSOURCE(), L"Unmarked [#]#", id, object->GetName());
            }
        }
    }
    if (!QuestTypeExists(m_objectName, m_objectFolder))
    {
        LogConsoleFormat(LOGSOURCE(), L"objectcreate: there is no type # (#)", m_objectName, m_objectFolder);
        return true;
    }
    // A number of 0 becomes a request for 1 and a number of 5 stays 5, before QuestObjectCount
    // applies its limit.
    const std::uint32_t count =
        QuestObjectCount(m_objectNumber == 0 ? 1u : m_objectNumber, L"objectcreate", m_objectName, m_objectFolder);
    UserManager* users = USERMANAGER();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, m_objectName, m_objectFolder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, true, 0, 0,
                                    0);
        // A failed creation ends the whole command, and objects finished in earlier rounds remain.
        if (!object)
        {
            return true;
        }
        const std::uint32_t avatar = users->GetAvatarId();
        if (IsQuestItem(*object))
        {
            // The item leaves the world before the inventory is asked whether the avatar can use
            // it. A refusal destroys this item and skips the remaining rounds, while items added
            // earlier are kept.
            AppGameObject::Deactivate(object, true);
            if (!Inventory::CanUseItem(avatar, object->GetName(), object->GetFolder(), true))
            {
                LogConsoleFormat(LOGSOURCE(), L"Item (#/#) could not be added to user, destroying", object->GetName(),
                                 object->GetFolder());
                DestroyCreated(object);
                return true;
            }
            Inventory::AddItem(avatar, object->GetId(), true);
        }
        else
        {
            // Without m_addUser the short circuit skips AddActor and the object goes straight to
            // the entrance. With it, the user must accept the object before it enters, so a
            // refused one is destroyed without having used the entrance.
            if (m_addUser && !users->AddActor(avatar, object->GetId(), true))
            {
                LogConsoleFormat(LOGSOURCE(), L"Actor (#/#) could not be added to user, destroying", object->GetName(),
                                 object->GetFolder());
                DestroyCreated(object);
                return true;
            }
            GameObjectPtr entrance;
            AppGameObject::UseEntrance(entrance, object, false, true, m_entranceMarker);
        }
        if (!m_objectMarker.empty())
        {
            // The marker is written only into a variable the object already has. An object without
            // one is kept, but a lookup by marker will not find it.
            if (std::wstring* marker = FindValue<VariableMap::WString>(*object, OBJECTMARKER))
            {
                *marker = m_objectMarker;
            }
            else
            {
                LogDebugFormat(LOGSOURCE(), L"could not create object marker!");
            }
        }
        // Both paths of this block return, so the loop ends in its first round: with a number of 5
        // and this flag set, one object is made. An actor that has just used the entrance is
        // deactivated again here.
        if (m_addToInventory)
        {
            AppGameObject::Deactivate(object, true);
            // An item is in the inventory already.
            if (InInventory(avatar, object->GetId()) || Inventory::AddItem(avatar, object->GetId(), true))
            {
                return true;
            }
            LogConsoleFormat(LOGSOURCE(), L"Could not add object to user's inventory.");
            return false;
        }
    }
    return true;
}

Command* ObjectCreate::Create(XMLDocument* document)
{
    return CreateLoadedCommand<ObjectCreate>(document);
}

// Only the number is read here, and it is optional, so the load fails for a null document alone.
bool ObjectDestroy::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    document->GetULong("objectnumber", m_objectNumber, true);
    return true;
}

bool ObjectDestroy::Execute()
{
    // The ids are gathered once, before the first destruction, so the list does not shift while
    // the loop runs.
    const std::vector<std::uint32_t> targets = CreationTargets(*this);
    // Three targets and a number of 5 give 3, a number of 0 gives 1, and no targets give 0, so the
    // loop never reads past the list.
    const std::size_t count = std::min<std::size_t>(targets.size(), m_objectNumber == 0 ? 1u : m_objectNumber);
    for (std::size_t i = 0; i < count; ++i)
    {
        // An unknown id (gone with an earlier target's links) does nothing.
        AppGameObject::DestroyObjectRecursive(targets[i], nullptr, nullptr, false, false, false);
    }
    return true;
}

Command* ObjectDestroy::Create(XMLDocument* document)
{
    return CreateLoadedCommand<ObjectDestroy>(document);
}

bool UserAddObject::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    // The && stops at the folder, so the marker is not read when the folder fails.
    return KeyedText(*document, "objectfolder", m_objectFolder, L"Could not load type c_sObjectFolderTag") &&
           KeyedText(*document, "objectmarker", m_objectMarker, L"Could not load type c_sObjectMarkerTag");
}

bool UserAddObject::Execute()
{
    GameObjectPtr avatar;
    if (!USERMANAGER()->GetAvatar(avatar) || !avatar)
    {
        return false;
    }
    // An avatar without an inventory list has nowhere to put the object, and an empty marker
    // addresses nothing. Both end as done, unlike a marker that finds no object, which fails
    // below.
    if (!avatar->HasULongList(INVENTORYLIST) || m_objectMarker.empty())
    {
        return true;
    }
    std::vector<std::uint32_t> marked;
    CollectMarkedObjectIds(*GAMEOBJECTMANAGER(), marked, m_objectFolder, m_objectMarker);
    if (marked.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not find object with given marker.");
        return false;
    }
    // Only the first marked id is looked at; when that object is gone or inactive the command ends
    // without trying a second one.
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(marked.front());
    if (!object || !object->TestBool(ACTIVE))
    {
        return true;
    }
    // The selection is dropped and the object deactivated before AddItem, so that it is no longer
    // active in the world once it lies in the inventory.
    DeselectGameObject(false);
    AppGameObject::DeactivateById(object->GetId(), true);
    if (Inventory::AddItem(avatar->GetId(), object->GetId(), true))
    {
        return true;
    }
    LogConsoleFormat(LOGSOURCE(), L"Could not add object to user's inventory.");
    return false;
}

Command* UserAddObject::Create(XMLDocument* document)
{
    return CreateLoadedCommand<UserAddObject>(document);
}
