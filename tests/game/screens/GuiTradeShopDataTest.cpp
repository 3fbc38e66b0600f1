// The providers over live game objects: the trade shop's buy and sell lists (kinds, hidden
// categories, locks, the animal limit, buying, accepting and declining offers) and the avatar's
// inventory (mission levels, money gifts, attachments, items put into the hand), with the paths
// that name their objects.
#include "LogLines.h"
#include "ScreenTest.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIController.h"
#include "base/ai/AISystemImpl.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiInventoryData.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiTradeShopBuyData.h"
#include "game/screens/GuiTradeShopSellData.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

#include "ModalScript.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>

namespace
{
// Runs the buy, sell and inventory providers on real game objects, while a plain record plays the
// rest of the game behind the hooks. The hooks take their answers from that record and write
// effects such as buying, moving or paying out as text lines into its call list. A test fills the
// record, lists the items, activates one and compares the lines, so the order of the effects is
// checked too. Question boxes are answered from a queue while the provider waits. Object ids come
// from the tests, and where cases reuse them the object manager is deleted in between.
constexpr std::uint32_t kMarket = 99;
// Only this owner has items in the inventory hook. A provider that asked for another id would list
// nothing.
constexpr std::uint32_t kAvatar = 7;

// What the game answers the providers and what they asked of it.
struct TradeWorld
{
    // Holds bare ids, which may have no object behind them, such as 404. Those are skipped when
    // the list is filtered.
    std::vector<std::uint32_t> stock;
    std::vector<std::uint32_t> sellList;
    std::vector<std::uint32_t> inventory;
    // Read with the index operator, so an id without an entry counts as 0.
    std::map<std::uint32_t, float> attractiveness;
    // An offer is locked only above this level: 4 is locked, 3 is not.
    std::int32_t parkLevel = 3;
    // Zero means no limit: a park with 12 animals may still buy.
    std::uint32_t maxAnimals = 0;
    bool buyAccepted = true;
    bool carrying = false;
    bool missionLevel = false;
    std::int64_t deposit = 1000;
    // When false, the deposit hook still writes the amount, and only its return value says that
    // there is none.
    bool bankAnswers = true;
    // Lines such as "sell 30", in the order the hooks were called.
    std::vector<std::wstring> calls;
};
// The hooks dereference this without a check, so it must be set as long as they are installed.
TradeWorld* g_world = nullptr;

void Call(const std::wstring& what, std::uint32_t id)
{
    g_world->calls.push_back(what + L" " + std::to_wstring(id));
}

// The objects of the list whose flag of the kind is set (all for key 0).
bool FilterByKind(const std::vector<std::uint32_t>& list, std::vector<std::uint32_t>& out, KeyId kind)
{
    for (const std::uint32_t id : list)
    {
        GameObjectPtr object;
        // The lookup comes first because the flag test dereferences the object. An unknown id is
        // passed over.
        if (GAMEOBJECTMANAGER()->GetObject(id, object) && (kind == 0 || FlagIsSet(*object, kind)))
        {
            out.push_back(id);
        }
    }
    // Found ids are appended without emptying the output, so ids already in it count for the
    // result as well.
    return !out.empty();
}

// Tab-separated columns under a header row. The <value> marks are filled from left to right, here
// name and then price. Labels not listed here, such as textputdownobject, show up as the label
// itself.
const wchar_t* const kTradeTexts = L"folder\tlabel\ttextual\n"
                                   L"messagebox\tcaptionsellanimal\tOffer\n"
                                   L"messagebox\ttextsellanimal\tSell <value> for <value>?\n"
                                   L"messagebox\tcaptionmoneygift\tGift\n"
                                   L"messagebox\ttextmoneygift\t<value> paid in\n"
                                   L"message\tanimallimitreached\tFull\n";

class GuiTradeShopDataTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        temp.WriteUtf16("trade/en.txt", kTradeTexts);
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\trade"}, false));
        g_world = &world;
        ScreensHooks hooks;
        // Accepts each notice name and leaves the style as it is.
        hooks.findNotice = [](const std::string&, GuiNoticeStyle&) { return true; };
        hooks.getMarketObjectId = [] { return kMarket; };
        hooks.getMarketItems = [](std::vector<std::uint32_t>& out, KeyId kind)
        { return FilterByKind(g_world->stock, out, kind); };
        hooks.getSellListItems = [](std::vector<std::uint32_t>& out, KeyId kind)
        { return FilterByKind(g_world->sellList, out, kind); };
        hooks.buyFromMarket = [](std::uint32_t market, std::uint32_t id)
        {
            // Written down before the answer, so a refused purchase still leaves its "buy from"
            // line.
            Call(L"buy from " + std::to_wstring(market), id);
            return g_world->buyAccepted;
        };
        hooks.sellAnimal = [](const GameObjectPtr& animal)
        {
            Call(L"sell", animal->GetId());
            return true;
        };
        hooks.withdrawSaleOffer = [](std::uint32_t id) { Call(L"withdraw", id); };
        hooks.getMaxNumAnimals = [] { return g_world->maxAnimals; };
        hooks.giveDisplayName = [](const GameObjectPtr& object) { Call(L"name", object->GetId()); };
        hooks.placeStaffWorkArea = [](const GameObjectPtr& object) { Call(L"work area", object->GetId()); };
        hooks.pickUpObject = [](std::uint32_t id) { Call(L"pick up", id); };
        hooks.beginMoveObject = [](const GameObjectPtr& object, bool rotating, bool obstacle, bool atPointer)
        {
            // Set flags become words, so "move at pointer 50" also states that the object neither
            // rotates nor counts as an obstacle.
            Call(std::wstring(L"move") + (rotating ? L" rotating" : L"") + (obstacle ? L" obstacle" : L"") +
                     (atPointer ? L" at pointer" : L""),
                 object->GetId());
            return true;
        };
        hooks.getParkLevel = [] { return g_world->parkLevel; };
        hooks.computeAttractiveness = [](const GameObjectPtr& object)
        { return g_world->attractiveness[object->GetId()]; };
        // Object 11 is the one that may not breed.
        hooks.canAnimalBreed = [](const GameObjectPtr& object) { return object->GetId() != 11; };
        hooks.isCarryingObject = [] { return g_world->carrying; };
        hooks.getAvatarId = [] { return kAvatar; };
        hooks.getInventoryItems = [](std::uint32_t owner)
        { return owner == kAvatar ? g_world->inventory : std::vector<std::uint32_t>{}; };
        hooks.isMissionLevel = [] { return g_world->missionLevel; };
        hooks.removeInventoryItem = [](std::uint32_t owner, std::uint32_t item)
        {
            Call(L"remove from " + std::to_wstring(owner), item);
            // Really takes the item out, so a test can see from the list whether it was used.
            std::erase(g_world->inventory, item);
            return true;
        };
        hooks.getDeposit = [](std::int64_t& out)
        {
            // The amount is written even when the bank gives no answer. A provider that ignored
            // the return value would pay the gift in, and the deposit check would show it.
            out = g_world->deposit;
            return g_world->bankAnswers;
        };
        hooks.setDeposit = [](std::int64_t value) { g_world->deposit = value; };
        hooks.destroyGameObject = [](std::uint32_t id)
        {
            Call(L"destroy", id);
            // The object leaves the manager for real, as it would in the game.
            GAMEOBJECTMANAGER()->RemoveObject(id);
        };
        hooks.activateObject = [](const GameObjectPtr& object) { Call(L"activate", object->GetId()); };
        ScreensHooks::Install(hooks);
        // Each turn of a question's wait: the box is read and answered with the next answer by its
        // button's place (0 to 2; past the answers it is closed).
        pump = [this]
        {
            for (gui::Component* front : Gui()->foregroundList)
            {
                if (auto* box = dynamic_cast<gui::GuiMessageBox*>(front))
                {
                    // The text is read before a button is pressed, while the box is still up.
                    // Spaces and breaks are taken out for the comparison.
                    questions.push_back(Plain(box->text->GetText()));
                    // With no answer queued the box is closed, so an unexpected question cannot
                    // hold up the test.
                    const int place = answers.empty() ? -1 : answers.front();
                    if (!answers.empty())
                    {
                        answers.pop_front();
                    }
                    if (place == 0)
                    {
                        box->OnButton1();
                    }
                    else if (place == 2)
                    {
                        box->OnButton3();
                    }
                    else
                    {
                        // A place other than 0 and 2 closes the box without pressing a button.
                        box->Hide();
                    }
                    // One box per turn. Returning at once also ends the walk over a list that
                    // closing a box may change.
                    return true;
                }
            }
            return false;
        };
        // The callback keeps a pointer to the pump member, so it has to be removed before the
        // fixture goes. TearDown does that first.
        Gui()->processMessages.reset(NewCallback<ScriptedLoop>(&pump));
        GUINOTICE()->Init(true);
        // The running park, where a bought object may be selected.
        application->RequestState("ingame", true);
        // The qualified call runs the state machine's own update, which carries out the request,
        // without an override in the application.
        application->StringStateMachine::Update();
    }
    void TearDown() override
    {
        // The order matters: the message callback goes first, then the singletons, and only then
        // the hooks and the world that their calls would reach.
        Gui()->processMessages.reset();
        DeleteSingleton<GuiNotice>();
        DeleteSingleton<AISystemImpl>();
        DeleteSingleton<DirectCameraControllerImpl>();
        DeleteSingleton<CameraSystemImpl>();
        DeleteSingleton<GuiObjectInfo>();
        DeleteSingleton<GameObjectManager>();
        ScreensHooks::Reset();
        g_world = nullptr;
        ScreenTest::TearDown();
    }

    GameObjectPtr Make(std::uint32_t id, std::initializer_list<const char*> flags = {})
    {
        // Fetched on each call, because several tests delete the manager between cases. The index
        // flag is set again for the same reason.
        GameObjectManager* manager = GAMEOBJECTMANAGER();
        // The park's animals are listed under their flag, as the game sets up at start.
        manager->AddIndexFlag(ANIMAL);
        GameObjectPtr object;
        // Takes the id from the test. A second object with an id still in use would not do, hence
        // the deleted managers.
        EXPECT_TRUE(manager->CreateObject(object, L"thing", L"test", id));
        for (const char* flag : flags)
        {
            object->AddBool(flag, true);
        }
        // Entered again, so that the index holds it with its flags.
        manager->RemoveObject(id);
        // The local pointer keeps the object alive between its removal and this second entry.
        manager->AddObject(object);
        return object;
    }
    static GuiBuildoptionsItemRecord Item(const std::wstring& path, bool locked = false)
    {
        // Only path and lock are set, so a provider given this record has to read the object's id
        // from the path.
        GuiBuildoptionsItemRecord item;
        item.path = path;
        item.locked = locked;
        return item;
    }
    // The listed ids in list order.
    template <class Provider>
    std::vector<std::int32_t> Listed(Provider& provider, const std::wstring& category, const std::string& filter = {},
                                     const std::vector<std::string>& hidden = {})
    {
        provider.SetCategory(category, false, false);
        // Both lists are emptied here because a provider may append to what it is given, as the
        // inventory does.
        items.clear();
        categories.clear();
        provider.CollectItems(items, categories, filter, hidden);
        std::vector<std::int32_t> ids;
        for (const auto& item : items)
        {
            ids.push_back(item.objectId);
        }
        return ids;
    }
    // The box wraps its narrow text anywhere: texts are compared without their spaces and breaks.
    static std::wstring Plain(std::wstring text)
    {
        std::erase_if(text, [](wchar_t c) { return c == L' ' || c == L'\n'; });
        return text;
    }
    std::vector<std::string> Notices() const
    {
        std::vector<std::string> names;
        for (const GuiNoticeEntry& entry : GUINOTICE()->GetRequested())
        {
            // Names in the order of their requests. Tests clear the notices between cases.
            names.push_back(entry.name);
        }
        return names;
    }

    // Googletest builds a new fixture for each test, so each starts with the default answers.
    TradeWorld world;
    std::vector<GuiBuildoptionsItemRecord> items;
    std::set<std::wstring> categories;
    std::function<bool()> pump;
    // Taken from the front, one per question: 0 is the first button, 2 the third and -1 closes the
    // box.
    std::deque<int> answers;
    // Texts of the boxes that appeared, without spaces and line breaks. Expected texts therefore
    // go through Plain too.
    std::vector<std::wstring> questions;
};
} // namespace

