// The shop catalogue: categories in step with the shop's list and the data folders, the index
// queries, the kind cache, buying (units, actors, events, bookings, the sound) and selling.
#include "EcoSimFixture.h"
#include "FakeAudioDevice.h"
#include "MinimalApplication.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/ObjectFolders.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/ClientLocationManager.h"
#include "base/Network/NetConnection.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/data/DataStart.h"
#include "base/quest/ItemPurchasedEvent.h"
#include "base/quest/ItemsInInventoryEvent.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Callback.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"
#include "game/economy/Kontor.h"
#include "game/economy/UserManager.h"
#include "game/screens/ScreensHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The item types bought, in the order their purchase events came.
std::vector<std::wstring> g_purchaseEvents;
// What the object layer was asked to destroy: id and whether as a sale.
std::vector<std::pair<std::uint32_t, bool>> g_destroyed;
// Types the object layer cannot make.
std::vector<std::wstring> g_unmakeable;

// Objective that takes purchase events and turns each into a "folder\name" entry in
// g_purchaseEvents. It has no value or parameters of its own, so a test can read what was
// announced, how often and in what order, without a real quest goal.
class PurchaseEventRecorder : public Objective
{
public:
    PurchaseEventRecorder() : Objective(kItemPurchasedTypeCode) {}
    bool OnEvent(Objective* event) override
    {
        // An event of another type fails the cast and leaves the list as it is.
        if (auto* purchase = dynamic_cast<ItemPurchasedEvent*>(event))
        {
            g_purchaseEvents.push_back(purchase->GetFolderName() + L"\\" + purchase->GetObjectName());
        }
        return false;
    }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}
};

// The key is used to look the flag up and the name to add it, so both arguments must mean the same
// value. An existing flag is overwritten through the pointer; an absent one is added, which lets
// the hooks call this on objects whose data never declared it.
void SetFlag(GameObject& object, KeyId key, const char* name, bool value)
{
    if (bool* flag = FindValue<VariableMap::Bool>(object, key))
    {
        *flag = value;
    }
    else
    {
        object.AddBool(name, value);
    }
}

// Joins with single spaces and keeps the order, so one string comparison checks content, order and
// duplicates together: {cap, visor} becomes "cap visor". An empty list gives an empty string.
std::wstring Names(const std::vector<std::wstring>& names)
{
    std::wstring joined;
    for (const std::wstring& name : names)
    {
        joined += (joined.empty() ? L"" : L" ") + name;
    }
    return joined;
}

// The purchase requests the location service received, as "folder\\name user".
struct PurchaseRequestCatcher
{
    // Bound as the message handler in the client test. Messages of another type are passed over,
    // so the size of the list is the number of creation requests.
    void Take(NetMessage* message)
    {
        if (auto* request = dynamic_cast<LocationServiceCreateUserObject*>(message))
        {
            requests.push_back(request->folderName + L"\\" + request->objectName + L" " +
                               std::to_wstring(request->userId));
        }
    }
    std::vector<std::wstring> requests;
};

