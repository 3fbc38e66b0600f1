// The read-only queries over an owner's items.
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/Inventory.h"

#include <gtest/gtest.h>

namespace
{
class InventoryQueriesTest : public ::testing::Test
{
protected:
    // No hooks and no data store are set up: the queries need nothing but objects, their names and
    // folders, and their variables.
    void SetUp() override
    {
        ERROR();
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
    }
    void TearDown() override { DestroySingletons(); }

    std::uint32_t Make(const std::wstring& name, const std::wstring& folderName)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, folderName, 0);
        return object->GetId();
    }

    testsupport::TempFolder folder;
};

// The list keeps six ids although the first object is removed before the queries run. Asking for
// burger in item passes over the dead id, finds the second and fourth entries, and leaves out the
// toy one: count 2, first match burger.
TEST_F(InventoryQueriesTest, QueriesFollowTheListAndSkipVanishedItems)
{
    const std::uint32_t gone = Make(L"burger", L"item");
    const std::uint32_t burger = Make(L"burger", L"item");
    const std::uint32_t cola = Make(L"cola", L"item");
    const std::uint32_t secondBurger = Make(L"burger", L"item");
    const std::uint32_t toyBurger = Make(L"burger", L"toy");
    const std::uint32_t umbrella = Make(L"umbrella", L"item");
    GameObjectPtr umbrellaObject;
    GAMEOBJECTMANAGER()->GetObject(umbrella, umbrellaObject);
    umbrellaObject->AddBool("roofing", false); // present counts, whatever its value
    GameObjectPtr owner;
    GAMEOBJECTMANAGER()->CreateObject(owner, L"visitor", L"test", 0);
    owner->AddULongList("inventorylist", {gone, burger, cola, secondBurger, toyBurger, umbrella});
    GAMEOBJECTMANAGER()->RemoveObject(gone);
    const std::uint32_t id = owner->GetId();

    EXPECT_EQ(Inventory::GetItems(id).size(), 6u);
    // The same address proves that GetItems hands out the owner's own list and not a copy, so a
    // dead id stays visible in it until it is purged.
    EXPECT_EQ(&Inventory::GetItems(id), owner->ULongListAt(INVENTORYLIST));
    struct Case
    {
        const wchar_t* name;
        const wchar_t* folder;
        std::uint32_t count;
        std::uint32_t first;
    };
    // Name and folder must both match exactly: a capital B finds nothing, and an empty folder is
    // no wildcard. No match gives count 0 and id 0.
    const Case cases[] = {
        {L"burger", L"item", 2, burger},
        {L"burger", L"toy", 1, toyBurger},
        {L"Burger", L"item", 0, 0},
        {L"cola", L"item", 1, cola},
        {L"cola", L"", 0, 0},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(testing::Message() << entry.name << L" " << entry.folder);
        EXPECT_EQ(Inventory::CountItems(id, entry.name, entry.folder), entry.count);
        EXPECT_EQ(Inventory::FindItem(id, entry.name, entry.folder), entry.first);
    }
    EXPECT_EQ(Inventory::FindItemWithFlag(id, ROOFING), umbrella);
    // No item here carries this variable, so the answer is 0, the same as for an item not found.
    EXPECT_EQ(Inventory::FindItemWithFlag(id, WARMING), 0u);
}

TEST_F(InventoryQueriesTest, OwnersWithoutAListHoldNothing)
{
    const std::uint32_t withoutList = Make(L"bench", L"test");
    // Three ways to have no list: no owner at all, an object without the variable, and an id that
    // was not made here. GetItems must still return something that can be read as empty.
    for (const std::uint32_t owner : {0u, withoutList, 999u})
    {
        SCOPED_TRACE(owner);
        EXPECT_TRUE(Inventory::GetItems(owner).empty());
        EXPECT_EQ(Inventory::CountItems(owner, L"burger", L"item"), 0u);
        EXPECT_EQ(Inventory::FindItem(owner, L"burger", L"item"), 0u);
        EXPECT_EQ(Inventory::FindItemWithFlag(owner, ROOFING), 0u);
    }
}
} // namespace
