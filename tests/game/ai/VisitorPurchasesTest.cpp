// What a visitor buys and carries: the item chosen for a wanted need (shelter, warmth or cooling
// first), what it pays and gets, the shop's verdict on its variety, the umbrella with the weather
// and the left-hand layer.
#include "ShopFixture.h"
#include "VisitorFixture.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace visitor_purchases_test
{
constexpr NeedCode kDrink = 37;
constexpr NeedCode kShopping = 42;
// The shops charge 2 while the item data gives a price of 1, so a sale takes 2 from the visitor
// and adds 2 - 1 = 1 to the deposit. With two different amounts a mix-up of them shows in the
// checks.
constexpr std::int32_t kPrice = 2;

// Builds the data, shops, visitors and carried items for the purchase tests. Shop and Shopper give
// neutral defaults, and a test then adds the few properties its rule depends on.
class VisitorPurchasesTest : public VisitorFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the data files, and the store and the economy start
        // last. A new item file belongs above StartStore like the others.
        VisitorFixture::SetUp();
        // Gives the type of each key that the item files below use; a key added to an item should
        // get its type here too.
        WriteData("datatypes.ini",
                  "controller = string_vector\nmaxfee = long\ndefaultfee = long\nprice = long\nmaintenance = long\n"
                  "attractiveness = float\nwarming = bool\ncooling = bool\nroofing = bool\nofferdrink = float\n"
                  "offershopping = float\nparentnodename = string\n");
        // Drinks of the visitors' level 1 and of level 2; things to shop for, plain, keeping the
        // rain off, warming and cooling.
        WriteData("item/cola.ini",
                  "maxfee = 10\nprice = 1\nparentnodename = righthand\nattractiveness = 1\nofferdrink = 1\n");
        WriteData("item/juice.ini",
                  "maxfee = 10\nprice = 1\nparentnodename = righthand\nattractiveness = 1\nofferdrink = 1\n");
        // Differs from the other drinks in its attractiveness alone, which is what puts it on
        // level 2.
        WriteData("item/lemonade.ini",
                  "maxfee = 10\nprice = 1\nparentnodename = righthand\nattractiveness = 2\nofferdrink = 1\n");
        // The plain item to shop for. The three below repeat it with one flag more, so a
        // preference between the four can come from that flag alone.
        WriteData("item/badge.ini",
                  "maxfee = 10\nprice = 1\nparentnodename = righthand\nattractiveness = 1\noffershopping = 1\n");
        WriteData(
            "item/umbrella.ini",
            "maxfee = 10\nprice = 1\nparentnodename = righthand\nattractiveness = 1\noffershopping = 1\nroofing = 1\n");
        WriteData(
            "item/scarf.ini",
            "maxfee = 10\nprice = 1\nparentnodename = righthand\nattractiveness = 1\noffershopping = 1\nwarming = 1\n");
        WriteData(
            "item/cap.ini",
            "maxfee = 10\nprice = 1\nparentnodename = righthand\nattractiveness = 1\noffershopping = 1\ncooling = 1\n");
        StartStore();
        InstallShopEconomy(142);
    }
    void TearDown() override
    {
        // The hooks are installed through static calls and one test replaces findItemType, so they
        // are reset before the next test can meet them.
        EconomyHooks::Reset();
        VisitorFixture::TearDown();
    }

    // A shop keeping a guest book, selling the items at kPrice each, open as flagged.
    GameObjectPtr Shop(std::uint32_t id, const std::vector<std::string>& items, const std::vector<bool>& open)
    {
        // The shop offers kShopping even in the tests about drinks: what a visitor gets there
        // follows from the items and their own offers.
        GameObjectPtr shop = Offering(id, kShopping, 1.0f);
        // The flags go in as given, without being matched to the number of items. The tests use
        // that for flag lists that are too short and too long.
        AddShopItems(shop, items, kPrice, open);
        shop->AddBool("blog", true);
        shop->AddULong("blogsize", 8);
        // The guest book's parallel lists start empty, so the number of labels after one purchase
        // is the number of entries that purchase wrote.
        shop->AddStringList("blogtextlabellist", {});
        shop->AddWStringList("blogtextsubstitutionlist", {});
        shop->AddWStringList("blogauthorlist", {});
        shop->AddFloatList("blogsatisfactionlist", {});
        shop->AddULongList("bloglevellist", {});
        return shop;
    }
    // A content visitor with 50 to spend, wanting the need, that minds the weather and variety.
    GameObjectPtr Shopper(std::uint32_t id, NeedCode need)
    {
        // The need starts nearly unmet at 0.1, which gives the visitor a reason to buy.
        GameObjectPtr visitor = Visitor(id, 16, {{need, 0.1f}});
        visitor->AddLong("money", 50);
        visitor->AddFloat("satisfaction", 1.0f);
        // Having MAXWEATHER makes the visitor care about rain at all: the visitor without it in
        // the umbrella test seeks no shelter at 0.9.
        visitor->AddFloat("maxweather", 0.5f);
        // Lies between the two variety ratings the cases produce: 0.5 falls below it and is
        // written in the guest book, 1.0 is not.
        visitor->AddFloat("mindiversity", 0.8f);
        // Starts at 1, so where nothing is bought the expected 1.0 means the value was left alone.
        visitor->AddFloat("satdiversitydrink", 1.0f);
        visitor->AddWString("objectname", L"Ann");
        if (!visitor->HasULongList(CHILDIDLIST))
        {
            visitor->AddULongList("childidlist", {});
        }
        return visitor;
    }
    static std::wstring NameOf(std::uint32_t id)
    {
        // An id without an object gives an empty name, so the 0 returned for no purchase matches a
        // case's empty expected name.
        const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        return object ? object->GetName() : std::wstring();
    }
    static std::wstring NameOfHeld(const GameObjectPtr& visitor)
    {
        // Reads the first entry unchecked, so the caller has to make sure that the inventory is
        // not empty.
        return NameOf(visitor->ULongListAt(INVENTORYLIST)->front());
    }
    static std::vector<std::string> BlogLabels(const GameObjectPtr& shop)
    {
        return *shop->StringListAt(BLOGTEXTLABELLIST);
    }
    // A carried item of its own (folder "test") with the flag, in the visitor's hand. Objects of
    // fixed ids are made above every id in use: bought items take the next free ids.
    static GameObjectPtr Carried(const GameObjectPtr& visitor, std::uint32_t id, const char* flag)
    {
        GameObjectPtr item;
        GAMEOBJECTMANAGER()->CreateObject(item, L"carried" + std::to_wstring(id), L"test", id);
        item->AddBool(flag, true);
        item->AddBool("active", true);
        item->AddString("parentnodename", "righthand");
        item->AddULong("parentid", 0);
        // The item is listed in the inventory before it is equipped, which leaves it in the state
        // a bought item ends in: listed and in the hand.
        visitor->ULongListAt(INVENTORYLIST)->push_back(id);
        Inventory::EquipItem(visitor->GetId(), id, 0, false, false, false);
        return item;
    }
};