// Builds a small shop world on disk and replaces the object layer with hooks that record what they
// are asked. The catalogue is handed over uninitialised; most tests go through Open, while those
// about initialising call the steps themselves.
class KontorTest : public EcoSimFixture
{
protected:
    // The order matters: the recording lists are namespace-level and outlive a test, so they are
    // emptied first; the data files are written before the store is initialised; and the hooks,
    // the quest and the keeper stand before a test touches the catalogue.
    void SetUp() override
    {
        EcoSimFixture::SetUp();
        g_purchaseEvents.clear();
        g_destroyed.clear();
        g_unmakeable.clear();
        GameObjectHooks objectHooks;
        AddDataStoreHooks(objectHooks);
        GameObjectHooks::Install(objectHooks);
        // Declares the type of the keys used in the data files below. "sparkly", which the mystery
        // shop filters on, has no entry here and no item sets it.
        folder.Write("init/datatypes.ini", "price = long\nactor = bool\nanimal = bool\nclothes = bool\n"
                                           "fodder = bool\ntraintool = bool\nshiny = bool\nsturdy = bool\n"
                                           "kontor = string_vector\nkontorfilter = string_vector\n");
        // The four hats differ in the keys the tests filter on: cap is both shiny and sturdy,
        // crown lacks sturdy, hood has it as 0, and visor passes on both but has clothes = 0 and
        // no price.
        folder.Write("init/shop/hats/cap.ini", "price = 30\nclothes = 1\nshiny = 1\nsturdy = 1\n");
        folder.Write("init/shop/hats/crown.ini", "price = 900\nclothes = 1\nshiny = 1\n");
        folder.Write("init/shop/hats/hood.ini", "price = 20\nclothes = 1\nshiny = 1\nsturdy = 0\n");
        folder.Write("init/shop/hats/visor.ini", "clothes = 0\nshiny = 1\nsturdy = 1\n");
        folder.Write("init/shop/food/apple.ini", "price = 5\nfodder = 1\n");
        folder.Write("init/shop/food/hay.ini", "price = 8\nfodder = 1\ntraintool = 1\n");
        folder.Write("init/shop/pets/pony.ini", "price = 500\nactor = 1\nanimal = 1\n");
        // The default shop lists no pets, so a catalogue or kind list that came from it can be
        // told apart from one made for the stall.
        folder.Write("init/special/defaultkontor.ini", "kontor = shop\\hats, shop\\food\n");
        folder.Write("init/special/stall.ini", "kontor = shop\\hats, shop\\food, shop\\pets\n");
        folder.Write("init/special/boutique.ini", "kontor = shop\\hats\nkontorfilter = shiny, sturdy\n");
        folder.Write("init/special/mystery.ini", "kontor = shop\\hats\nkontorfilter = shiny, sparkly\n");
        folder.Write("init/special/ghosts.ini", "kontor = shop\\nothing, shop\\food\n");
        folder.Write("init/special/shed.ini", "price = 1\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // A fatal failure here ends the set-up and the test body is not run, so no test works on a
        // store that did not start.
        ASSERT_TRUE(store->Init());

        EconomyHooks hooks;
        hooks.deactivateObject = [](const GameObjectPtr& object) { SetFlag(*object, ACTIVE, "active", false); };
        hooks.createItem = [](GameObjectPtr& out, const std::wstring& name, const std::wstring& folderName)
        {
            // Failure is reported by leaving the output pointer as it came in. That covers both a
            // type without a data object and one named in g_unmakeable.
            if (!DataObjectExists(name, folderName) ||
                std::find(g_unmakeable.begin(), g_unmakeable.end(), name) != g_unmakeable.end())
            {
                return;
            }
            GAMEOBJECTMANAGER()->CreateObject(out, name, folderName, 0);
            // The item starts active, so a bought item found inactive later must have gone through
            // deactivateObject.
            SetFlag(*out, ACTIVE, "active", true);
        };
        hooks.destroyObject = [](std::uint32_t id, bool sell)
        {
            g_destroyed.emplace_back(id, sell);
            // The object is looked up before it is removed, because whether it is a shop can only
            // be told from its own string list. The catalogue is then told while the object still
            // exists, and removal comes last.
            const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
            if (object && object->HasStringList(KONTOR))
            {
                Kontor::OnShopObjectDestroyed(id);
            }
            GAMEOBJECTMANAGER()->RemoveObject(id);
        };
        EconomyHooks::Install(hooks);

        // The recorder hears events as an objective of a quest in the quest system. The id 9 given
        // here is also what AddQuest must return.
        auto* quest = new Quest(L"shopping", 9);
        quest->AddObjective(new PurchaseEventRecorder());
        folder.Write("shopping.xml", "<quest></quest>");
        XMLDocument empty;
        ASSERT_TRUE(empty.Open(folder.ProgramPath() + L"\\shopping.xml", XMLDocument::kRead));
        empty.Enter("quest", true);
        ASSERT_EQ(QUESTSYSTEM()->AddQuest(L"test", QuestHandle(quest), false, &empty), 9);

        GAMEOBJECTMANAGER()->CreateObject(keeper, L"keeper", L"user", 0);
        // The user id 42 is a value on the keeper and not its object id; purchases and sales are
        // called with GetId().
        keeper->AddBool("animalowner", true);
        keeper->AddULong("userid", 42);
        // Both lists must exist, even empty, because Inventory() and Actors() dereference them
        // without a check.
        keeper->AddULongList("inventorylist", {});
        keeper->AddULongList("useractorlist", {});
        kontor = KONTORCATALOGUE();
    }

    // Makes the shop object and nothing more; the catalogue does not know it until SetKontorObject
    // is called with its id.
    GameObjectPtr Shop(const std::wstring& name) const
    {
        GameObjectPtr shop;
        GAMEOBJECTMANAGER()->CreateObject(shop, name, L"special", 0);
        return shop;
    }

    // The shop held and its catalogue loaded from scratch, as the shop screen does.
    GameObjectPtr Open(const std::wstring& name)
    {
        // Comes before SetKontorObject because the first initialising ends with no shop held,
        // which would drop one set earlier.
        kontor->Initialize();
        GameObjectPtr shop = Shop(name);
        kontor->SetKontorObject(shop->GetId());
        kontor->LoadFromObject(true);
        return shop;
    }

    // "category: item item | category: ..." of the held catalogue.
    std::wstring Catalogue() const
    {
        std::wstring text;
        std::vector<std::wstring> items;
        for (const std::wstring& category : CategoryNames())
        {
            // The same vector serves each category, so the text is right only if GetItemNames
            // replaces the old content instead of adding to it.
            kontor->GetItemNames(items, category, false);
            // An empty category still shows its name. Its text ends in ": " and the next separator
            // begins with a space, so "shop\nothing:  | shop\food: ..." has two spaces.
            text += (text.empty() ? L"" : L" | ") + category + L": " + Names(items);
        }
        return text;
    }

    // The call must succeed even for a shop that offers nothing; the list is then empty. The check
    // is not fatal, so a failing helper does not cut the calling test short.
    std::vector<std::wstring> CategoryNames() const
    {
        std::vector<std::wstring> names;
        EXPECT_TRUE(kontor->GetCategoryNames(names, L"", false));
        return names;
    }

    // Returns a copy, so ids taken before a purchase or sale stay readable after the keeper's own
    // list has changed.
    std::vector<std::uint32_t> Inventory() const { return *keeper->ULongListAt(INVENTORYLIST); }
    std::vector<std::uint32_t> Actors() const { return *keeper->ULongListAt(USERACTORLIST); }

    GameObjectPtr keeper;
    Kontor* kontor = nullptr;
};

TEST_F(KontorTest, AShopOffersTheFoldersOfItsListInOrder)
{
    Open(L"stall");
    EXPECT_EQ(Catalogue(), L"shop\\hats: cap crown hood visor | shop\\food: apple hay | shop\\pets: pony");
    // Four hats, two foods and one pet make 7, so the valid indices run from 0 to 6.
    EXPECT_EQ(kontor->CountCategoryItems(L""), 7);
    EXPECT_EQ(kontor->CountCategoryItems(L"shop\\food"), 2);
    EXPECT_EQ(kontor->CountCategoryItems(L"shop\\toys"), 0);

    // Index by index over the whole catalogue, and back.
    const struct
    {
        std::uint32_t index;
        const wchar_t* name;
        const wchar_t* folder;
    } kIndexed[] = {
        {0, L"cap", L"shop\\hats"}, {3, L"visor", L"shop\\hats"}, {4, L"apple", L"shop\\food"},
        {5, L"hay", L"shop\\food"}, {6, L"pony", L"shop\\pets"},
    };
    // An index counts on through the categories in list order: hats take 0 to 3, food 4 and 5,
    // pets 6. Hay is the second food, so 4 + 1 = 5.
    for (const auto& entry : kIndexed)
    {
        std::wstring name;
        std::wstring folderName;
        ASSERT_TRUE(kontor->GetItemName(entry.index, name, folderName)) << entry.index;
        EXPECT_EQ(name, entry.name);
        EXPECT_EQ(folderName, entry.folder);
        // 99 lies outside the catalogue, so an index the call left unset cannot match the expected
        // one.
        std::uint32_t index = 99;
        EXPECT_TRUE(kontor->FindItemIndex(entry.name, entry.folder, index));
        EXPECT_EQ(index, entry.index);
    }
    KontorNode node;
    std::wstring folderName;
    // 7 equals the item count and is the first index past the end.
    EXPECT_FALSE(kontor->GetItemAt(7, node, folderName));
    std::uint32_t index = 0;
    // The pony is on offer, but under another folder: name and folder must match together. The
    // next check uses a folder that is no category at all.
    EXPECT_FALSE(kontor->FindItemIndex(L"pony", L"shop\\food", index));
    EXPECT_FALSE(kontor->FindItemIndex(L"pony", L"shop\\toys", index));

    std::vector<std::wstring> names;
    EXPECT_TRUE(kontor->GetCategoryNames(names, L"", false));
    EXPECT_EQ(Names(names), L"shop\\hats shop\\food shop\\pets");
    // Given a category's name, the same call lists the items inside it instead of the categories.
    EXPECT_TRUE(kontor->GetCategoryNames(names, L"shop\\food", false));
    EXPECT_EQ(Names(names), L"apple hay");
    EXPECT_FALSE(kontor->GetCategoryNames(names, L"shop\\toys", false));
    EXPECT_FALSE(kontor->GetItemNames(names, L"", false));
    EXPECT_EQ(kontor->FindCategory(L"shop\\pets")->itemCount, 1);
    // Items are nodes too, but a category search started at their parent does not return them.
    EXPECT_EQ(kontor->FindCategory(L"pony", kontor->FindCategory(L"shop\\pets")), nullptr);
}

TEST_F(KontorTest, AShopWithoutAListOrWithMissingFoldersOffersNothingThere)
{
    const GameObjectPtr shed = Open(L"shed");
    EXPECT_TRUE(CategoryNames().empty());
    EXPECT_EQ(kontor->CountCategoryItems(L""), 0);
    KontorNode node;
    std::wstring folderName;
    EXPECT_FALSE(kontor->GetItemAt(0, node, folderName));
    // The cap has a data object and could be made; it is refused because this shop does not offer
    // it.
    EXPECT_FALSE(kontor->Purchase(keeper->GetId(), L"cap", L"shop\\hats", 1));
    EXPECT_FALSE(kontor->PurchaseByIndex(keeper->GetId(), 0));
    // The stale entry shows that the output is emptied even when the answer is false.
    std::vector<std::wstring> paths{L"stale"};
    EXPECT_FALSE(kontor->GetItemsOfKind(CLOTHES, paths));
    EXPECT_TRUE(paths.empty());
    // The empty list is kept for the shop type like any other, and answers the same.
    if (!shed->HasStringList(KONTOR))
    {
        shed->AddStringList("kontor", {});
    }
    *shed->StringListAt(KONTOR) = {"shop\\hats"};
    kontor->LoadFromObject(true);
    EXPECT_EQ(kontor->CountCategoryItems(L""), 4);
    // The catalogue now offers four hats, three of them clothes, yet the answer is still empty: it
    // comes from the list kept at the first question, before the shop's list was changed.
    EXPECT_FALSE(kontor->GetItemsOfKind(CLOTHES, paths));
    EXPECT_TRUE(paths.empty());

    // A listed folder the data store lacks is an empty category; the rest is offered.
    Open(L"ghosts");
    EXPECT_EQ(Catalogue(), L"shop\\nothing:  | shop\\food: apple hay");
    EXPECT_FALSE(kontor->Purchase(keeper->GetId(), L"cap", L"shop\\nothing", 1));
    EXPECT_TRUE(Inventory().empty());
}

TEST_F(KontorTest, TheShopFilterAndTheCallersFilterHideItems)
{
    const struct
    {
        const wchar_t* shop;
        const wchar_t* offered;
    } kFiltered[] = {
        // "kontorfilter = shiny, sturdy": both must be set; an absent or false one hides the item.
        {L"boutique", L"shop\\hats: cap visor"},
        // "shiny, sparkly": no data has the second, so nothing passes.
        {L"mystery", L"shop\\hats: "},
    };
    for (const auto& entry : kFiltered)
    {
        Open(entry.shop);
        // Visor is offered although it is no clothes item and has no price, since just the keys
        // named in the filter count. Crown fails on the absent sturdy, hood on sturdy = 0.
        EXPECT_EQ(Catalogue(), entry.offered) << entry.shop;
    }
    Open(L"boutique");

    // A caller's filter hides what it answers true for, on top of the shop's.
    kontor->LoadFromObject(true, [](const DataObjectRef& data) { return data.GetObjectName() == L"cap"; });
    // The two filters work in opposite senses: the shop's keeps cap and visor, the caller's then
    // drops cap, and visor is left.
    EXPECT_EQ(Catalogue(), L"shop\\hats: visor");
}

TEST_F(KontorTest, RebuildingKeepsTheEntriesThatStillComeInOrder)
{
    const GameObjectPtr shop = Open(L"stall");
    // The const is cast away to sync the node inside the live catalogue. A copy would leave the
    // text compared below unchanged.
    KontorNode& hats = const_cast<KontorNode&>(*kontor->FindCategory(L"shop\\hats"));
    // An item that was hidden comes back in the middle of its folder.
    EXPECT_EQ(
        kontor->SyncCategory(hats, L"", [](const DataObjectRef& data) { return data.GetObjectName() == L"crown"; }), 3);
    EXPECT_EQ(Catalogue(), L"shop\\hats: cap hood visor | shop\\food: apple hay | shop\\pets: pony");
    // An empty filter hides nothing, so the count goes from 3 back to 4 and crown returns between
    // cap and hood, not at the end.
    EXPECT_EQ(kontor->SyncCategory(hats, L"", Kontor::Filter()), 4);
    EXPECT_EQ(Catalogue(), L"shop\\hats: cap crown hood visor | shop\\food: apple hay | shop\\pets: pony");
    // An item node has nothing to sync.
    KontorNode item = hats.children.front();
    // This is a copy, so the catalogue keeps its values. The count is set to 5 so that the 0
    // afterwards can only come from SyncCategory.
    item.itemCount = 5;
    EXPECT_EQ(kontor->SyncCategory(item, L"", Kontor::Filter()), 0);
    EXPECT_EQ(item.itemCount, 0);

    // A folder taken out of the middle of the list: its category leaves, the others stay.
    *shop->StringListAt(KONTOR) = {"shop\\hats", "shop\\pets"};
    kontor->LoadFromObject(false);
    EXPECT_EQ(Catalogue(), L"shop\\hats: cap crown hood visor | shop\\pets: pony");
    // A shorter list without clearing leaves the category past its end.
    *shop->StringListAt(KONTOR) = {"shop\\hats"};
    kontor->LoadFromObject(false);
    EXPECT_EQ(Catalogue(), L"shop\\hats: cap crown hood visor | shop\\pets: pony");
    // A folder put in front is inserted before the categories that follow.
    *shop->StringListAt(KONTOR) = {"shop\\food", "shop\\hats"};
    kontor->LoadFromObject(false);
    EXPECT_EQ(Catalogue(), L"shop\\food: apple hay | shop\\hats: cap crown hood visor | shop\\pets: pony");
    // Clearing first is what finally drops the pets, which had stayed on through the two loads
    // without it.
    kontor->LoadFromObject(true);
    EXPECT_EQ(Catalogue(), L"shop\\food: apple hay | shop\\hats: cap crown hood visor");
}

TEST_F(KontorTest, NothingLoadsBeforeInitialiseAndADestroyedShopEmptiesTheCatalogue)
{
    const GameObjectPtr stall = Shop(L"stall");
    // Holding a shop is not enough to fill the catalogue: until Initialize has run, the categories
    // stay empty.
    kontor->SetKontorObject(stall->GetId());
    EXPECT_TRUE(CategoryNames().empty());
    // Nothing read yet: the shop type's kind lists are not taken from the empty catalogue.
    std::vector<std::wstring> clothes;
    EXPECT_FALSE(kontor->GetItemsOfKind(CLOTHES, clothes));

    // Initialising went through a temporary default shop, destroyed without a sale.
    kontor->Initialize();
    ASSERT_EQ(g_destroyed.size(), 1u);
    EXPECT_FALSE(g_destroyed.front().second);
    EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(g_destroyed.front().first), GameObjectPtr());
    // The stall set above is no longer held. The temporary shop has a shop list, so the destroy
    // hook reports it to the catalogue, and the held id goes to 0.
    EXPECT_EQ(kontor->GetKontorObject(), 0u);
    kontor->Initialize();
    // A second call makes no further temporary shop, so the count of destroyed objects stays at 1.
    EXPECT_EQ(g_destroyed.size(), 1u);

