/*
 * Exercises a GameObjectManager through creation, lookup, removal, replacement and clearing, and
 * checks that its id map, folder index, name counts, flag index and object lists stay in
 * agreement. The fixture gives each test its own manager, but the id counter and the installed
 * hooks are static state shared by all managers, so SetUp resets them before a test body runs.
 * Objects enter either through CreateObject, which can assign an id, or through AddObject, which
 * files an object under the id it already has. Removals are observed through a hook that records
 * ids in g_removed, and reference counts show which containers still hold an object.
 */
#include "LogCapture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Ids in the order the removal hook reported them. It outlives the fixture, so SetUp has to empty
// it.
std::vector<std::uint32_t> g_removed;

void RecordRemoval(std::uint32_t id)
{
    g_removed.push_back(id);
}

class GameObjectManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter holds the largest id seen, so starting from 0 makes the first automatic id
        // 1. Tests that expect literal ids depend on this.
        GameObjectManager::SetIdCounter(0);
        g_removed.clear();
        GameObjectHooks hooks;
        hooks.objectRemoved = RecordRemoval;
        GameObjectHooks::Install(hooks);
    }

    // Runs before the manager member is destroyed, so the manager's destructor no longer meets
    // RecordRemoval.
    void TearDown() override { GameObjectHooks::Reset(); }

    // An id of 0 asks the manager for an automatic one. The returned pointer holds a reference of
    // its own, which the reference count checks have to include.
    GameObjectPtr Create(const std::wstring& name, const std::wstring& folder, std::uint32_t id = 0)
    {
        GameObjectPtr object;
        manager.CreateObject(object, name, folder, id);
        return object;
    }

    GameObjectManager manager;
};
} // namespace

TEST_F(GameObjectManagerTest, AutomaticIdsFollowTheLargestIdSeen)
{
    EXPECT_EQ(Create(L"a", L"f")->GetId(), 1u);
    EXPECT_EQ(Create(L"b", L"f")->GetId(), 2u);
    EXPECT_EQ(Create(L"c", L"f")->GetId(), 3u);
    EXPECT_EQ(Create(L"d", L"f", 500)->GetId(), 500u);
    EXPECT_EQ(GameObjectManager::GetIdCounter(), 500u);
    // The explicit 500 raised the counter, so the next automatic id is 501. The explicit 200 that
    // follows is below the counter and leaves it at 501.
    EXPECT_EQ(Create(L"e", L"f")->GetId(), 501u);
    Create(L"g", L"f", 200);
    EXPECT_EQ(GameObjectManager::GetIdCounter(), 501u);
}

TEST_F(GameObjectManagerTest, ReservedIdsNeverMoveTheCounter)
{
    const struct
    {
        // The first two ids are the lowest and the highest reserved ones tried; both are given to
        // the object but leave the counter at 0. 0xFFFFD8EF lies one below the boundary and moves
        // the counter like an ordinary id.
        std::uint32_t id;
        std::uint32_t counterAfter;
    } cases[] = {
        {0xFFFFD8F0u, 0},
        {0xFFFFFFFFu, 0},
        {0xFFFFD8EFu, 0xFFFFD8EFu},
    };
    for (const auto& c : cases)
    {
        // SetUp resets the counter once per test, not per case. Without this, a case placed after
        // 0xFFFFD8EF would start from that value.
        GameObjectManager::SetIdCounter(0);
        EXPECT_EQ(Create(L"r", L"f", c.id)->GetId(), c.id);
        EXPECT_EQ(GameObjectManager::GetIdCounter(), c.counterAfter) << c.id;
    }
}

