#pragma once
// Owns the live game objects of the running game by id, hands out ids, and indexes objects by
// folder and by the bool flags the game registers. Data-store objects live outside it.
// Ids: 0 means no object; automatic ids follow the largest id seen so far; explicit ids in the
// top 10,000 values are reserved and never move the counter.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class GameObjectManager
{
public:
    using ObjectMap = std::unordered_map<std::uint32_t, GameObjectPtr>;

    static constexpr std::uint32_t kReservedIdStart = 0xFFFFD8F0u;

    GameObjectManager();
    virtual ~GameObjectManager();

    GameObjectManager(const GameObjectManager&) = delete;
    GameObjectManager& operator=(const GameObjectManager&) = delete;

    // Creates, registers and returns a new object; requested id 0 asks for a new id. An id that
    // is already in use is refused: the older object is removed first, so no handle is lost.
    GameObjectPtr& CreateObject(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                                std::uint32_t requestedId);
    // Enters an object that already carries its id; false for a null handle or id 0.
    bool AddObject(const GameObjectPtr& object);
    bool GetObject(std::uint32_t id, GameObjectPtr& out) const;
    // The object of that id without taking a reference (for a caller that only reads it at once,
    // such as a name of an object that may be going); false, with out untouched, for an unknown id.
    bool LookupObject(std::uint32_t id, GameObject*& out) const;
    // The object of that id, or null (id 0 names no object).
    GameObjectPtr ObjectOrNull(std::uint32_t id) const;
    bool FindObject(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder);
    void CollectObjectIds(std::vector<std::uint32_t>& out, const std::wstring& name, const std::wstring& folder);

    void AddIndexFlag(KeyId flag);
    void ClearIndexFlags() { m_indexFlags.clear(); }
    const std::vector<KeyId>& GetIndexFlags() const { return m_indexFlags; }
    bool GetFirstFlaggedObject(KeyId flag, GameObjectPtr& out);

    // Both tell GameObjectHooks::objectRemoved of each id before its object leaves.
    void RemoveObject(std::uint32_t id);
    void Clear();

    const ObjectMap& GetObjects() const { return m_objects; }
    std::size_t GetObjectCount() const { return m_objects.size(); }
    // The same objects side by side, in no fixed order (a removal moves the last one into the
    // gap): walks over the whole park read this instead of chasing the map's nodes. Valid until
    // the next object enters or leaves.
    const std::vector<GameObject*>& GetObjectList() const { return m_objectList; }
    // All objects of a folder or under a flag; the entry is made (empty) when missing.
    const ObjectMap& GetFolderObjects(const std::wstring& folder) { return m_folderIndex[folder]; }
    const ObjectMap& GetFlaggedObjects(KeyId flag) { return m_flagIndex[flag]; }
    // The objects under a flag side by side, in the order GetFlaggedObjects walks them (sums
    // come out the same), remade only after the flag's objects changed. Valid until the next
    // object enters or leaves.
    const std::vector<GameObject*>& GetFlaggedObjectList(KeyId flag);
    std::int32_t GetNameCount(const std::wstring& name) const;

    std::uint32_t EstimateMemory() const;

    // In network client mode the game must not make its own ids (reported, not refused).
    void SetClientMode(bool client) { m_clientMode = client; }

    // The id counter: the last id handed out or the largest explicit id seen. Levels save it.
    static std::uint32_t GetIdCounter();
    static void SetIdCounter(std::uint32_t value);

private:
    void Enter(const GameObjectPtr& object);
    void IndexObjectFlags(const GameObjectPtr& object);
    void UnindexObjectFlags(std::uint32_t id);
    void IndexObjectFolder(const GameObjectPtr& object);
    void UnindexObjectFolder(std::uint32_t id, const std::wstring& folder);
    void MarkFlagListStale(KeyId flag);
    void ListObject(GameObject& object);
    void UnlistObject(GameObject& object);
    void UnlistAll();

    ObjectMap m_objects;
    std::vector<GameObject*> m_objectList; // the objects of m_objects; each knows its index
    struct FlagList
    {
        std::vector<GameObject*> objects;
        bool stale = true;
    };
    std::unordered_map<KeyId, FlagList> m_flagLists; // made by GetFlaggedObjectList
    std::unordered_map<KeyId, ObjectMap> m_flagIndex;
    std::unordered_map<std::wstring, ObjectMap> m_folderIndex;
    std::vector<KeyId> m_indexFlags; // in registration order, no duplicates
    std::unordered_map<std::wstring, std::int32_t> m_nameCounts;
    bool m_clientMode = false;
};

GameObjectManager* GAMEOBJECTMANAGER();