    kontor->SetKontorObject(stall->GetId());
    // Once initialised, setting the shop loads its catalogue without a separate LoadFromObject.
    EXPECT_EQ(kontor->CountCategoryItems(L""), 7);
    // This succeeds only because the refusal before initialising was not kept as the stall's
    // answer. Visor is missing from the paths because its clothes flag is 0.
    EXPECT_TRUE(kontor->GetItemsOfKind(CLOTHES, clothes));
    EXPECT_EQ(Names(clothes), L"shop\\hats\\cap shop\\hats\\crown shop\\hats\\hood");
    // Another shop going away changes nothing; the held one empties the catalogue.
    Kontor::OnShopObjectDestroyed(stall->GetId() + 1000);
    EXPECT_EQ(kontor->CountCategoryItems(L""), 7);
    Kontor::OnShopObjectDestroyed(stall->GetId());
    EXPECT_EQ(kontor->GetKontorObject(), 0u);
    EXPECT_TRUE(CategoryNames().empty());
}

TEST_F(KontorTest, ItemsOfAKindAreCachedPerShopType)
{
    kontor->Initialize();
    // The default shop's lists were cached while it existed: a later default shop gets them even
    // when its own list differs.
    const struct
    {
        KeyId key;
        const wchar_t* paths;
    } kDefaults[] = {
        {CLOTHES, L"shop\\hats\\cap shop\\hats\\crown shop\\hats\\hood"},
        {FODDER, L"shop\\food\\apple shop\\food\\hay"},
        {TRAINTOOL, L"shop\\food\\hay"},
    };
    // This shop is cut down to the pony, which is neither clothes, fodder nor train tool. The
    // paths expected below can therefore come only from the lists kept for its type.
    const GameObjectPtr fresh = Shop(L"defaultkontor");
    *fresh->StringListAt(KONTOR) = {"shop\\pets"};
    kontor->SetKontorObject(fresh->GetId());
    std::vector<std::wstring> paths;
    for (const auto& entry : kDefaults)
    {
        EXPECT_TRUE(kontor->GetItemsOfKind(entry.key, paths));
        EXPECT_EQ(Names(paths), entry.paths);
    }
    // Initialising cached an empty list for the kinds the default shop lacks.
    kontor->GetItemsOfKind(TACK, paths);
    EXPECT_TRUE(paths.empty());

    // A shop of another type computes its own.
    Open(L"stall");
    // The result equals the default shop's because both list the hats folder; what is checked is
    // that a type not asked before gets a full answer.
    EXPECT_TRUE(kontor->GetItemsOfKind(CLOTHES, paths));
    EXPECT_EQ(Names(paths), L"shop\\hats\\cap shop\\hats\\crown shop\\hats\\hood");
}