// Runs one purchase per case with a visitor and a shop of its own, then checks both sides of the
// deal: the item and the visitor's money, the deposit, the variety rating and the guest book.
TEST_F(VisitorPurchasesTest, AVisitorBuysWhatServesItsNeedAndTheShopRatesItsVariety)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> items;
        std::vector<bool> open;
        const wchar_t* bought; // nothing when empty
        float diversity;       // SATDIVERSITYDRINK afterwards
    };
    // The variety is the open share of the drinks on the visitor's level. Cola closed and juice
    // open gives 1 / 2 = 0.5; with the lemonade closed instead, just the juice counts, 1 / 1 = 1.
    // With the single cola closed the share would be 0, yet 1.0 is expected, since without a
    // purchase no rating is made.
    const std::vector<Case> cases = {
        {"one drink on sale: all of its level are open", {"item\\cola"}, {true}, L"cola", 1.0f},
        {"a closed drink of its level counts for the level only",
         {"item\\cola", "item\\juice"},
         {false, true},
         L"juice",
         0.5f},
        {"a closed drink of another level does not count",
         {"item\\lemonade", "item\\juice"},
         {false, true},
         L"juice",
         1.0f},
        {"the only drink closed: nothing", {"item\\cola"}, {false}, L"", 1.0f},
        {"the on-sale flags run short: the rest are closed", {"item\\cola", "item\\juice"}, {false}, L"", 1.0f},
        {"an item path the facility table does not know", {"item\\nosuchdrink"}, {true}, L"", 1.0f},
        {"nothing for this need", {"item\\badge"}, {true}, L"", 1.0f},
    };
    // Visitors get the ids 1, 2, 3 and so on, shops 101, 201, 301, which leaves room behind a
    // shop's id for the object bought there.
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Shopper(id, kDrink);
        GameObjectPtr shop = Shop(100 * id + 1, c.items, c.open);
        ++id;
        // The cases share one economy, so the income is measured as a difference from the deposit
        // just before the purchase.
        const std::int64_t deposit = ECOSIM()->GetDeposit();
        const std::uint32_t item = VisitorAIController::PurchaseItem(visitor, shop);
        EXPECT_EQ(NameOf(item), c.bought) << c.name;
        const bool bought = *c.bought != L'\0';
        EXPECT_EQ(*visitor->LongAt(MONEY), bought ? 50 - kPrice : 50) << c.name;
        EXPECT_EQ(ECOSIM()->GetDeposit() - deposit, bought ? kPrice - 1 : 0) << c.name;
        EXPECT_FLOAT_EQ(*visitor->FloatAt(SATDIVERSITYDRINK), c.diversity) << c.name;
        // 0.5 is the one rating below MINDIVERSITY, so that case alone expects an entry.
        EXPECT_EQ(BlogLabels(shop).size(), c.diversity < 1.0f ? 1u : 0u) << c.name;
        if (bought)
        {
            // The item is the visitor's, in its hand, where it stands.
            EXPECT_EQ(*visitor->ULongListAt(INVENTORYLIST), std::vector<std::uint32_t>{item}) << c.name;
            EXPECT_TRUE(Inventory::IsItemEquipped(visitor->GetId(), item, 0)) << c.name;
        }
    }
    // A level-2 visitor does not count a closed drink of level 1 either: the level must be equal.
    GameObjectPtr choosy = Shopper(id, kDrink);
    *choosy->ULongAt(ATTRACTIVENESSLEVEL) = 2;
    // The open lemonade is the single drink of level 2, so the rating is 1 / 1 = 1. Counting lower
    // levels as well would give 1 / 2 = 0.5 and a guest book entry.
    GameObjectPtr shop = Shop(100 * id + 1, {"item\\cola", "item\\lemonade"}, {false, true});
    EXPECT_EQ(NameOf(VisitorAIController::PurchaseItem(choosy, shop)), L"lemonade");
    EXPECT_FLOAT_EQ(*choosy->FloatAt(SATDIVERSITYDRINK), 1.0f);
    EXPECT_TRUE(BlogLabels(shop).empty());
    // None of the cases, not even the unknown item path or the short flag list, may leave a line
    // in errors; each line found is reported as a failure of its own.
    for (const std::wstring& line : errors)
    {
        ADD_FAILURE() << std::string(line.begin(), line.end());
    }
}