TEST_F(GameObjectManagerTest, ClearCallsTheHookForEveryObjectAndRestartsIds)
{
    Create(L"a", L"f");
    // The same name and folder may be used twice; this makes a second object with its own id.
    Create(L"a", L"f");
    manager.AddIndexFlag(ANIMAL);
    manager.Clear();
    EXPECT_EQ(g_removed.size(), 2u);
    EXPECT_EQ(manager.GetObjectCount(), 0u);
    EXPECT_EQ(manager.GetNameCount(L"a"), 0);
    // Clear drops the objects but keeps the registered flags, so objects entered later are still
    // indexed by ANIMAL.
    EXPECT_EQ(manager.GetIndexFlags().size(), 1u);
    // The counter stood at 2 before the clear, so an id of 1 shows that Clear reset it.
    EXPECT_EQ(Create(L"b", L"f")->GetId(), 1u);
}

TEST_F(GameObjectManagerTest, RemovalOfAnUnknownIdOnlyCallsTheHook)
{
    Create(L"a", L"f");
    manager.RemoveObject(99);
    // The hook runs even though no object has id 99, so a hook must not assume that the id it gets
    // was ever stored.
    EXPECT_EQ(g_removed, std::vector<std::uint32_t>{99});
    EXPECT_EQ(manager.GetObjectCount(), 1u);
}

TEST_F(GameObjectManagerTest, ObjectHeldElsewhereOutlivesItsRemoval)
{
    GameObjectPtr held = Create(L"a", L"f");
    const std::uint32_t id = held->GetId();
    EXPECT_EQ(held->GetRefCount(), 3); // ours, the id map's and the folder index's
    manager.RemoveObject(id);
    // Both manager references are gone, from the id map and from the folder index, and only the
    // caller's keeps the object alive.
    EXPECT_EQ(held->GetRefCount(), 1);
    GameObjectPtr lookup;
    EXPECT_FALSE(manager.GetObject(id, lookup));
    EXPECT_FALSE(lookup);
    EXPECT_EQ(manager.GetNameCount(L"a"), 0);
    EXPECT_TRUE(manager.GetFolderObjects(L"f").empty());
}

TEST_F(GameObjectManagerTest, LookupTakesNoReferenceAndLeavesTheOutputAloneForAnUnknownId)
{
    GameObjectPtr held = Create(L"a", L"f");
    // Compared before and after the lookup: LookupObject hands out a raw pointer, which stays
    // valid only while somebody else holds the object.
    const std::int32_t references = held->GetRefCount();
    GameObject* found = nullptr;
    ASSERT_TRUE(manager.LookupObject(held->GetId(), found));
    EXPECT_EQ(found, held.Get());
    EXPECT_EQ(held->GetRefCount(), references);

    // A non-null starting value tells "left alone" apart from "set to null" when the lookup fails.
    GameObject sentinel(L"s", L"f");
    GameObject* untouched = &sentinel;
    EXPECT_FALSE(manager.LookupObject(held->GetId() + 1, untouched));
    EXPECT_FALSE(manager.LookupObject(0, untouched));
    EXPECT_EQ(untouched, &sentinel);
}

TEST_F(GameObjectManagerTest, FoldersAreStoredWithBackslashesAndLookupsMakeEmptyEntries)
{
    GameObjectPtr lion = Create(L"lion", L"a/b");
    GameObjectPtr found;
    // Creation turned "a/b" into "a\b", but the search takes its folder as given, so only the
    // backslash form matches.
    EXPECT_FALSE(manager.FindObject(found, L"lion", L"a/b"));
    EXPECT_TRUE(manager.FindObject(found, L"lion", L"a\\b"));
    EXPECT_EQ(found, lion);
    EXPECT_FALSE(manager.FindObject(found, L"lion", L"nowhere"));
    EXPECT_TRUE(manager.GetFolderObjects(L"nowhere").empty());

    Create(L"lion", L"a\\b");
    Create(L"tiger", L"a\\b");
    std::vector<std::uint32_t> ids;
    // The slash and backslash lions share one folder, so both are collected; the tiger there is
    // left out by name.
    manager.CollectObjectIds(ids, L"lion", L"a\\b");
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(manager.GetNameCount(L"lion"), 2);
}