TEST_F(KontorTest, BuyingUnitsGivesThemToTheUserBooksEachAndPlaysTheSoundOnce)
{
    testsupport::FakeAudio audio;
    audio.AddFile(GetFolder("sound"), L"buy");
    Open(L"stall");
    const std::int64_t before = economy->GetDeposit();
    // Emptied so that the trace counted below can come only from this purchase.
    console.clear();
    ASSERT_TRUE(kontor->Purchase(keeper->GetId(), L"cap", L"shop\\hats", 3));
    const std::vector<std::uint32_t> caps = Inventory();
    // Fatal, because front() is called on this list further down.
    ASSERT_EQ(caps.size(), 3u);
    for (const std::uint32_t id : caps)
    {
        const GameObjectPtr cap = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        EXPECT_EQ(cap->GetName(), L"cap");
        // The creating hook made the cap active, so false here shows that buying deactivates it.
        EXPECT_FALSE(cap->TestBool(ACTIVE));
    }
    EXPECT_EQ(g_purchaseEvents, std::vector<std::wstring>(3, L"shop\\hats\\cap"));
    EXPECT_EQ(economy->GetDeposit(),
              before - 3 * economy->PurchasePrice(GAMEOBJECTMANAGER()->ObjectOrNull(caps.front())));
    // Needed beside the exact sum: with a unit price of 0 that check would also pass although
    // nothing was paid.
    EXPECT_LT(economy->GetDeposit(), before);
    EXPECT_EQ(audio.Device().CountPlays(L"sound\\buy.wav"), 1u);
    // The trace of the train tools comes first, one line per path.
    EXPECT_EQ(CountConsole(L"Item(shop\\food\\hay) IS(" + std::to_wstring(TRAINTOOL) + L")"), 1);

    // An actor joins the user's actors: no item event, still paid.
    const std::int64_t beforePony = economy->GetDeposit();
    ASSERT_TRUE(kontor->Purchase(keeper->GetId(), L"pony", L"shop\\pets", 1));
    ASSERT_EQ(Actors().size(), 1u);
    EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(Actors().front())->GetName(), L"pony");
    // Still the three caps, so the pony went into the actor list alone and not into both.
    EXPECT_EQ(Inventory().size(), 3u);
    EXPECT_EQ(g_purchaseEvents.size(), 3u);
    EXPECT_LT(economy->GetDeposit(), beforePony);
    EXPECT_EQ(audio.Device().CountPlays(L"sound\\buy.wav"), 2u);

    // Count 0 makes and books nothing, yet succeeds with the sound.
    const std::int64_t beforeNothing = economy->GetDeposit();
    EXPECT_TRUE(kontor->Purchase(keeper->GetId(), L"crown", L"shop\\hats", 0));
    EXPECT_EQ(Inventory().size(), 3u);
    EXPECT_EQ(economy->GetDeposit(), beforeNothing);
    EXPECT_EQ(audio.Device().CountPlays(L"sound\\buy.wav"), 3u);

    // By catalogue index: one unit of the fifth item.
    EXPECT_TRUE(kontor->PurchaseByIndex(keeper->GetId(), 4));
    // Index 4 follows the four hats at 0 to 3, which makes it the apple.
    EXPECT_EQ(g_purchaseEvents.back(), L"shop\\food\\apple");
    EXPECT_FALSE(kontor->PurchaseByIndex(keeper->GetId(), 7));
}

