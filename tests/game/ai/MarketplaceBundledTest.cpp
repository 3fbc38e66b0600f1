// The bundled market: its keys are typed, it stocks horses whose prices fall as their stock grows,
// one is bought, and a park horse is sold for the market's offer; the trade shop lists its animals
// and buys one through the screens' calls into it.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/AISystemImpl.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/MarketplaceController.h"
#include "game/ai/TradeShopScreensHooks.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/screens/GuiTradeShopBuyData.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/LevelSettings.h"

#include "LogLines.h"
#include "TempFolder.h"
#include "tests/support/BundledSchemaFixture.h"

#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace
{
// Runs the market controller on the bundled data and follows animals and staff from its entries
// into the stock, and from there into the park or back. The fixture registers the controller,
// finds the market object and attaches it if need be; the tests then call UpdateObject themselves
// to make time pass for the market. The market object's inventory and sell lists are the state the
// tests and the controller share, while the global economy shows what each trade cost or earned. A
// log opened during the set-up lets the tests check for error lines and console output.
class MarketplaceBundledTest : public BundledSchemaFixture
{
protected:
    void SetUp() override
    {
        BundledSchemaFixture::SetUp();
        // From here on: reading the bundled article table writes no error line either.
        folder.emplace();
        // The log writes below the temporary folder, so the folder has to exist first.
        log.emplace(folder->ProgramPath() + L"\\log\\");
        GLOBALDATE()->m_TicksPerDay = 50;
        // A fixed seed repeats the same random draws on each run; the stock sizes, prices and
        // offers checked below depend on it.
        MTRAND()->Seed(144);
        ASSERT_TRUE(ECOSIM()->Init());
        LEVELSETTINGS()->globalMarketAnimalsEnabled = true;
        LEVELSETTINGS()->globalMarketStaffEnabled = true;
        LEVELSETTINGS()->disposalEnabled = true;
        STATISTIC()->m_parkLevel = 1;
        AISYSTEM()->RegisterController("market", new MarketplaceController, 0);
        // Fetched back from the AI system under its registered name. The cast gives null if
        // another kind of controller answers to it, and the assertion stops the set-up there.
        market = dynamic_cast<MarketplaceController*>(AISYSTEM()->GetController("market"));
        ASSERT_NE(market, nullptr);
        ASSERT_TRUE(market->EnsureMarketObject());
        // This is null as long as the controller has no market object attached, even if the object
        // itself already exists.
        marketObject = GAMEOBJECTMANAGER()->ObjectOrNull(market->GetMarketObjectId());
        if (!marketObject)
        {
            // The bundled market attaches through its CONTROLLER list when the AI system is
            // running; here the test attaches it.
            for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
            {
                if (object->GetName() == L"market")
                {
                    market->AddGameObject(id);
                }
            }
            // The id is asked for again because attaching the object is what makes the controller
            // know it.
            marketObject = GAMEOBJECTMANAGER()->ObjectOrNull(market->GetMarketObjectId());
        }
        ASSERT_TRUE(marketObject);
    }

    void TearDown() override
    {
        // The trade shop test installs hooks that are shared by the whole program; they must not
        // reach the next test.
        ScreensHooks::Reset();
        // Closed before its folder is removed, the reverse of the order in SetUp.
        log.reset();
        folder.reset();
        BundledSchemaFixture::TearDown();
    }

    // Looks up each id in the market's inventory and keeps the objects with this name. Ids that no
    // longer resolve are passed over, the folder is not compared, and the result is empty if
    // nothing matches.
    std::vector<GameObjectPtr> StockNamed(const std::wstring& name) const
    {
        std::vector<GameObjectPtr> found;
        for (const std::uint32_t id : *marketObject->ULongListAt(INVENTORYLIST))
        {
            GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
            if (object && object->GetName() == name)
            {
                found.push_back(std::move(object));
            }
        }
        return found;
    }

    // Collects the ids of the animal's children and keeps the collars among them. It returns a
    // list rather than one object so that a missing or a doubled collar shows in its size.
    static std::vector<GameObjectPtr> Collars(const GameObjectPtr& animal)
    {
        std::set<std::uint32_t> children;
        OBJECTSUBORDINATOR()->CollectChildren(animal->GetId(), children);
        std::vector<GameObjectPtr> collars;
        for (const std::uint32_t id : children)
        {
            GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(id);
            if (child && child->GetName() == L"biganimal_collar")
            {
                collars.push_back(std::move(child));
            }
        }
        return collars;
    }

    // Optional, so that SetUp and TearDown decide when each is made and destroyed. The folder is
    // declared before the log, so the log also goes first if the members are destroyed without
    // TearDown.
    std::optional<testsupport::TempFolder> folder;
    std::optional<LogLines> log;
    // Points to the controller registered with the AI system; the fixture does not delete it.
    MarketplaceController* market = nullptr;
    GameObjectPtr marketObject;
};

TEST_F(MarketplaceBundledTest, TheMarketKeysAreTyped)
{
    const std::pair<const char*, const char*> typed[] = {{"maxmarketvolume", "ulong"},
                                                         {"minmarketvolume", "ulong"},
                                                         {"basemarketinflow", "float"},
                                                         {"basemarketoutflow", "float"},
                                                         {"marketpricevariation", "float"},
                                                         {"minprice", "ulong"},
                                                         {"maxprice", "ulong"},
                                                         {"chanceremovemarket", "float"},
                                                         {"maxamount", "ulong"},
                                                         {"attractiveness", "float"},
                                                         {"kind", "string"},
                                                         {"animal", "bool"},
                                                         {"staff", "bool"},
                                                         {"market", "bool"},
                                                         {"basesalary", "long"},
                                                         {"agepubescence", "long"},
                                                         {"agedead", "long"},
                                                         {"parentslotlist", "string_vector"},
                                                         {"texturelist", "string_vector"}};
    for (const auto& [key, type] : typed)
    {
        EXPECT_EQ(DATA()->GetParameterType(key), type) << key;
    }
    const auto& entries = market->GetEntries();
    // An entry's key is the folder, a slash and the name. Subfolders inside the folder part are
    // separated by backslashes, as the flamingo's key shows.
    for (const wchar_t* key : {L"animal/horse", L"animal/parrot", L"animal\\birds/flamingo", L"maintenance/zookeeper"})
    {
        // Stops here if the key is absent, because the lookups below need the entry to exist.
        ASSERT_TRUE(entries.contains(key)) << testing::PrintToString(std::wstring(key));
        EXPECT_GT(entries.at(key).maxVolume, 0) << testing::PrintToString(std::wstring(key));
        EXPECT_GT(entries.at(key).inflow, 0.0f) << testing::PrintToString(std::wstring(key));
    }
    EXPECT_EQ(entries.at(L"maintenance/zookeeper").kind, 2);
    // A purchase books on the type's account: the animal account, or the one that pays the staff.
    for (const auto& [key, entry] : entries)
    {
        // Splits at the last slash: animal\birds/flamingo gives the folder animal\birds and the
        // name flamingo. The data reference takes the name first.
        const std::size_t split = key.find_last_of(L'/');
        const DataObjectRef data(key.substr(split + 1), key.substr(0, split));
        // Kind 1 must book on the animal account; an entry of any other kind is expected on the
        // salary account.
        EXPECT_EQ(Config::GetString("accounttype", data, nullptr, ""), entry.kind == 1 ? "animal" : "salary")
            << testing::PrintToString(key);
    }
    EXPECT_FLOAT_EQ(market->GetChanceRemove(), 0.25f);
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(MarketplaceBundledTest, EveryStaffMemberFromTheMarketIsPaid)
{
    // Counted so that the loop cannot pass by finding no staff at all.
    int staffTypes = 0;
    for (const auto& [key, entry] : market->GetEntries())
    {
        if (entry.kind != 2)
        {
            continue;
        }
        ++staffTypes;
        const std::size_t split = key.find_last_of(L'/');
        ASSERT_TRUE(market->AddToMarket(key.substr(split + 1), key.substr(0, split), 1, true))
            << testing::PrintToString(key);
        // A new arrival is appended to the inventory, so the last id belongs to the member just
        // added. This has to be read before anything else is put in stock.
        const GameObjectPtr hired = GAMEOBJECTMANAGER()->ObjectOrNull(marketObject->ULongListAt(INVENTORYLIST)->back());
        // The salary must be present before it is read through the pointer on the next line.
        ASSERT_TRUE(hired && hired->HasLong(SALARY)) << testing::PrintToString(key);
        EXPECT_GT(*hired->LongAt(SALARY), 0) << testing::PrintToString(key);
        // Hired on the account that pays the staff.
        ASSERT_TRUE(hired->HasString(ACCOUNTTYPE)) << testing::PrintToString(key);
        EXPECT_EQ(*hired->StringAt(ACCOUNTTYPE), "salary") << testing::PrintToString(key);
    }
    EXPECT_GE(staffTypes, 3) << "keeper, gardener and veterinarian";
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(MarketplaceBundledTest, HorsesArriveCheaperAsTheirStockGrowsAndTradeBothWays)
{
    // The price of a park horse to the market falls as the horses in stock grow.
    const GameObjectPtr parkHorse = [&]
    {
        GameObjectPtr horse;
        AppGameObject::CreateObject(horse, L"horse", L"animal", NiPoint3(1000.0f, 1000.0f, 0.0f), 0.0f, true, 0, 0, 0);
        return horse;
    }();
    ASSERT_TRUE(parkHorse);
    // Rested: the market pays for a tired animal only what its rest is worth.
    *parkHorse->FloatAt(KEYREGISTRY()->GetKeyId("needrest")) = 1.0f;
    // Both maps are keyed by the number of horses in stock. The first gathers the price of each
    // horse at each update, so a horse that stays for ten updates is counted ten times.
    std::map<std::size_t, std::vector<std::int32_t>> pricesByStock;
    // Holds one value for each stock size; a later update with the same stock replaces it.
    std::map<std::size_t, std::int32_t> saleValueByStock;
    for (int update = 0; update < 120; ++update)
    {
        market->UpdateObject(marketObject);
        const std::vector<GameObjectPtr> horses = StockNamed(L"horse");
        for (const GameObjectPtr& horse : horses)
        {
            // Animals waiting in the market are inactive, and so are the collars attached to them;
            // buying switches both on.
            EXPECT_FALSE(AppGameObject::IsActive(horse));
            EXPECT_EQ(Collars(horse).size(), 1u) << "the collar fits the big animals' neck";
            for (const GameObjectPtr& collar : Collars(horse))
            {
                EXPECT_FALSE(AppGameObject::IsActive(collar));
            }
            pricesByStock[horses.size()].push_back(*horse->LongAt(SALEPRICE));
        }
        // Also recorded while no horse is in stock, so this map can start at 0, whereas the price
        // map starts at one horse or more.
        saleValueByStock[horses.size()] = MarketplaceController::ComputeSaleValue(parkHorse);
    }
    // Comparing the two ends needs different stock sizes; with a single size both ends would be
    // the same entry.
    ASSERT_GE(pricesByStock.size(), 3u) << "the stock of horses grew";
    // A list exists only once a price was pushed into it, so the division is never by zero.
    // Starting from 0.0 keeps the sum in double.
    auto mean = [](const std::vector<std::int32_t>& prices)
    { return std::accumulate(prices.begin(), prices.end(), 0.0) / static_cast<double>(prices.size()); };
    // The map is sorted by stock size: its first entry has the fewest horses and its last the
    // most. Averages are compared, so a single dear horse in a large stock does not decide the
    // result.
    const double fewest = mean(pricesByStock.begin()->second);
    const double most = mean(pricesByStock.rbegin()->second);
    EXPECT_LT(most, fewest);
    // The highest value lets the first entry pass. From one size to the next the offer may stay
    // level but not rise; only the two ends must differ. Values of 900, 900, 850 pass, while 900
    // three times fails the check after the loop.
    std::int32_t previous = INT32_MAX;
    for (const auto& [stock, value] : saleValueByStock)
    {
        EXPECT_LE(value, previous) << stock;
        previous = value;
    }
    EXPECT_LT(saleValueByStock.rbegin()->second, saleValueByStock.begin()->second);

    // One horse is bought: the park pays its price, and it joins the park.
    const std::vector<GameObjectPtr> horses = StockNamed(L"horse");
    ASSERT_FALSE(horses.empty());
    const GameObjectPtr bought = horses.front();
    // Taken just before the purchase, so that the difference is this one trade.
    const std::int64_t before = ECOSIM()->GetDeposit();
    const std::int32_t animalOutgo = ECOSIM()->GetOutgo("animal");
    ASSERT_TRUE(market->BuyFromMarket(marketObject->GetId(), bought->GetId()));
    // The price is asked for after the purchase here, so it must not change when the horse leaves
    // the market.
    EXPECT_EQ(ECOSIM()->GetDeposit(), before - ECOSIM()->PurchasePrice(bought));
    EXPECT_EQ(ECOSIM()->GetOutgo("animal"), animalOutgo + ECOSIM()->PurchasePrice(bought)) << "the animal account";
    EXPECT_TRUE(AppGameObject::IsActive(bought));
    for (const GameObjectPtr& collar : Collars(bought))
    {
        EXPECT_TRUE(AppGameObject::IsActive(collar));
    }
    EXPECT_FALSE(market->IsInMarket(bought->GetId()));

    // The park horse is offered; the market makes an offer on one of its looks and buys it.
    marketObject->ULongListAt(SELLLIST)->push_back(parkHorse->GetId());
    // A negative offer stands for none yet; the loop below waits for it to change.
    parkHorse->AddLong("saleoffer", -1);
    // The offer may take many updates to come. If 200 pass without one, the value is still -1 and
    // the check after the loop fails; an offer of 0 ends the loop but fails there too.
    for (int update = 0; update < 200 && *parkHorse->LongAt(SALEOFFER) < 0; ++update)
    {
        market->UpdateObject(marketObject);
    }
    const std::int32_t offer = *parkHorse->LongAt(SALEOFFER);
    ASSERT_GT(offer, 0);
    // Read after the last update, so that only the sale lies between the two readings.
    const std::int64_t beforeSale = ECOSIM()->GetDeposit();
    const std::int32_t incomeBefore = ECOSIM()->GetIncome("animalsale");
    // Kept because the sale removes the horse from the object manager, and the check below has to
    // look it up by its old id.
    const std::uint32_t soldId = parkHorse->GetId();
    ASSERT_TRUE(market->SellAnimal(parkHorse));
    EXPECT_EQ(ECOSIM()->GetDeposit(), beforeSale + offer);
    EXPECT_EQ(ECOSIM()->GetIncome("animalsale"), incomeBefore + offer);
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(soldId));
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace

TEST_F(MarketplaceBundledTest, TheTradeShopListsTheMarketsAnimalsAndBuysOneForItsPrice)
{
    // Gives the market time to take in stock; the list of items would otherwise have nothing to
    // show.
    for (int update = 0; update < 20; ++update)
    {
        market->UpdateObject(marketObject);
    }
    ScreensHooks hooks;
    // The local set is filled completely, with the trade shop's calls and then the market's id,
    // before it is installed.
    AddTradeShopScreensHooks(hooks);
    // Asks the controller at each call instead of keeping an id from now.
    hooks.getMarketObjectId = [] { return MarketplaceController::Instance()->GetMarketObjectId(); };
    ScreensHooks::Install(hooks);
    GuiTradeShopBuyData buy;
    // The category has to be chosen before the items are collected, since it decides what is
    // listed.
    buy.SetCategory(L"animal", false, false);
    std::vector<GuiBuildoptionsItemRecord> items;
    std::set<std::wstring> categories;
    buy.CollectItems(items, categories, {}, {});
    ASSERT_FALSE(items.empty()) << "the bundled market stocks animals";
    for (const GuiBuildoptionsItemRecord& item : items)
    {
        // Each row carries the id of a real object in stock, and under this category it must be an
        // animal.
        EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(static_cast<std::uint32_t>(item.objectId))->TestBool(ANIMAL))
            << item.path;
    }
    const GameObjectPtr bought = GAMEOBJECTMANAGER()->ObjectOrNull(static_cast<std::uint32_t>(items.front().objectId));
    const std::int64_t before = ECOSIM()->GetDeposit();
    // Read before the purchase, so the expected deposit does not depend on what buying does to the
    // horse or other animal.
    const std::int32_t price = ECOSIM()->PurchasePrice(bought);
    // Follows the screen's order: the row is selected first, and activating the same row buys it.
    buy.OnItemSelected(items.front());
    // Starts as false, so a true value afterwards must come from the activation.
    bool refresh = false;
    buy.OnItemActivated(items.front(), &refresh);
    EXPECT_TRUE(refresh);
    EXPECT_EQ(ECOSIM()->GetDeposit(), before - price);
    // The console tells the purchase with the deposit before and after.
    const std::wstring line = L"Marketplace: bought " + bought->GetFolder() + L"\\" + bought->GetName() + L" (" +
                              std::to_wstring(bought->GetId()) + L"), deposit " + std::to_wstring(before) + L" to " +
                              std::to_wstring(before - price);
    // Exactly one line: a second would mean that the purchase was reported twice.
    EXPECT_EQ(log->Console(line), 1);
    EXPECT_TRUE(AppGameObject::IsActive(bought));
    EXPECT_FALSE(market->IsInMarket(bought->GetId()));
}
