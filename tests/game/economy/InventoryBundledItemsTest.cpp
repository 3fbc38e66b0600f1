// The bundled figures' clothes as the inventory takes them: the raincoat brings its hood, the crown
// asks for quest level 3 and is held once, and a figure offers the slots its clothes take.
#include "LogLines.h"
#include "TempFolder.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"

#include "tests/support/BundledDataFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Adds what the inventory needs on top of the variables the bundled data gives an object: a parent
// id of 0 and three empty child lists. Callers that keep only GetId() let the returned pointer go
// at once, so they count on the object still being found by its id.
GameObjectPtr MakeBundledObject(const std::wstring& name, const std::wstring& folderName)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, name, folderName, 0);
    object->AddULong("parentid", 0);
    for (const char* list : {"limbidlist", "childidlist", "layeridlist"})
    {
        object->AddULongList(list, {});
    }
    return object;
}

class InventoryBundledItemsTest : public ::testing::Test
{
protected:
    // The object hooks go in before DATA() is first used, and the folders are named before Init()
    // loads them. If Init() fails, the assertion leaves SetUp early and the test body is skipped,
    // but TearDown still runs.
    void SetUp() override
    {
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        GameObjectHooks objectHooks;
        AddDataStoreHooks(objectHooks);
        GameObjectHooks::Install(objectHooks);
        DataImpl* store = DATA();
        store->SetProgramFolder(BundledDataFolder());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        EconomyHooks hooks;
        // The test never makes the hood itself. Equipping the coat makes it through this hook, so
        // it gets the same parent id and lists as the objects made by hand.
        hooks.createItem = [](GameObjectPtr& out, const std::wstring& name, const std::wstring& folderName)
        { out = MakeBundledObject(name, folderName); };
        EconomyHooks::Install(hooks);
    }
    void TearDown() override
    {
        EconomyHooks::Reset();
        DestroySingletons();
        // Reset only after DestroySingletons(), so the object hooks are still installed while the
        // singletons go down.
        GameObjectHooks::Reset();
    }

    testsupport::TempFolder folder;
};

TEST_F(InventoryBundledItemsTest, TheFiguresClothesFollowTheirData)
{
    LogLines log(folder.ProgramPath() + L"\\log\\");
    for (const wchar_t* figureName : {L"zookeeper", L"explorer"})
    {
        const GameObjectPtr figure = MakeBundledObject(figureName, L"user");
        ASSERT_TRUE(figure->TestBool(AVATAR));
        figure->AddULongList("inventorylist", {});
        // One below the crown's level, so the same figure can be refused first and accepted once
        // the value is 3.
        figure->AddULong("questlevel", 2);
        const std::uint32_t owner = figure->GetId();
        for (const char* slot : {"head", "body", "chest"})
        {
            EXPECT_TRUE(Inventory::HasSlot(owner, slot)) << slot;
        }

        // The raincoat brings its hood: made, held and worn on the head.
        const std::uint32_t coat = MakeBundledObject(L"avatar_raincoat", L"user")->GetId();
        ASSERT_TRUE(Inventory::AddItem(owner, coat));
        // The 0 makes the owner itself the target, and the first true asks for the coat's
        // replacements, which is what brings the hood.
        ASSERT_TRUE(Inventory::EquipItem(owner, coat, 0, true, false, true));
        const std::uint32_t hood = Inventory::FindItem(owner, L"avatar_rainhood", L"user");
        ASSERT_NE(hood, 0u);
        EXPECT_EQ(OBJECTSUBORDINATOR()->FindChildInSlot(owner, "head"), hood);
        EXPECT_EQ(OBJECTSUBORDINATOR()->FindChildInSlot(owner, "body"), coat);
        ASSERT_TRUE(Inventory::UnequipItem(owner, coat, 0, true, 0, false));
        EXPECT_FALSE(OBJECTSUBORDINATOR()->IsChildOf(owner, hood)) << "the hood goes with the coat";

        // The crown: from quest level 3 on, and held once.
        EXPECT_FALSE(Inventory::CanUseItem(owner, L"avatar_crown", L"user", true));
        *FindValue<VariableMap::ULong>(*figure, QUESTLEVEL) = 3;
        EXPECT_TRUE(Inventory::CanUseItem(owner, L"avatar_crown", L"user", true));
        ASSERT_TRUE(Inventory::AddItem(owner, MakeBundledObject(L"avatar_crown", L"user")->GetId()));
        // This is a second object with its own id, so the refusal comes from the type being held
        // already and not from the id being in the list.
        EXPECT_FALSE(Inventory::AddItem(owner, MakeBundledObject(L"avatar_crown", L"user")->GetId()));
    }
    // The log is not cleared between the figures, so both counts cover the whole loop.
    EXPECT_EQ(log.Console(L"cycle"), 0);
    EXPECT_EQ(log.Console(L"doesn't"), 0);
}
} // namespace