TEST_F(KontorTest, APurchaseStopsAtTheFirstUnitThatCannotBeMade)
{
    Open(L"stall");
    const struct
    {
        const wchar_t* name;
        const wchar_t* folder;
    } kNotOffered[] = {{L"cap", L"shop\\food"}, {L"tiara", L"shop\\hats"}, {L"cap", L""}, {L"", L"shop\\hats"}};
    // Each pair misses the catalogue in its own way; the first two are a known item under the
    // wrong folder and a name no data object has.
    for (const auto& entry : kNotOffered)
    {
        EXPECT_FALSE(kontor->Purchase(keeper->GetId(), entry.name, entry.folder, 1)) << entry.name;
    }
    g_unmakeable.push_back(L"hood");
    // The stall does offer the hood, so this passes the catalogue check and fails at the creating
    // hook. Neither an item nor an event may be left behind.
    EXPECT_FALSE(kontor->Purchase(keeper->GetId(), L"hood", L"shop\\hats", 2));
    EXPECT_TRUE(Inventory().empty());
    EXPECT_TRUE(g_purchaseEvents.empty());
}

TEST_F(KontorTest, SellingTakesTheObjectFromItsOwnerAndDestroysItAsASale)
{
    Open(L"stall");
    ASSERT_TRUE(kontor->Purchase(keeper->GetId(), L"cap", L"shop\\hats", 1));
    ASSERT_TRUE(kontor->Purchase(keeper->GetId(), L"pony", L"shop\\pets", 1));
    // The ids are read now because the sales below empty both lists.
    const std::uint32_t cap = Inventory().front();
    const std::uint32_t pony = Actors().front();

    EXPECT_TRUE(kontor->SellItem(keeper->GetId(), cap));
    EXPECT_TRUE(Inventory().empty());
    ASSERT_FALSE(g_destroyed.empty());
    EXPECT_EQ(g_destroyed.back(), std::make_pair(cap, true));
    // The same call serves both kinds of goods: the cap left the inventory, the pony leaves the
    // actor list.
    EXPECT_TRUE(kontor->SellItem(keeper->GetId(), pony));
    EXPECT_TRUE(Actors().empty());
    EXPECT_EQ(g_destroyed.back(), std::make_pair(pony, true));

    // An unknown object, and an item the owner does not hold, are not sold.
    const std::size_t destroyed = g_destroyed.size();
    // The destroy hook already removed the cap from the object manager, so its id no longer leads
    // to an object.
    EXPECT_FALSE(kontor->SellItem(keeper->GetId(), cap));
    GameObjectPtr loose;
    GAMEOBJECTMANAGER()->CreateObject(loose, L"hood", L"shop\\hats", 0);
    // The hood exists as an object but is in neither of the keeper's lists. Both refusals must
    // come before the destroy hook, so its record does not grow.
    EXPECT_FALSE(kontor->SellItem(keeper->GetId(), loose->GetId()));
    EXPECT_EQ(g_destroyed.size(), destroyed);
}