TEST_F(GameObjectManagerTest, FlagsIndexObjectsOnlyAsTheyEnter)
{
    // Starts from the installed hooks rather than fresh ones, so the removal recorder from SetUp
    // stays in place.
    GameObjectHooks hooks = GameObjectHooks::Get();
    hooks.registerVariables = [](GameObject& object)
    {
        object.AddBool("animal", object.GetName() == L"lion");
        object.AddBool("open", false);
        return true;
    };
    GameObjectHooks::Install(hooks);
    manager.AddIndexFlag(ANIMAL);
    manager.AddIndexFlag(OPEN);
    // Registering ANIMAL again is ignored, which leaves two flags.
    manager.AddIndexFlag(ANIMAL);
    EXPECT_EQ(manager.GetIndexFlags().size(), 2u);

    GameObjectPtr lion = Create(L"lion", L"animals");
    GameObjectPtr rock = Create(L"rock", L"deco");
    *rock->BoolAt(OPEN) = true;

    GameObjectPtr first;
    EXPECT_TRUE(manager.GetFirstFlaggedObject(ANIMAL, first));
    EXPECT_EQ(first, lion);
    // Rock entered with OPEN false and was switched to true afterwards. The index read the flag on
    // entry and is not told of later writes, so it still has no open object.
    EXPECT_FALSE(manager.GetFirstFlaggedObject(OPEN, first));
    // VISITOR was never registered as an index flag; asking for it gives an empty result.
    EXPECT_TRUE(manager.GetFlaggedObjects(VISITOR).empty());

    manager.RemoveObject(lion->GetId());
    EXPECT_TRUE(manager.GetFlaggedObjects(ANIMAL).empty());
}

TEST_F(GameObjectManagerTest, AnIdInUseReplacesTheOlderObjectCleanly)
{
    GameObjectPtr older = Create(L"old", L"f", 7);
    GameObjectPtr newer = Create(L"new", L"g", 7);
    GameObjectPtr lookup;
    ASSERT_TRUE(manager.GetObject(7, lookup));
    EXPECT_EQ(lookup, newer);
    // Taking over id 7 removes the older object first, and the hook reports that one removal. The
    // older object also leaves its folder and name count, although the newer one has a different
    // folder and name.
    EXPECT_EQ(g_removed, std::vector<std::uint32_t>{7});
    EXPECT_TRUE(manager.GetFolderObjects(L"f").empty());
    EXPECT_EQ(manager.GetNameCount(L"old"), 0);
    EXPECT_EQ(older->GetRefCount(), 1);
}

TEST_F(GameObjectManagerTest, AddObjectEntersACopyUnderItsOwnId)
{
    GameObjectPtr original = Create(L"a", L"f");
    GameObjectPtr copy(new GameObject(*original));
    // Must come before AddObject, which files the object under the id it carries at that moment.
    copy->SetId(40);
    EXPECT_TRUE(manager.AddObject(copy));
    EXPECT_FALSE(manager.AddObject(GameObjectPtr()));
    // Unlike creation with an explicit id, AddObject does not raise the counter: it stays at 1
    // although 40 was entered.
    EXPECT_EQ(GameObjectManager::GetIdCounter(), 1u);
    EXPECT_EQ(manager.GetNameCount(L"a"), 2);
}

TEST_F(GameObjectManagerTest, ClientModeReportsOwnIdsButCreatesThem)
{
    LogCapture log;
    manager.SetClientMode(true);
    // Client mode only reports the automatic id; the object is still created and numbered as
    // usual.
    EXPECT_EQ(Create(L"a", L"f")->GetId(), 1u);
    ASSERT_EQ(log.ConsoleLines().size(), 1u);
    EXPECT_NE(
        log.ConsoleLines()[0].find(L"clients are not permitted to generate their own gameobject with own id (a/f)"),
        std::wstring::npos);
}