TEST_F(GuiTradeShopDataTest, PathsNameTheirObjectByTheNumberAfterTheLastColon)
{
    // Digits are read after the last colon up to the first other character: "lion:12abc" gives 12.
    // Without a colon or a leading digit the result is 0, which stands for no object.
    const struct
    {
        const wchar_t* path;
        unsigned long id;
    } cases[] = {
        {L"animal/lion:42", 42},
        {L"a:b/lion:7", 7},
        {L"animal\\lion", 0},
        {L"animal/lion:", 0},
        {L"animal/lion:x12", 0},
        {L"animal/lion:12abc", 12},
        {L"", 0},
        {L":5", 5},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ParseObjectIdFromPath(c.path), c.id) << c.path;
    }
    EXPECT_EQ(GetMarketplaceObjectId(), kMarket);
    // Without the hook the marketplace id falls back to 0, the same value as for a path without an
    // id.
    ScreensHooks::Reset();
    EXPECT_EQ(GetMarketplaceObjectId(), 0u) << "no marketplace";
}

TEST_F(GuiTradeShopDataTest, TheListsTakeTheCategorysKindAndOnlyTheBuyListHonoursHiddenCategories)
{
    const GameObjectPtr lion = Make(10, {"animal"});
    lion->AddStringList("categorylist", {"cats", "big"});
    lion->AddShort("sex", 1);
    Make(11, {"animal"})->AddStringList("categorylist", {"hidden"});
    Make(12, {"staff"});
    Make(13);
    // The ids run downwards, so the expected lists show that the stock's order is kept. 404 has no
    // object and must drop out.
    world.stock = {13, 12, 11, 10, 404};
    world.sellList = world.stock;
    GuiTradeShopBuyData buy;
    GuiTradeShopSellData sell;
    const struct
    {
        // "maintenance" lists the staff, while "decoration" and the empty category list every
        // existing object, animals and staff included.
        const wchar_t* category;
        std::vector<std::int32_t> ids;
    } kinds[] = {
        {L"animal", {11, 10}},
        {L"maintenance", {12}},
        {L"decoration", {13, 12, 11, 10}},
        {L"", {13, 12, 11, 10}},
    };
    for (const auto& c : kinds)
    {
        EXPECT_EQ(Listed(sell, c.category), c.ids) << c.category;
        EXPECT_EQ(Listed(buy, c.category), c.ids) << c.category;
    }
    // The level's hidden category drops the offer, and the name leaves the category set; the
    // sell list keeps its object.
    categories = {L"hidden", L"kept"};
    buy.SetCategory(L"animal", false, false);
    // The items still hold the four records of the last listing. The size of 1 below shows that
    // the buy list replaces them, while "kept" shows that the category set is only added to and
    // rid of hidden names.
    buy.CollectItems(items, categories, {}, {"hidden"});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(categories, (std::set<std::wstring>{L"big", L"cats", L"kept"}));
    // Folder, name and id make up the path, from which the id can be read again.
    EXPECT_EQ(items[0].path, L"test/thing:10");
    EXPECT_EQ(items[0].sex, 1);
    EXPECT_FALSE(items[0].cannotBreed);
    EXPECT_EQ(Listed(sell, L"animal", {}, {"hidden"}), (std::vector<std::int32_t>{11, 10}));
    EXPECT_EQ(Listed(buy, L"animal", "big"), (std::vector<std::int32_t>{10}));
    // The sell list ignores hidden categories but does apply the filter: only the lion is in
    // "big".
    EXPECT_EQ(Listed(sell, L"animal", "big"), (std::vector<std::int32_t>{10}));
    // An object without a list has no sex of its own and may not breed here.
    Listed(buy, L"animal");
    EXPECT_EQ(items[0].sex, GuiBuildoptionsItemRecord::kUnknownSex);
    EXPECT_TRUE(items[0].cannotBreed);
    world.stock.clear();
    EXPECT_TRUE(Listed(buy, L"animal").empty());
}

