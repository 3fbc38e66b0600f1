/*
 * Keeps the live objects in a map by id and mirrors them in a flat list, a flag index, a folder
 * index and a count per name. Enter is the one way into all of these and RemoveObject takes an
 * object out of them again, so a new index must be served in both, and in Clear and the
 * destructor. The maps hold counted handles; the flat lists hold raw pointers that rely on them.
 * Index flags have to be registered before objects enter, because an object's flags are read only
 * at that moment.
 */
#include "base/GameObject/GameObjectManager.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

#include <algorithm>

namespace
{
// Shared by the whole program rather than kept per manager, which is why its accessors are static.
std::uint32_t g_idCounter = 0;
} // namespace

GameObjectManager* GAMEOBJECTMANAGER()
{
    return AccessSingleton<GameObjectManager>();
}

GameObjectManager::GameObjectManager() = default;

GameObjectManager::~GameObjectManager()
{
    // Handles left over are released without the removal hook: the game is gone by now.
    m_flagIndex.clear();
    m_flagLists.clear();
    m_folderIndex.clear();
    // Writes to each listed object through a raw pointer, so it must run before m_objects gives up
    // its handles.
    UnlistAll();
    m_objects.clear();
    ReleaseSingleton(this);
}

std::uint32_t GameObjectManager::GetIdCounter()
{
    return g_idCounter;
}

void GameObjectManager::SetIdCounter(std::uint32_t value)
{
    g_idCounter = value;
}

// Example with the counter at 5: request 0 gives id 6; request 40 gives 40 and moves the counter
// there, so the next automatic id is 41; a later request for 12 leaves it at 40. Ids from
// kReservedIdStart upwards are used as given without moving it.
GameObjectPtr& GameObjectManager::CreateObject(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                                               std::uint32_t requestedId)
{
    std::uint32_t id = requestedId;
    if (requestedId > g_idCounter && requestedId < kReservedIdStart)
    {
        g_idCounter = requestedId;
    }
    if (requestedId == 0)
    {
        // Only logs; the object is still created with a new id.
        if (m_clientMode)
        {
            LogConsoleFormat(LOGSOURCE(),
                             L"clients are not permitted to generate their own gameobject with own id (#/#)", name,
                             folder);
        }
        // Incremented before use, so after a reset the first id is 1 and 0 stays free to mean no
        // object.
        id = ++g_idCounter;
    }
    out = new GameObject(name, folder);
    out->SetId(id);
    Enter(out);
    return out;
}

bool GameObjectManager::AddObject(const GameObjectPtr& object)
{
    if (!object || object->GetId() == 0)
    {
        return false;
    }
    Enter(object);
    return true;
}

// Handles three cases: a free id is entered, an id held by another object first evicts that one,
// and the same object entered again changes nothing.
void GameObjectManager::Enter(const GameObjectPtr& object)
{
    const std::uint32_t id = object->GetId();
    auto existing = m_objects.find(id);
    if (existing != m_objects.end() && existing->second != object)
    {
        // Two objects under one id would leave the older one in the indexes for good.
        LogErrorFormat(LOGSOURCE(), false, L"game object id # is already in use; the older object is removed", id);
        RemoveObject(id);
    }
    else if (existing != m_objects.end())
    {
        // Going on would raise the name count a second time for one object. It also means that
        // adding an object again does not refresh its flag or folder entries.
        return;
    }
    // Looked up afresh, since RemoveObject may have erased the entry that the iterator pointed to.
    m_objects[id] = object;
    ListObject(*object);
    IndexObjectFlags(object);
    IndexObjectFolder(object);
    ++m_nameCounts[object->GetName()];
}

GameObjectPtr GameObjectManager::ObjectOrNull(std::uint32_t id) const
{
    GameObjectPtr object;
    if (id != 0)
    {
        GetObject(id, object);
    }
    return object;
}

// Shares ownership through out, so the object stays alive while the caller holds it; on a miss out
// is untouched.
bool GameObjectManager::GetObject(std::uint32_t id, GameObjectPtr& out) const
{
    auto it = m_objects.find(id);
    if (it == m_objects.end())
    {
        return false;
    }
    out = it->second;
    return true;
}