TEST_F(GameObjectManagerTest, MemoryEstimateCountsObjectsAndIndexes)
{
    const std::uint32_t empty = manager.EstimateMemory();
    EXPECT_EQ(empty, 148u);
    GameObjectPtr object = Create(L"ab", L"xyz");
    // One object adds its own estimate plus fixed amounts on top of the empty manager's 148. The
    // sum is exact, so a change to any term of the estimate shows up here.
    EXPECT_EQ(manager.EstimateMemory(), 148u + 8 + object->EstimateMemoryUsage() + (68 + 6 + 8) + (44 + 4));
}

TEST_F(GameObjectManagerTest, TheObjectListsFollowEveryEntryAndRemoval)
{
    manager.AddIndexFlag(ANIMAL);
    // The lists against the maps they stand beside: the same objects, the flag's in the map's order.
    const auto expectInStep = [&]()
    {
        std::vector<GameObject*> fromMap;
        for (const auto& [id, object] : manager.GetObjects())
        {
            fromMap.push_back(object.Get());
        }
        // A copy, because sorting must not disturb the manager's own list. Removal fills gaps with
        // the last object, so the list order differs from the map's and both sides are sorted by
        // address first.
        std::vector<GameObject*> listed = manager.GetObjectList();
        std::sort(fromMap.begin(), fromMap.end());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, fromMap);
        std::vector<GameObject*> flagged;
        for (const auto& [id, object] : manager.GetFlaggedObjects(ANIMAL))
        {
            flagged.push_back(object.Get());
        }
        EXPECT_EQ(manager.GetFlaggedObjectList(ANIMAL), flagged);
    };
    std::vector<GameObjectPtr> animals;
    for (int i = 0; i < 6; ++i)
    {
        GameObjectPtr object(new GameObject(L"a", L"f"));
        object->SetId(10 + i);
        // Ids 10, 12 and 14 become animals; 11, 13 and 15 are listed without the flag.
        object->AddBool("animal", i % 2 == 0);
        manager.AddObject(object);
        // Keeps a reference to every object, so those removed, replaced or cleared below stay
        // alive and can be entered again.
        animals.push_back(object);
    }
    expectInStep();
    // Removals from the front, the middle and the end (the last object moves into each gap).
    for (std::uint32_t id : {10u, 13u, 15u})
    {
        manager.RemoveObject(id);
        expectInStep();
    }
    // An id in use replaces the older object in both lists.
    GameObjectPtr replacement(new GameObject(L"b", L"f"));
    // Id 12 is still in use after the removals, which left 11, 12 and 14. Replacing it therefore
    // keeps the count at 3.
    replacement->SetId(12);
    replacement->AddBool("animal", true);
    manager.AddObject(replacement);
    expectInStep();
    EXPECT_EQ(manager.GetObjectList().size(), 3u);
    // Entering the same object again changes nothing.
    manager.AddObject(replacement);
    expectInStep();
    manager.Clear();
    EXPECT_TRUE(manager.GetObjectList().empty());
    EXPECT_TRUE(manager.GetFlaggedObjectList(ANIMAL).empty());
    // Objects that outlived the clear can enter again.
    manager.AddObject(animals[1]);
    // This one was pushed out by the replacement at id 12 rather than by Clear. It carries the
    // animal flag and animals[1] does not, so the two lists differ in length here.
    manager.AddObject(animals[2]);
    expectInStep();
    EXPECT_EQ(manager.GetObjectList().size(), 2u);
}

TEST_F(GameObjectManagerTest, AnObjectIsListedByOneManagerOnly)
{
    GameObjectPtr object = Create(L"a", L"f", 5);
    {
        // The second manager keeps it by id but leaves it off its list: listing it would leave the
        // first manager's list pointing at it once the second let it go.
        GameObjectManager other;
        EXPECT_TRUE(other.AddObject(object));
        EXPECT_TRUE(other.GetObjectList().empty());
    }
    // The second manager has been destroyed by now, and the first one's list must still hold the
    // object.
    ASSERT_EQ(manager.GetObjectList().size(), 1u);
    EXPECT_EQ(manager.GetObjectList()[0], object.Get());
}