TEST_F(GuiTradeShopDataTest, OffersMoreAttractiveThanTheParkAreLockedAndSelectNothing)
{
    // The flag says whether the offer has an attractiveness value of its own, and full is what the
    // game computes for it. With a park level of 3, 4 locks an animal and a decoration. Without an
    // own value even 9 locks nothing, and staff stays open at 9.
    const struct
    {
        const char* flag;
        bool attractive;
        float full;
        bool locked;
    } cases[] = {
        {"animal", true, 4.0f, true}, {"animal", true, 3.0f, false},    {"animal", false, 9.0f, false},
        {"staff", true, 9.0f, false}, {"decoration", true, 4.0f, true},
    };
    std::uint32_t id = 20;
    for (const auto& c : cases)
    {
        const GameObjectPtr offer = Make(id, {c.flag});
        if (c.attractive)
        {
            // The stored 1 lies below the park level, so a lock can only come from the computed
            // value.
            offer->AddFloat("attractiveness", 1.0f);
        }
        world.attractiveness[id] = c.full;
        world.stock = {id};
        GuiTradeShopBuyData buy;
        // A locked offer is still listed. It only cannot be selected.
        ASSERT_EQ(Listed(buy, L""), (std::vector<std::int32_t>{static_cast<std::int32_t>(id)}));
        EXPECT_EQ(items[0].locked, c.locked) << c.flag << " " << c.full;
        buy.OnItemSelected(items[0]);
        GameObjectPtr selected;
        EXPECT_EQ(buy.GetSelectedObject(selected), !c.locked) << c.flag << " " << c.full;
        // A new id per case, since the objects of earlier cases stay in the manager.
        ++id;
    }
}