bool GameObjectManager::LookupObject(std::uint32_t id, GameObject*& out) const
{
    auto it = m_objects.find(id);
    if (it == m_objects.end())
    {
        return false;
    }
    out = it->second.Get();
    return true;
}

// Compares names one by one within the folder. If several objects share the name, whichever the
// hash map yields first is returned. Asking for an unknown folder creates an empty entry, so this
// cannot be const.
bool GameObjectManager::FindObject(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder)
{
    for (const auto& [id, object] : m_folderIndex[folder])
    {
        if (object->GetName() == name)
        {
            out = object;
            return true;
        }
    }
    return false;
}

// Appends to out without clearing it, so results of several calls can be gathered.
void GameObjectManager::CollectObjectIds(std::vector<std::uint32_t>& out, const std::wstring& name,
                                         const std::wstring& folder)
{
    for (const auto& [id, object] : m_folderIndex[folder])
    {
        if (object->GetName() == name)
        {
            out.push_back(id);
        }
    }
}

void GameObjectManager::AddIndexFlag(KeyId flag)
{
    if (std::find(m_indexFlags.begin(), m_indexFlags.end(), flag) == m_indexFlags.end())
    {
        m_indexFlags.push_back(flag);
    }
}

bool GameObjectManager::GetFirstFlaggedObject(KeyId flag, GameObjectPtr& out)
{
    const ObjectMap& objects = m_flagIndex[flag];
    if (objects.empty())
    {
        return false;
    }
    // First in hash map order, which says nothing about age or id.
    out = objects.begin()->second;
    return true;
}

void GameObjectManager::IndexObjectFlags(const GameObjectPtr& object)
{
    for (KeyId flag : m_indexFlags)
    {
        if (object->TestBool(flag))
        {
            m_flagIndex[flag][object->GetId()] = object;
            MarkFlagListStale(flag);
        }
    }
}

// A list that was never asked for needs no mark, because a new FlagList starts out stale.
void GameObjectManager::MarkFlagListStale(KeyId flag)
{
    if (auto list = m_flagLists.find(flag); list != m_flagLists.end())
    {
        list->second.stale = true;
    }
}

// Rebuilds only when marked stale, then serves the same vector again. After a removal the vector
// keeps the old pointer until the next call here, so callers should ask again rather than hold on
// to it.
const std::vector<GameObject*>& GameObjectManager::GetFlaggedObjectList(KeyId flag)
{
    FlagList& list = m_flagLists[flag];
    if (list.stale)
    {
        const ObjectMap& objects = m_flagIndex[flag];
        list.objects.clear();
        list.objects.reserve(objects.size());
        for (const auto& [id, object] : objects)
        {
            list.objects.push_back(object.Get());
        }
        list.stale = false;
    }
    return list.objects;
}

// Walks the registered flags only, so a flag must stay registered while objects are indexed under
// it. The list is marked stale only if the id was really there.
void GameObjectManager::UnindexObjectFlags(std::uint32_t id)
{
    for (KeyId flag : m_indexFlags)
    {
        auto it = m_flagIndex.find(flag);
        if (it != m_flagIndex.end() && it->second.erase(id) != 0)
        {
            MarkFlagListStale(flag);
        }
    }
}

void GameObjectManager::IndexObjectFolder(const GameObjectPtr& object)
{
    m_folderIndex[object->GetFolder()][object->GetId()] = object;
}

// The folder must be the one the object was indexed under. An emptied folder keeps its entry.
void GameObjectManager::UnindexObjectFolder(std::uint32_t id, const std::wstring& folder)
{
    auto it = m_folderIndex.find(folder);
    if (it != m_folderIndex.end())
    {
        it->second.erase(id);
    }
}