// Offers the same four items in each case and varies the weather, the temperature and what the
// visitor already carries. The expected order is shelter, then warmth or cooling, then an item
// without a flag.
TEST_F(VisitorPurchasesTest, RainColdAndHeatComeFirst)
{
    struct Case
    {
        const char* name;
        float weather;
        float temperature; // SATTEMPERATURE; 1 is comfortable
        // Tells cold from heat: the cold and the hot cases share the temperature 0.5, so the
        // choice between scarf and cap hangs on this flag.
        bool cold;
        // Null when the visitor comes with nothing; carriedStays is then not looked at.
        const char* carried; // the flag of an item carried before
        const wchar_t* bought;
        bool carriedStays;
    };
    // A carried item goes when it works against the present discomfort: a cooling one in the cold,
    // a warming one in the heat. In the last case it rains, but the carried umbrella already gives
    // shelter and the temperature is comfortable, so the choice falls to the plain badge.
    const std::vector<Case> cases = {
        {"in rain the umbrella", 0.95f, 1.0f, false, nullptr, L"umbrella", true},
        {"in rain, cold: the umbrella still first", 0.9f, 0.5f, true, nullptr, L"umbrella", true},
        {"dry and comfortable: the plain badge", 0.5f, 1.0f, false, nullptr, L"badge", true},
        {"cold: a scarf, and the carried cooling item goes", 0.5f, 0.5f, true, "cooling", L"scarf", false},
        {"hot: a cap, and the carried warming item goes", 0.5f, 0.5f, false, "warming", L"cap", false},
        {"cold: a carried decoration stays", 0.5f, 0.5f, true, "decoration", L"scarf", true},
        {"in rain with an umbrella carried: no second one", 0.95f, 1.0f, false, "roofing", L"badge", true},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        AIWEATHERSYSTEM()->m_Weather = c.weather;
        // Many draws: the choice must not be luck.
        for (int draw = 0; draw < 8; ++draw)
        {
            // A fresh visitor per draw, since a purchase changes its money, inventory and need.
            // The 7 cases times 8 draws use the visitor ids 1 to 56.
            GameObjectPtr visitor = Shopper(id, kShopping);
            visitor->AddFloat("sattemperature", c.temperature);
            visitor->AddBool("lowtemperature", c.cold);
            // The carried item has to be there before the purchase, as the choice depends on it.
            // For visitor 25 it gets the id 2502 and the shop 2501, above what the earlier draws
            // used.
            GameObjectPtr carried = c.carried ? Carried(visitor, 100 * id + 2, c.carried) : GameObjectPtr();
            GameObjectPtr shop = Shop(100 * id + 1, {"item\\badge", "item\\cap", "item\\umbrella", "item\\scarf"},
                                      {true, true, true, true});
            ++id;
            const std::uint32_t item = VisitorAIController::PurchaseItem(visitor, shop);
            EXPECT_EQ(NameOf(item), c.bought) << c.name;
            EXPECT_FLOAT_EQ(*visitor->FloatAt(NeedCodes::GetKey(NeedKey::Sat, kShopping)), 1.0f) << c.name;
            if (carried)
            {
                // The id is kept and the test's own pointer given up, so the checks below ask the
                // inventory and the object manager, not a pointer held here.
                const std::uint32_t carriedId = carried->GetId();
                carried = GameObjectPtr();
                const std::vector<std::uint32_t>& held = *visitor->ULongListAt(INVENTORYLIST);
                const bool kept = std::find(held.begin(), held.end(), carriedId) != held.end();
                EXPECT_EQ(kept, c.carriedStays) << c.name;
                // A discarded item has to be gone as an object too, not merely missing from the
                // inventory list.
                EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(carriedId) != nullptr, c.carriedStays) << c.name;
            }
        }
    }
}