TEST_F(GuiTradeShopDataTest, BuyingKeepsTheAnimalLimitAndPutsTheBoughtObjectIntoTheHand)
{
    // The full list of calls is given per case, so it also shows where a purchase stops. At the
    // limit not even the market is asked. A refusal ends after the "buy from" line. With an object
    // already carried nothing happens, and no notice appears. Staff does not fall under the limit
    // and gets a work area before it is picked up.
    const struct
    {
        const char* name;
        std::uint32_t limit;
        std::int32_t parkAnimals;
        const char* kind;
        bool carrying;
        bool accepted;
        std::vector<std::wstring> calls;
        bool notice;
    } cases[] = {
        {"no limit",
         0,
         12,
         "animal",
         false,
         true,
         {L"buy from 99 50", L"name 50", L"pick up 50", L"move at pointer 50"},
         false},
        {"below the limit",
         10,
         9,
         "animal",
         false,
         true,
         {L"buy from 99 50", L"name 50", L"pick up 50", L"move at pointer 50"},
         false},
        {"limit reached", 10, 10, "animal", false, true, {}, true},
        {"staff past the limit",
         10,
         12,
         "staff",
         false,
         true,
         {L"buy from 99 50", L"name 50", L"work area 50", L"pick up 50", L"move at pointer 50"},
         false},
        {"refused by the market", 0, 0, "animal", false, false, {L"buy from 99 50"}, false},
        {"an object carried", 0, 0, "animal", true, true, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Drops the objects of the last case, so that ids 50, 51 and 100 onwards can be made
        // again.
        DeleteSingleton<GameObjectManager>();
        world.calls.clear();
        world.maxAnimals = c.limit;
        world.carrying = c.carrying;
        world.buyAccepted = c.accepted;
        for (std::int32_t i = 0; i < c.parkAnimals; ++i)
        {
            Make(100 + static_cast<std::uint32_t>(i), {"animal"});
        }
        // Waiting in the market, the offer is no park animal yet; neither is the rest of the stock.
        Make(50, {c.kind});
        Make(51, {"animal"});
        // Nine park animals and these two make eleven flagged ones. Counting the stock would
        // refuse the purchase in the case below the limit of 10.
        world.stock = {50, 51};
        GuiTradeShopBuyData buy;
        Listed(buy, L"");
        buy.OnItemSelected(items[0]);
        bool refresh = false;
        // The record passed in names no object. What is bought is the offer selected before,
        // number 50.
        buy.OnItemActivated(Item(L"ignored"), &refresh);
        EXPECT_EQ(world.calls, c.calls);
        // The three conditions are the ways a purchase fails in the table: refused, hands full or
        // limit reached.
        const bool bought = c.accepted && !c.carrying && !c.notice;
        EXPECT_EQ(refresh, bought);
        EXPECT_EQ(GetSelectedObjectId(), bought ? 50u : 0u);
        GameObjectPtr selected;
        EXPECT_EQ(buy.GetSelectedObject(selected), !bought) << "the selection stays unless bought";
        EXPECT_EQ(Notices(), c.notice ? std::vector<std::string>{"animallimitreached"} : std::vector<std::string>{});
        GUINOTICE()->Clear();
        // Without this the bought object would stay selected and the next case would not start
        // from id 0.
        DeselectGameObject(false);
    }
    // An obstacle moves as one.
    DeleteSingleton<GameObjectManager>();
    // Back to the default answers. The hooks' pointer stays valid, because the same object is
    // assigned to.
    world = {};
    Make(60, {"animal", "obstacle"});
    world.stock = {60};
    {
        GuiTradeShopBuyData buy;
        Listed(buy, L"");
        buy.OnItemSelected(items[0]);
        // The refresh flag is optional: a null pointer is accepted even when the purchase
        // succeeds.
        buy.OnItemActivated(Item(L"ignored"), nullptr);
        ASSERT_FALSE(world.calls.empty());
        EXPECT_EQ(world.calls.back(), L"move obstacle at pointer 60");
        DeselectGameObject(false);
    }
    // The selection's object went: nothing happens.
    GuiTradeShopBuyData buy;
    // No object 777 exists, so the selection leads nowhere and activating it must not reach the
    // market.
    buy.OnItemSelected(Item(L"test/thing:777"));
    world.calls.clear();
    bool refresh = false;
    buy.OnItemActivated(Item(L"test/thing:777"), &refresh);
    EXPECT_TRUE(world.calls.empty());
    EXPECT_FALSE(refresh);
}

TEST_F(GuiTradeShopDataTest, WithAnAnimalControllerTheLimitCountsTheAnimalsItServes)
{
    AISYSTEM()->RegisterController("animalai", new AIController(), 0);
    AIController* animals = AISYSTEM()->GetController("animalai");
    ASSERT_NE(animals, nullptr);
    world.maxAnimals = 10;
    Make(50, {"animal"});
    world.stock = {50};
    // Flagged animals the controller does not serve are not counted.
    for (std::uint32_t id = 200; id < 220; ++id)
    {
        // Twenty flagged animals exceed the limit of 10. If flags were counted, both rounds below
        // would be refused.
        Make(id, {"animal"});
    }
    for (const std::uint32_t served : {9u, 10u})
    {
        SCOPED_TRACE(served);
        // The second round only adds the tenth object, as the controller keeps the nine of the
        // first.
        while (animals->GetObjectCount() < static_cast<std::int32_t>(served))
        {
            // Made without the animal flag, which shows that being served by the controller is
            // what counts.
            animals->AddGameObject(Make(300 + static_cast<std::uint32_t>(animals->GetObjectCount()))->GetId());
        }
        world.calls.clear();
        GuiTradeShopBuyData buy;
        Listed(buy, L"animal");
        // The market hook takes nothing out of the stock, so object 50 is on offer again in the
        // second round.
        buy.OnItemSelected(items[0]);
        buy.OnItemActivated(items[0], nullptr);
        // With nine served the tenth place is free and the purchase goes through. With ten it ends
        // before the first call.
        EXPECT_EQ(world.calls.empty(), served == 10);
        EXPECT_EQ(Notices(),
                  served == 10 ? std::vector<std::string>{"animallimitreached"} : std::vector<std::string>{});
        GUINOTICE()->Clear();
    }
}

TEST_F(GuiTradeShopDataTest, AcceptingAnOfferAsksFirstAndDecliningAsksNothing)
{
    const GameObjectPtr lion = Make(30, {"animal"});
    lion->AddWString("objectname", L"Leo");
    lion->AddLong("saleoffer", 2500);
    // A negative price is no valid offer and is treated like an animal without one: no question,
    // no sale.
    Make(31, {"animal"})->AddLong("saleoffer", -1);
    Make(32, {"animal"});
    // Answer 0 accepts, 2 declines and -1 closes the box. Only the first leads to a sale. In the
    // cases without a question the queued answer stays unused.
    const struct
    {
        const char* name;
        const wchar_t* path;
        int answer;
        bool asked;
        std::vector<std::wstring> calls;
    } cases[] = {
        {"yes", L"test/thing:30", 0, true, {L"sell 30"}}, {"no", L"test/thing:30", 2, true, {}},
        {"closed", L"test/thing:30", -1, true, {}},       {"no valid offer", L"test/thing:31", 0, false, {}},
        {"no offer", L"test/thing:32", 0, false, {}},     {"gone", L"test/thing:33", 0, false, {}},
        {"no id", L"test/thing", 0, false, {}},
    };
    GuiTradeShopSellData sell;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.calls.clear();
        questions.clear();
        // Replaces the queue, so an answer left over from a case without a question cannot reach
        // the next one.
        answers = {c.answer};
        bool refresh = false;
        sell.OnItemActivated(Item(c.path), &refresh);
        EXPECT_EQ(world.calls, c.calls);
        EXPECT_EQ(questions,
                  c.asked ? std::vector<std::wstring>{Plain(L"Sell Leo for 2500?")} : std::vector<std::wstring>{});
        // Stays false even after a sale: the sell provider does not ask for a refresh through this
        // flag.
        EXPECT_FALSE(refresh);
    }
    // Declining withdraws the offer at once, without a question; a path without an id does nothing.
    world.calls.clear();
    questions.clear();
    bool refresh = false;
    sell.OnItemReleased(Item(L"test/thing:30"), &refresh);
    // Text after the colon that is no number gives id 0, so only the first release leaves a
    // "withdraw" line.
    sell.OnItemReleased(Item(L"test/thing:none"), &refresh);
    EXPECT_EQ(world.calls, std::vector<std::wstring>{L"withdraw 30"});
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(refresh);
}