void GameObjectManager::RemoveObject(std::uint32_t id)
{
    // Told before the lookup, so the hook also hears of unknown ids, and nothing it does to the
    // map can spoil the iterator found afterwards.
    TellObjectRemoved(id);
    auto it = m_objects.find(id);
    if (it == m_objects.end())
    {
        return;
    }
    // Keeps the object alive until it has left every index.
    GameObjectPtr object = it->second;
    UnindexObjectFlags(id);
    UnindexObjectFolder(id, object->GetFolder());
    // The entry stays at 0 when the last object of that name leaves. The name must still be the
    // one counted on entry.
    --m_nameCounts[object->GetName()];
    UnlistObject(*object);
    m_objects.erase(id);
}

void GameObjectManager::ListObject(GameObject& object)
{
    if (object.m_listIndex != GameObject::kNotListed)
    {
        // One list index per object: listing it again (a second manager, or this one under a
        // second id) would leave a list pointing at it after it is gone.
        LogErrorFormat(LOGSOURCE(), false, L"game object id # is already in an object list; not listed again",
                       object.GetId());
        return;
    }
    object.m_listIndex = static_cast<std::uint32_t>(m_objectList.size());
    m_objectList.push_back(&object);
}

// Removes in constant time by moving the last object into the gap: from A, B, C, D, removing B at
// index 1 gives A, D, C, and D's index becomes 1.
void GameObjectManager::UnlistObject(GameObject& object)
{
    const std::uint32_t index = object.m_listIndex;
    // Covers an object that is not listed, and one whose index belongs to another manager's list,
    // where the pointer differs.
    if (index >= m_objectList.size() || m_objectList[index] != &object)
    {
        return;
    }
    GameObject* last = m_objectList.back();
    m_objectList[index] = last;
    last->m_listIndex = index;
    m_objectList.pop_back();
    // Must come after the index write above: when the object is itself the last one, that write
    // has just given it its old index again.
    object.m_listIndex = GameObject::kNotListed;
}

void GameObjectManager::UnlistAll()
{
    // Objects may outlive the manager through other handles.
    for (GameObject* object : m_objectList)
    {
        object->m_listIndex = GameObject::kNotListed;
    }
    m_objectList.clear();
}

void GameObjectManager::Clear()
{
    // The hook may look objects up while they are still here; none leaves before all were told.
    std::vector<std::uint32_t> ids;
    // The ids are copied because the hook may change m_objects, which would upset a direct walk
    // over it; each id is then looked up again.
    ids.reserve(m_objects.size());
    for (const auto& [id, object] : m_objects)
    {
        ids.push_back(id);
    }
    for (std::uint32_t id : ids)
    {
        auto it = m_objects.find(id);
        if (it == m_objects.end())
        {
            continue;
        }
        // A copy, as the object might not outlive the hook call.
        const std::wstring name = it->second->GetName();
        TellObjectRemoved(id);
        --m_nameCounts[name];
    }
    m_flagIndex.clear();
    m_flagLists.clear();
    m_folderIndex.clear();
    UnlistAll();
    m_objects.clear();
    // Automatic ids start again at 1. The registered index flags are kept for the next game.
    g_idCounter = 0;
}

std::int32_t GameObjectManager::GetNameCount(const std::wstring& name) const
{
    auto it = m_nameCounts.find(name);
    return it == m_nameCounts.end() ? 0 : it->second;
}

// A rough sum with fixed weights per entry and two bytes per character. A folder named "park" with
// 2 objects adds 68 + 8 + 16 = 92. The flat object and flag lists are not counted.
std::uint32_t GameObjectManager::EstimateMemory() const
{
    std::size_t size = 148 + 8 * m_objects.size();
    for (const auto& [id, object] : m_objects)
    {
        size += object->EstimateMemoryUsage();
    }
    for (const auto& [flag, objects] : m_flagIndex)
    {
        size += 32 + 8 * objects.size();
    }
    for (const auto& [folder, objects] : m_folderIndex)
    {
        size += 68 + 2 * folder.size() + 8 * objects.size();
    }
    for (const auto& [name, count] : m_nameCounts)
    {
        size += 44 + 2 * name.size();
    }
    size += 4 * m_indexFlags.size();
    return static_cast<std::uint32_t>(size);
}