// Goes through deals that must fail and checks that the money stays where it was. A refused
// purchase returns 0 instead of an item id.
TEST_F(VisitorPurchasesTest, NothingIsChargedForWhatCannotBeHandedOver)
{
    // The economy knows a type that the hub's table does not: it would take the price for it.
    EconomyHooks hooks;
    // Takes the usual hooks and replaces one of them, so the rest of the economy behaves as in the
    // other tests.
    AddAppAIEconomyHooks(hooks);
    hooks.findItemType = [](const std::string& key, EconomyItemType& out)
    {
        // The result keeps a pointer to the name, so the string must outlive the call; a local one
        // would leave the pointer dangling.
        static const std::wstring kGhost = L"ghost";
        if (key != "item\\ghost")
        {
            return APPAI()->GetItemType(key, out);
        }
        out.name = &kGhost;
        // These values make the ghost a valid offer: the fee limit 10 is above the price of 2, and
        // the need and level suit the visitor. The refusal then has to come from the missing
        // registration.
        out.maxFee = 10;
        out.need = kDrink;
        out.attractiveness = 1.0f;
        return true;
    };
    EconomyHooks::Install(hooks);
    GameObjectPtr visitor = Shopper(1, kDrink);
    GameObjectPtr unregistered = Shop(10, {"item\\ghost"}, {true});
    EXPECT_EQ(VisitorAIController::PurchaseItem(visitor, unregistered), 0u);
    EXPECT_EQ(*visitor->LongAt(MONEY), 50);
    EXPECT_EQ(ECOSIM()->GetDeposit(), 0);
    // The shop's own income entry for the item must stay 0 as well, besides the deposit.
    EXPECT_EQ((*unregistered->LongListAt(PROVIDEITEMINCOMELIST))[0], 0);
    EXPECT_EQ(Count(console, L"AppGameObject: item (item\\ghost) is not registered"), 1);

    // More on-sale flags than items: the shop's lists do not fit, it sells nothing.
    GameObjectPtr damaged = Shop(11, {"item\\cola"}, {true, true});
    // A short flag list is accepted with the remaining items closed, but a surplus flag belongs to
    // no item, so the whole shop is refused, its open cola included.
    EXPECT_EQ(VisitorAIController::PurchaseItem(visitor, damaged), 0u);
    EXPECT_EQ(*visitor->LongAt(MONEY), 50);
    EXPECT_EQ(CountError(L"it sells nothing"), 1);

    // Neither a shop without items nor a visitor without needs buys anything.
    EXPECT_EQ(VisitorAIController::PurchaseItem(visitor, Shop(12, {}, {})), 0u);
    // A bare object with money, so it is the lack of needs, not of means, that stops the purchase.
    GameObjectPtr needless = MakeObject(2);
    needless->AddLong("money", 50);
    EXPECT_EQ(VisitorAIController::PurchaseItem(needless, Shop(13, {"item\\cola"}, {true})), 0u);
    EXPECT_EQ(VisitorAIController::PurchaseItem(GameObjectPtr(), damaged), 0u);
    EXPECT_EQ(*needless->LongAt(MONEY), 50);
}