TEST_F(GuiTradeShopDataTest, UsingAnInventoryItemTakesItOutOfTheInventory)
{
    // Each case gives object 40 a different nature. Money is added to the deposit of 1000, so 500
    // makes 1500 and -500 makes 500, and the object is destroyed. An item with a parent node stays
    // in the inventory, although a refresh is asked for. Other items are removed, activated and
    // picked up, unless something is already carried.
    const struct
    {
        const char* name;
        // Adds the value that decides how the provider treats the object. A tool is an object
        // without one.
        std::function<void(const GameObjectPtr&)> setUp;
        bool carrying;
        bool bankAnswers;
        // Order counts: the item has to leave the inventory before it is destroyed or activated.
        std::vector<std::wstring> calls;
        std::int64_t deposit;
        std::vector<std::wstring> questions;
        bool refresh;
    } cases[] = {
        {"a gift",
         [](const GameObjectPtr& o) { o->AddLong("money", 500); },
         false,
         true,
         {L"remove from 7 40", L"destroy 40"},
         1500,
         {Plain(L"500 paid in")},
         true},
        {"a debt",
         [](const GameObjectPtr& o) { o->AddLong("money", -500); },
         false,
         true,
         {L"remove from 7 40", L"destroy 40"},
         500,
         {Plain(L"-500 paid in")},
         true},
        // A bank that takes a deposit but tells none would be handed the gift as all the money.
        {"a gift without a deposit to add it to",
         [](const GameObjectPtr& o) { o->AddLong("money", 500); },
         false,
         false,
         {},
         1000,
         {},
         false},
        {"worn",
         [](const GameObjectPtr& o) { o->AddString("parentnodename", "head"); },
         false,
         true,
         {},
         1000,
         {},
         true},
        {"a tool",
         [](const GameObjectPtr&) {},
         false,
         true,
         {L"remove from 7 40", L"activate 40", L"pick up 40"},
         1000,
         {},
         true},
        {"a tool while carrying", [](const GameObjectPtr&) {}, true, true, {}, 1000, {L"textputdownobject"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeleteSingleton<GameObjectManager>();
        c.setUp(Make(40));
        world.inventory = {40};
        world.calls.clear();
        // Earlier cases changed the deposit, so it starts from 1000 again.
        world.deposit = 1000;
        world.bankAnswers = c.bankAnswers;
        world.carrying = c.carrying;
        questions.clear();
        GuiInventoryData inventory;
        Listed(inventory, L"inventory");
        ASSERT_EQ(items.size(), 1u);
        EXPECT_FALSE(items[0].locked);
        bool refresh = false;
        const LogLines log(temp.ProgramPath() + L"\\log\\");
        // No answers are queued in this test, so the message boxes are simply closed.
        inventory.OnItemActivated(items[0], &refresh);
        // A refusal is a console line: an error line would end the running game.
        EXPECT_EQ(log.Errors(L"GuiInventoryData"), 0);
        // The refused gift leaves one such line. The cases after it expect none, so the count
        // covers the present case only.
        EXPECT_EQ(log.Console(L"no deposit to pay the money gift"), c.bankAnswers ? 0 : 1);
        EXPECT_EQ(world.calls, c.calls);
        EXPECT_EQ(world.deposit, c.deposit);
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(refresh, c.refresh);
        EXPECT_EQ(world.inventory.empty(), !c.calls.empty()) << "an item used leaves the inventory";
    }
}

TEST_F(GuiTradeShopDataTest, AMissionLevelLocksTheInventoryAndAnEmptyOneListsNothing)
{
    Make(40)->AddLong("money", 500);
    Make(41)->AddStringList("categorylist", {"gifts"});
    // Object 404 does not exist. With the record put in below, three items are expected and not
    // four.
    world.inventory = {41, 40, 404};
    world.missionLevel = true;
    GuiInventoryData inventory;
    // Neither list is emptied first.
    items.push_back(Item(L"kept"));
    categories = {L"kept"};
    inventory.CollectItems(items, categories, {}, {"gifts"});
    ASSERT_EQ(items.size(), 3u);
    // The mission level locks every item it lists, whatever the item is.
    EXPECT_TRUE(items[1].locked && items[2].locked);
    EXPECT_EQ(items[1].objectId, 41);
    EXPECT_EQ(categories, (std::set<std::wstring>{L"gifts", L"kept"})) << "hidden categories do not apply";
    bool refresh = false;
    // Item 2 is the money gift. Instead of paying 500 in, the provider shows one message, whose
    // label appears as it is because the test's texts do not hold it.
    inventory.OnItemActivated(items[2], &refresh);
    EXPECT_EQ(questions, std::vector<std::wstring>{L"textuseitemnotpossible"});
    EXPECT_TRUE(world.calls.empty());
    EXPECT_EQ(world.deposit, 1000);
    EXPECT_FALSE(refresh);

    world.missionLevel = false;
    world.inventory.clear();
    categories = {L"kept"};
    items.clear();
    // With an empty inventory no item is added, and the caller's category set stays as it was.
    inventory.CollectItems(items, categories, {}, {});
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(categories, std::set<std::wstring>{L"kept"});
    // Unknown ids and paths without one do nothing.
    for (const wchar_t* path : {L"test/thing:404", L"test/thing"})
    {
        // One path has an id without an object and the other no id at all. The flag was false
        // before, so it also shows that neither asks for a refresh.
        inventory.OnItemActivated(Item(path), &refresh);
    }
    EXPECT_TRUE(world.calls.empty());
    EXPECT_FALSE(refresh);
}