TEST_F(KontorTest, PricesComeFromTheDataObject)
{
    const struct
    {
        const wchar_t* name;
        const wchar_t* folder;
        std::int32_t price;
    } kPrices[] = {
        {L"crown", L"shop\\hats", 900},
        {L"pony", L"shop\\pets", 500},
        // Without "price", and without a data object: 0, and nothing is added to the data.
        {L"visor", L"shop\\hats", 0},
        {L"tiara", L"shop\\hats", 0},
        {L"cap", L"shop\\nothing", 0},
    };
    // The item buttons ask the same through their hook.
    ScreensHooks hooks;
    AddEconomyItemScreensHooks(hooks);
    for (const auto& entry : kPrices)
    {
        // No shop is opened in this test: the price is read by name and folder and does not depend
        // on a held catalogue.
        EXPECT_EQ(Kontor::GetPrice(entry.name, entry.folder), entry.price) << entry.name;
        EXPECT_EQ(hooks.getItemPrice(entry.name, entry.folder), entry.price) << entry.name;
    }
    EXPECT_FALSE(DataObjectExists(L"tiara", L"shop\\hats"));
    DataObjectRef visor(L"visor", L"shop\\hats");
    EXPECT_FALSE(visor->HasLongByName("price"));
}

TEST_F(KontorTest, AClientOnlyAsksTheLocationServiceForTheObjects)
{
    // Declared before the connection, so it outlives the callback that points to it.
    PurchaseRequestCatcher caught;
    NetConnection service;
    ASSERT_TRUE(service.SetHandler(MID_LOCATIONSERVICE_CREATEUSEROBJECT,
                                   NewCallback<MethodCallback1Param<PurchaseRequestCatcher, void, NetMessage*>>(
                                       &caught, &PurchaseRequestCatcher::Take)));
    CLIENTLOCATIONMANAGER()->SetLocationService(&service);
    MinimalApplication application;
    SetBaseApplication(&application);
    Open(L"stall");
    // Client mode is switched on only after the shop is open, so that the purchase alone runs
    // under it.
    application.SetAppModeFlags(kAppModeClient);
    const std::int64_t before = economy->GetDeposit();
    // A check that does not end the test, so the lines that reset the mode and the global pointers
    // still run after a failure. Those pointers lead to locals of this function and must not
    // outlast them.
    EXPECT_TRUE(kontor->Purchase(keeper->GetId(), L"cap", L"shop\\hats", 2));
    application.SetAppModeFlags(0);
    SetBaseApplication(nullptr);
    CLIENTLOCATIONMANAGER()->SetLocationService(nullptr);
    // Two units give two separate requests, each carrying the keeper's object id and not the user
    // id 42. The client itself gives no item, sends no event and books nothing.
    EXPECT_EQ(caught.requests, std::vector<std::wstring>(2, L"shop\\hats\\cap " + std::to_wstring(keeper->GetId())));
    EXPECT_TRUE(Inventory().empty());
    EXPECT_TRUE(g_purchaseEvents.empty());
    EXPECT_EQ(economy->GetDeposit(), before);
}
} // namespace