// Checks the gap between opening and closing: from 0.8 up to 0.9 the umbrella stays as it is, so
// weather wavering around one value does not make it open and close in turn.
TEST_F(VisitorPurchasesTest, TheUmbrellaOpensFromNineTenthsAndClosesBelowEightTenths)
{
    struct Case
    {
        float weather;
        bool openBefore;
        bool openAfter;
    };
    // At 0.89 a closed umbrella stays closed while at 0.85 an open one stays open, so the weather
    // alone does not give the result. The limits count as open: 0.9 opens it and 0.8 does not yet
    // close it.
    const Case cases[] = {
        {0.95f, false, true}, {0.9f, false, true},  {0.89f, false, false}, {0.85f, true, true},
        {0.8f, true, true},   {0.79f, true, false}, {0.2f, false, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Shopper(id, kShopping);
        GameObjectPtr umbrella = Carried(visitor, 100 + id, "roofing");
        ++id;
        // Carried puts the item in the hand, so the cases that start with a closed umbrella have
        // to take it out again.
        if (!c.openBefore)
        {
            Inventory::UnequipItem(visitor->GetId(), umbrella->GetId(), 0, false, 0, false);
        }
        AIWEATHERSYSTEM()->m_Weather = c.weather;
        VisitorAIController::UpdateWeatherItems(visitor);
        EXPECT_EQ(Inventory::IsItemEquipped(visitor->GetId(), umbrella->GetId(), 0), c.openAfter) << c.weather;
    }
    // The shelter question: an umbrella carried, open or not, keeps the visitor from seeking one.
    AIWEATHERSYSTEM()->m_Weather = 0.9f;
    GameObjectPtr dry = Shopper(50, kShopping);
    EXPECT_TRUE(VisitorAIController::VisitorSeeksShelter(dry));
    EXPECT_TRUE(VisitorNeedsRoofing(dry)); // the economy's question asks the same
    Carried(dry, 60, "roofing");
    EXPECT_FALSE(VisitorAIController::VisitorSeeksShelter(dry));
    EXPECT_FALSE(VisitorNeedsRoofing(dry));
    GameObjectPtr carefree = Visitor(51, 2, {});
    EXPECT_FALSE(VisitorAIController::VisitorSeeksShelter(carefree)); // no MAXWEATHER
    AIWEATHERSYSTEM()->m_Weather = 0.89f;
    // Just below 0.9 no shelter is sought, the same limit at which the umbrella opens.
    EXPECT_FALSE(VisitorAIController::VisitorSeeksShelter(Shopper(52, kShopping)));
}

// Takes the layer through its life: nothing held, something attached, nothing again. The type and
// weight lists are parallel, so both are checked to gain and lose their entry together.
TEST_F(VisitorPurchasesTest, TheLeftHandLayerFollowsWhatTheLeftHandHolds)
{
    GameObjectPtr visitor = Shopper(1, kShopping);
    visitor->AddULongList("layeranimtypelist", {});
    visitor->AddFloatList("layeranimweightlist", {});
    visitor->AddULongList("childidlist", {});
    GameObjectPtr balloon = MakeObject(20);
    balloon->AddStringList("parentslotlist", {"leftgrip"});
    const auto layers = [&] { return *visitor->ULongListAt(LAYERANIMTYPELIST); };

    VisitorAIController::UpdateHandLayerAnimation(visitor);
    EXPECT_TRUE(layers().empty());
    visitor->ULongListAt(CHILDIDLIST)->push_back(20);
    VisitorAIController::UpdateHandLayerAnimation(visitor);
    VisitorAIController::UpdateHandLayerAnimation(visitor); // once, not twice
    EXPECT_EQ(layers(), std::vector<std::uint32_t>{600});
    EXPECT_EQ(*visitor->FloatListAt(LAYERANIMWEIGHTLIST), std::vector<float>{1.0f});
    // Empties the child list without touching the layers, so the update has to remove them itself.
    visitor->ULongListAt(CHILDIDLIST)->clear();
    VisitorAIController::UpdateHandLayerAnimation(visitor);
    EXPECT_TRUE(layers().empty());
    EXPECT_TRUE(visitor->FloatListAt(LAYERANIMWEIGHTLIST)->empty());
}
} // namespace visitor_purchases_test

namespace visitor_purchases_test
{
constexpr NeedCode kRelax = 38;
constexpr AnimCode kShoppingAnimation = 417;

// Reaches the rules for purchases, satisfaction, the umbrella and watched species through the
// controller's own methods, where the tests above call the static functions directly. It guards
// the connection between them rather than their details.
TEST_F(VisitorPurchasesTest, TheCounterAndTheVisitorsUpdateReachPurchasesAndSatisfaction)
{
    // At the counter: the visitor buys, then takes its drink to the bench it likes.
    GameObjectPtr visitor = Shopper(1, kDrink);
    visitor->AddFloat(NeedKeyName("need", kRelax).c_str(), 1.0f);
    visitor->AddFloat(NeedKeyName("sat", kRelax).c_str(), 0.1f);
    GameObjectPtr bench = Offering(20, kRelax, 1.0f, 500.0f, 300.0f);
    // The places the visitor knows and their ratings are parallel lists under keys of the need:
    // object 20, the bench, is rated 1.
    visitor->AddULongList(NeedKeyName("list", kRelax).c_str(), {20});
    visitor->AddFloatList(NeedKeyName("list", kRelax).append("value").c_str(), {1.0f});
    GameObjectPtr shop = Shop(30, {"item\\cola"}, {true});
    *visitor->ULongAt(INTERACTORID) = shop->GetId();
    std::int32_t animation = kShoppingAnimation;
    controller.ChooseIdleAnimation(visitor, animation);
    // Stops here if nothing was bought, because NameOfHeld reads the first entry of the inventory.
    ASSERT_EQ(visitor->ULongListAt(INVENTORYLIST)->size(), 1u);
    EXPECT_EQ(NameOfHeld(visitor), L"cola");
    EXPECT_EQ(*visitor->LongAt(MONEY), 50 - kPrice);
    EXPECT_EQ(Target(visitor), 5);
    // The interactor has changed from the shop to the bench, so the one call both bought the drink
    // and chose the next target.
    EXPECT_EQ(*visitor->ULongAt(INTERACTORID), bench->GetId());

    // Each update rates the satisfaction and opens the umbrella in the rain.
    GameObjectPtr walker = Shopper(2, kDrink);
    walker->AddFloatList("listsatisfaction", {});
    GameObjectPtr umbrella = Carried(walker, 100, "roofing");
    // Closed beforehand, otherwise the check after the update would hold without the update doing
    // anything.
    Inventory::UnequipItem(walker->GetId(), umbrella->GetId(), 0, false, 0, false);
    AIWEATHERSYSTEM()->m_Weather = 0.95f;
    controller.UpdateObject(walker);
    EXPECT_EQ(walker->FloatListAt(LISTSATISFACTION)->size(), 1u);
    EXPECT_TRUE(Inventory::IsItemEquipped(walker->GetId(), umbrella->GetId(), 0));

    // Watching an animal records its kind.
    GameObjectPtr lion = MakeObject(110);
    lion->AddBool("animal", true);
    lion->AddString("kind", "lion");
    walker->AddFloat(NeedKeyName("need", 40).c_str(), 1.0f);
    walker->AddStringList("watchedspecieslist", {});
    *walker->ULongAt(INTERACTORID) = lion->GetId();
    controller.UpdateSkillProgress(walker, 40, 0.1f);
    EXPECT_EQ(*walker->StringListAt(WATCHEDSPECIESLIST), std::vector<std::string>{"lion"});
}
} // namespace visitor_purchases_test
