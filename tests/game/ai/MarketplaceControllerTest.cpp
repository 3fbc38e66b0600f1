// The market of animals and staff: its article table, prices, restocking, the preparation of new
// stock, the stock operations and the trade, over hand-written article types.
#include "MarketplaceFixture.h"
#include "NotANumber.h"

#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/StringConvert.h"
#include "game/ai/AppAI.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The plain price of 700 lies below the range from minprice to maxprice, so a result shows which
// of the two was used: stock is priced from the range, while a purchase books the 700. No
// basemarketinflow is given, so the updates restock goats through the minimum of 2 alone.
const char* const kGoat = "animal = 1\nkind = goat\nmaxmarketvolume = 10\nminmarketvolume = 2\n"
                          "minprice = 1000\nmaxprice = 5000\nprice = 700\naccounttype = animal\n";
// Neither a minimum nor an inflow is set, so an update brings no keeper until a test raises
// minVolume. The basesalary of 137 ends as a salary of 130 after rounding.
const char* const kKeeper = "staff = 1\nkind = keeper\nbasesalary = 137\nprice = 300\nmaxmarketvolume = 3\n";

// Reads the price the market has put on a stock object. A missing object or one without a sale
// price gives -999, which none of the tests expects, so the comparison fails with a clear value
// instead of following a null pointer.
std::int32_t StockPrice(std::uint32_t id)
{
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
    return object && object->HasLong(SALEPRICE) ? *object->LongAt(SALEPRICE) : -999;
}

// Builds the parameter name under which an object keeps the level of a need, so that the tests can
// add needs to bare objects and look them up again through the key registry.
std::string MarketNeedName(NeedCode code)
{
    return "need" + NeedCodes::GetName(code);
}

// The market, its object and the helpers for stock, sell list and changed flag come from the
// fixture. The table is read in StartMarket, so a test writes its article files first and changes
// single entries through Entry afterwards.
class MarketplaceControllerTest : public MarketplaceFixture
{
};

// Each article file probes one rule of the table: which folder and flag let a type in, how its
// limits are clamped, and which values stand in for settings it leaves out.
TEST_F(MarketplaceControllerTest, TheTableHoldsTheAnimalAndStaffTypesOfTheMarketFolders)
{
    WriteArticle("animal", "wide", "animal = 1\nmaxmarketvolume = 300\n");
    WriteArticle("animal", "small", "animal = 1\nmaxmarketvolume = 5\nminmarketvolume = 8\n");
    WriteArticle("animal", "flowing",
                 "animal = 1\nkind = flow\nbasemarketinflow = 3.0\nbasemarketoutflow = 6.0\nmaxamount = 65537\n"
                 "attractiveness = 2.7\nmarketpricevariation = 0.2\nminprice = 10\nmaxprice = 20\n");
    // In the animal folder the animal flag decides. This type is staff by its own flag, yet it
    // gets no entry because animal is 0.
    WriteArticle("animal", "tame", "animal = 0\nstaff = 1\n");
    WriteArticle("animal/birds", "owl", "animal = 1\n");
    WriteArticle("animaldevice", "bowl", "price = 5\n");
    WriteArticle("maintenance", "keeper", kKeeper);
    WriteArticle("maintenance", "broom", "staff = 0\n");
    // The staff flag is set, but the type is still missing from the expected keys: staff types are
    // taken from the maintenance folder, not from one called staff.
    WriteArticle("staff", "cleaner", "staff = 1\n");
    StartMarket();

    std::set<std::wstring> keys;
    for (const auto& [key, entry] : market->GetEntries())
    {
        keys.insert(key);
    }
    // A subfolder is joined with a backslash and the type name with a slash, which gives
    // animal\birds/owl. Code that looks up an entry by hand has to use exactly this mix.
    const std::set<std::wstring> expected = {L"animal/wide", L"animal/small", L"animal/flowing", L"animal\\birds/owl",
                                             L"maintenance/keeper"};
    EXPECT_EQ(keys, expected);

    const auto& entries = market->GetEntries();
    // The volume is capped at 255, so the 300 in the data does not survive.
    EXPECT_EQ(entries.at(L"animal/wide").maxVolume, 255);
    // A minimum above the maximum lifts the maximum: 5 and 8 become 8 and 8, so the minimum can be
    // reached.
    EXPECT_EQ(entries.at(L"animal/small").maxVolume, 8);
    EXPECT_EQ(entries.at(L"animal/small").minVolume, 8);
    const MarketEntry& flowing = entries.at(L"animal/flowing");
    EXPECT_EQ(flowing.kind, 1);
    // 30 days of 1,000 ticks, one look every 100 ticks: 300 looks a month.
    EXPECT_FLOAT_EQ(flowing.inflow, 0.01f);
    // The monthly flow is turned into a chance for one look: 6.0 / 300 = 0.02, just as 3.0 / 300 =
    // 0.01 for the inflow.
    EXPECT_FLOAT_EQ(flowing.outflow, 0.02f);
    // The amount is kept in 16 bits, so 65537 wraps to 65537 - 65536 = 1. The attractiveness below
    // loses its fraction, 2.7 becoming 2.
    EXPECT_EQ(flowing.maxAmount, 1);
    EXPECT_EQ(flowing.attractiveness, 2);
    EXPECT_EQ(flowing.kindName, "flow");
    EXPECT_FLOAT_EQ(flowing.priceVariation, 0.2f);
    EXPECT_EQ(flowing.minPrice, 10u);
    EXPECT_EQ(flowing.maxPrice, 20u);
    const MarketEntry& keeper = entries.at(L"maintenance/keeper");
    EXPECT_EQ(keeper.kind, 2);
    // The keeper's file has none of these settings, so these are the defaults: an outflow of 0.1 a
    // look, no maximum amount and an attractiveness of 1.
    EXPECT_FLOAT_EQ(keeper.outflow, 0.1f);
    EXPECT_EQ(keeper.maxAmount, MarketEntry::kNoMaximumAmount);
    EXPECT_EQ(keeper.attractiveness, 1);
    EXPECT_EQ(market->GetChanceRemove(), 0.0f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MarketplaceControllerTest, ReadingTheTableDrawsNoRandomNumber)
{
    // Making a type's data object would give it its needs, and an eating animal's start value a
    // random offset: the table is read from the parsed parameters instead.
    WriteArticle("animal", "goat", std::string(kGoat) + "needeat = 0.5\n");
    MTRAND()->Seed(5);
    StartMarket(false);
    // Proves that the goat was really read; with an empty table the comparison of the random
    // numbers would hold without testing anything.
    ASSERT_EQ(market->GetEntries().size(), 1u);
    MTRand fresh;
    fresh.Seed(5);
    // Both generators start from seed 5, so their first numbers agree only if StartMarket has
    // drawn nothing from the shared one. A single extra draw would shift the sequence for
    // everything that follows.
    EXPECT_EQ(MTRAND()->Next(), fresh.Next());
}

TEST_F(MarketplaceControllerTest, BadArticleSettingsAreLoggedAndTakenSafely)
{
    // Each value is out of its range in one direction: the negative flows become 0 and the
    // variation of 7 is cut to 1, while the inverted prices are kept as they are and reported.
    WriteArticle("animal", "bad",
                 "animal = 1\nmaxmarketvolume = 4\nbasemarketinflow = -3\nbasemarketoutflow = -6\n"
                 "marketpricevariation = 7\nminprice = 5000\nmaxprice = 1000\n");
    WriteArticle("animal", "empty", "animal = 1\nmaxmarketvolume = 0\n");
    WriteArticle("animal", "nan",
                 "animal = 1\nmaxmarketvolume = 4\nbasemarketinflow = nan\nbasemarketoutflow = nan\n"
                 "marketpricevariation = nan\nattractiveness = nan\nminprice = 1000\nmaxprice = 5000\n");
    StartMarket();

    const MarketEntry& bad = market->GetEntries().at(L"animal/bad");
    EXPECT_EQ(bad.inflow, 0.0f);
    EXPECT_EQ(bad.outflow, 0.0f);
    EXPECT_EQ(bad.priceVariation, 1.0f);
    EXPECT_EQ(CountError(L"animal/bad has basemarketinflow"), 1);
    EXPECT_EQ(CountError(L"animal/bad has basemarketoutflow"), 1);
    EXPECT_EQ(CountError(L"animal/bad costs at least 5000 but at most 1000"), 1);
    // "nan" in the data is no number: the store reads it as 0, so the type has no flows, no spread
    // and the lowest level.
    const MarketEntry& nan = market->GetEntries().at(L"animal/nan");
    EXPECT_EQ(nan.inflow, 0.0f);
    EXPECT_EQ(nan.outflow, 0.0f);
    EXPECT_EQ(nan.priceVariation, 0.0f);
    EXPECT_EQ(nan.attractiveness, 0);

    // A market of volume 0 never restocks and prices at its minimum.
    for (int update = 0; update < 5; ++update)
    {
        Update();
    }
    // The other two types bring nothing either, since their flows were set to 0 and they have no
    // minimum volume.
    EXPECT_TRUE(Stock().empty());
    // The inverted prices rise with the stock and never wrap below 0.
    ASSERT_TRUE(market->AddToMarket(L"bad", L"animal", 4, true));
    for (const std::uint32_t id : Stock())
    {
        EXPECT_GE(StockPrice(id), 0);
        // The highest base price is 5000, and a variation of 1 can at most double it, which gives
        // the bound of 10000. The lower bound of 0 also catches the -999 of an unpriced object.
        EXPECT_LE(StockPrice(id), 10000);
    }
    // Without a spread the prices of the not-a-number type are its plain ones: 5000 down to 1000.
    ASSERT_TRUE(market->AddToMarket(L"nan", L"animal", 4, false));
    std::set<std::int32_t> prices;
    // The ids are taken from the entry and not from the stock, because the four objects of the bad
    // type are still in the stock with prices of their own.
    for (const std::uint32_t id : market->GetEntries().at(L"animal/nan").ids)
    {
        prices.insert(StockPrice(id));
    }
    // The four animals came in one call and are priced for the full count, not one after another:
    // four of a volume of four is the minimum of 1000.
    EXPECT_EQ(prices, std::set<std::int32_t>{1000});
    // Its objects report the unreadable texts.
    for (const char* setting : {"basemarketinflow", "basemarketoutflow", "marketpricevariation", "attractiveness"})
    {
        EXPECT_GE(CountDebug(L"parameter \"" + ToWide(setting) + L"\" in \"nan.ini\" does not read as float"), 1)
            << setting;
    }
    market->RemoveFromMarket(L"nan", L"animal");
    ASSERT_TRUE(market->AddToMarket(L"nan", L"animal", 1, false));
    // The new object is the last in the stock, behind those of the bad type. Alone of its type, it
    // costs the maximum of 5000.
    EXPECT_EQ(StockPrice(Stock().back()), 5000);
}

// The price falls in a straight line from the maximum at one animal to the minimum at the full
// volume, and is then rounded down to hundreds.
TEST_F(MarketplaceControllerTest, AnAnimalsPriceFallsAsTheStockOfItsTypeGrows)
{
    WriteArticle("animal", "goat", kGoat);
    StartMarket();
    // With a volume of 10 there are nine steps of 4000 / 9. Five animals are four steps down: 5000
    // - 1777 = 3222, rounded down to 3200. Twelve lie beyond the volume and stay at the minimum of
    // 1000.
    const struct
    {
        std::uint8_t stock;
        std::int32_t price;
    } cases[] = {{1, 5000}, {5, 3200}, {10, 1000}, {12, 1000}};
    for (const auto& c : cases)
    {
        market->ClearMarket();
        // The last argument lifts the volume limit, which the case of twelve animals needs with a
        // volume of ten.
        ASSERT_TRUE(market->AddToMarket(L"goat", L"animal", c.stock, true));
        ASSERT_EQ(Stock().size(), c.stock);
        for (const std::uint32_t id : Stock())
        {
            EXPECT_EQ(StockPrice(id), c.price) << int{c.stock};
        }
    }
}

// Calls ComputePrice with a hand-made entry and bare objects, so that one condition at a time acts
// on a base price of 5000.
TEST_F(MarketplaceControllerTest, TheConditionOfAnAnimalScalesItsPrice)
{
    WriteData("disease/flu.ini", "diseasecure = pill\nscaleneedrest = 20\n");
    WriteData("disease/plague.ini", "diseasecure = pill\nscaleneedrest = 200\n");
    StartMarket();
    // The table has to be loaded after both disease files are written. A disease it does not hold
    // leaves the price alone, as the case of the unknown one shows, and flu would then cost 5000
    // too.
    APPAI()->LoadDiseaseTable();
    MarketEntry entry;
    entry.maxVolume = 10;
    entry.minPrice = 1000;
    entry.maxPrice = 5000;
    entry.count = 1;

    // The factors are applied to 5000 and the result is rounded down to hundreds. Flu gives 5000 x
    // 0.625 = 3125, so 3100; the plague's deduction is cut to 0.5, which leaves 5000 x 0.25 =
    // 1250, so 1200. Pregnancy doubles the price and sterility halves it, but a pregnant animal is
    // not halved as well: 10000, not 5000. A negative or not-a-number factor ends at 0.
    const struct
    {
        const char* name;
        std::function<void(GameObject&)> condition;
        float factor;
        std::int32_t price;
    } cases[] = {
        {"healthy", [](GameObject&) {}, 1.0f, 5000},
        {"pregnant", [](GameObject& o) { o.AddInt64("gestationcount", 40); }, 1.0f, 10000},
        {"sterile", [](GameObject& o) { o.AddBool("sterile", true); }, 1.0f, 2500},
        {"pregnant before sterile",
         [](GameObject& o)
         {
             o.AddInt64("gestationcount", 40);
             o.AddBool("sterile", true);
         },
         1.0f, 10000},
        {"ill: 0.75 - 0.125", [](GameObject& o) { o.AddString("disease", "flu"); }, 1.0f, 3100},
        {"gravely ill: at most 0.5 off", [](GameObject& o) { o.AddString("disease", "plague"); }, 1.0f, 1200},
        {"an unknown disease", [](GameObject& o) { o.AddString("disease", "cold"); }, 1.0f, 5000},
        {"half rested", [](GameObject& o) { o.AddFloat(MarketNeedName(10).c_str(), 0.5f); }, 1.0f, 2500},
        {"a negative factor", [](GameObject&) {}, -1.0f, 0},
        {"a factor that is not a number", [](GameObject&) {}, testsupport::kNaN, 0},
    };
    std::uint32_t id = 100;
    for (const auto& c : cases)
    {
        GameObjectPtr animal = MakeObject(id++);
        c.condition(*animal);
        EXPECT_EQ(MarketplaceController::ComputePrice(entry, animal, false, c.factor), c.price) << c.name;
    }

    // A maximum below the minimum: the price climbs from the maximum to the minimum, never below 0.
    MarketEntry inverted = entry;
    inverted.minPrice = 5000;
    inverted.maxPrice = 1000;
    const GameObjectPtr animal = MakeObject(id++);
    // The same line as for sound limits, run from 1000 up to 5000: five animals are four of nine
    // steps, 1000 + 1777 = 2777, rounded down to 2700.
    const struct
    {
        std::uint32_t count;
        std::int32_t price;
    } stock[] = {{1, 1000}, {5, 2700}, {10, 5000}};
    for (const auto& s : stock)
    {
        inverted.count = s.count;
        EXPECT_EQ(MarketplaceController::ComputePrice(inverted, animal, false, 1.0f), s.price) << s.count;
    }
    // An empty stock asked without the animal on top prices as a single one.
    entry.count = 0;
    EXPECT_EQ(MarketplaceController::ComputePrice(entry, animal, false, 1.0f), 5000);
    // Without an animal there is nothing to price, and the answer is 0 rather than a failure.
    EXPECT_EQ(MarketplaceController::ComputePrice(entry, GameObjectPtr(), false, 1.0f), 0);

    // The variation spreads prices around the base; an as-if-added price never varies.
    entry.count = 1;
    entry.priceVariation = 0.5f;
    std::set<std::int32_t> seen;
    for (int draw = 0; draw < 20; ++draw)
    {
        const std::int32_t price = MarketplaceController::ComputePrice(entry, animal, false, 1.0f);
        EXPECT_GE(price, 2500);
        // A variation of 0.5 spreads 5000 between 2500 and 7500. The upper end is excluded, and
        // rounding down to hundreds keeps the lower end reachable.
        EXPECT_LT(price, 7500);
        EXPECT_EQ(price % 100, 0);
        seen.insert(price);
    }
    // Guards against a variation that is ignored: twenty equal prices of 5000 would pass the range
    // checks above.
    EXPECT_GT(seen.size(), 1u);
    entry.count = 0;
    // The count of 0 is priced as one animal, so the exact maximum comes out although the
    // variation of 0.5 is still set.
    EXPECT_EQ(MarketplaceController::ComputePrice(entry, animal, true, 1.0f), 5000);
}

// Each case starts from the entries as read, changes one condition and follows the stock over
// three updates. The counts show that an update adds at most one object of a type.
TEST_F(MarketplaceControllerTest, TheUpdateRestocksByVolumeChanceMarketFlagParkLevelAndMaximumAmount)
{
    WriteArticle("animal", "goat", kGoat);
    WriteArticle("maintenance", "keeper", kKeeper);
    StartMarket();
    const struct
    {
        const char* name;
        const wchar_t* key;
        // Changes the entry of the tried type; world below changes the level settings or the park
        // statistics. Both run after the common reset, so a case cannot leak into the next one.
        std::function<void(MarketEntry&)> setup;
        std::function<void()> world;
        std::vector<int> stockAfterEachUpdate;
    } cases[] = {
        {"below the minimum one a look, even without inflow", L"animal/goat", [](MarketEntry&) {}, [] {}, {1, 2, 2}},
        {"neither inflow nor minimum", L"animal/goat", [](MarketEntry& e) { e.minVolume = 0; }, [] {}, {0, 0, 0}},
        {"a sure inflow up to the volume",
         L"animal/goat",
         [](MarketEntry& e)
         {
             e.minVolume = 0;
             e.maxVolume = 2;
             e.inflow = 1.0f;
         },
         [] {},
         {1, 2, 2}},
        {"animals off",
         L"animal/goat",
         [](MarketEntry&) {},
         [] { LEVELSETTINGS()->globalMarketAnimalsEnabled = false; },
         {0, 0, 0}},
        {"above the park level", L"animal/goat", [](MarketEntry& e) { e.attractiveness = 2; }, [] {}, {0, 0, 0}},
        {"at the park level",
         L"animal/goat",
         [](MarketEntry& e) { e.attractiveness = 2; },
         [] { STATISTIC()->m_parkLevel = 2; },
         {1, 2, 2}},
        {"the stock counts toward the maximum amount",
         L"animal/goat",
         [](MarketEntry& e)
         {
             // The minimum of 3 asks for a third goat, but the maximum amount of 2 holds it back.
             e.minVolume = 3;
             e.maxAmount = 2;
         },
         [] {},
         {1, 2, 2}},
        {"staff below the minimum", L"maintenance/keeper", [](MarketEntry& e) { e.minVolume = 1; }, [] {}, {1, 1, 1}},
        {"staff off",
         L"maintenance/keeper",
         [](MarketEntry& e) { e.minVolume = 1; },
         [] { LEVELSETTINGS()->globalMarketStaffEnabled = false; },
         {0, 0, 0}},
    };
    // These are copies, not references: they keep the entries as the table gave them, with an
    // empty stock, so that each case can be reset from them.
    const MarketEntry goat = market->GetEntries().at(L"animal/goat");
    const MarketEntry keeper = market->GetEntries().at(L"maintenance/keeper");
    for (const auto& c : cases)
    {
        // The clearing comes before the entries are overwritten. The copies know of no stock, so
        // objects left in the market would no longer match the ids and the count of their entry.
        market->ClearMarket();
        LEVELSETTINGS()->globalMarketAnimalsEnabled = true;
        LEVELSETTINGS()->globalMarketStaffEnabled = true;
        STATISTIC()->m_parkLevel = 1;
        MarketEntry& goatEntry = market->Entry(L"animal/goat");
        MarketEntry& keeperEntry = market->Entry(L"maintenance/keeper");
        goatEntry = goat;
        keeperEntry = keeper;
        // Only the type of the case takes part.
        MarketEntry& tried = std::wstring(c.key) == L"animal/goat" ? goatEntry : keeperEntry;
        MarketEntry& other = &tried == &goatEntry ? keeperEntry : goatEntry;
        // With no minimum and no inflow the other type stays away, so the size of the whole stock
        // is the count of the tried type.
        other.minVolume = 0;
        c.setup(tried);
        c.world();
        *marketObject->BoolAt(MARKETCHANGED) = false;
        std::vector<int> counts;
        for (std::size_t update = 0; update < c.stockAfterEachUpdate.size(); ++update)
        {
            Update();
            counts.push_back(static_cast<int>(Stock().size()));
        }
        EXPECT_EQ(counts, c.stockAfterEachUpdate) << c.name;
        // The flag was lowered after the clearing, which can raise it as well, so it tells of the
        // updates alone: it is up exactly where something arrived.
        EXPECT_EQ(Changed(), counts.back() > 0) << c.name;
        for (const std::uint32_t id : Stock())
        {
            // Stock waits deactivated until it is bought; an active one would already take part in
            // the park.
            EXPECT_FALSE(AppGameObject::IsActiveById(id)) << c.name;
        }
    }
    // The restocked goats are priced for the stock they joined: two of ten, 4555 to hundreds.
    market->ClearMarket();
    market->Entry(L"animal/goat") = goat;
    market->Entry(L"maintenance/keeper").minVolume = 0;
    Update();
    Update();
    // The goat's minimum of 2 is reached with one goat an update, so two updates are needed. Their
    // price is 5000 - 4000 / 9 = 4555 before rounding.
    ASSERT_EQ(Stock().size(), 2u);
    EXPECT_EQ(StockPrice(Stock()[0]), 4500);
    EXPECT_EQ(StockPrice(Stock()[1]), 4500);
}

// Shows the three answers of the random removal with one keeper: spared while marked, spared while
// the staff market is closed, and destroyed once neither holds.
TEST_F(MarketplaceControllerTest, TheRandomRemovalSparesMarkedObjectsAndClosedMarkets)
{
    // A chance of 1 makes the removal certain, so every keeper that stays does so by a rule and
    // not by luck.
    WriteData("controller/market.ini", "interval = 100\nchanceremovemarket = 1\n");
    WriteArticle("maintenance", "keeper", kKeeper);
    StartMarket();
    ASSERT_TRUE(market->AddToMarket(L"keeper", L"maintenance", 1, false));
    const std::uint32_t keeper = Stock().front();
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(keeper);
    *object->WStringAt(OBJECTMARKER) = L"questkeeper";
    for (int update = 0; update < 5; ++update)
    {
        Update();
    }
    EXPECT_EQ(Stock(), std::vector<std::uint32_t>{keeper});

    // The text is emptied while the parameter stays on the object: an empty marker counts as none.
    object->WStringAt(OBJECTMARKER)->clear();
    LEVELSETTINGS()->globalMarketStaffEnabled = false;
    Update();
    EXPECT_EQ(Stock(), std::vector<std::uint32_t>{keeper}) << "a closed market keeps its stock";

    LEVELSETTINGS()->globalMarketStaffEnabled = true;
    *marketObject->BoolAt(MARKETCHANGED) = false;
    Update();
    // Nothing takes the keeper's place, as its type has neither a minimum nor an inflow. The
    // object itself is destroyed and not merely dropped from the list.
    EXPECT_TRUE(Stock().empty());
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(keeper));
    EXPECT_TRUE(Changed());
}

// The market draws from the shared generator for arrivals, removals and prices. Two runs from one
// seed must agree in each step, which would break if the types were visited in a changing order.
TEST_F(MarketplaceControllerTest, TheSameSeedGivesTheSameMarket)
{
    WriteData("controller/market.ini", "interval = 100\nchanceremovemarket = 0.25\n");
    for (const char* name : {"goat", "yak", "emu", "ibex"})
    {
        // An inflow of 120 a month is 120 / 300 = 0.4 a look, so chance has a say next to the
        // minimum of 1.
        WriteArticle("animal", name,
                     "animal = 1\nmaxmarketvolume = 6\nminmarketvolume = 1\nbasemarketinflow = 120\n"
                     "marketpricevariation = 0.3\nminprice = 500\nmaxprice = 2500\n");
    }
    WriteArticle("maintenance", "keeper",
                 "staff = 1\nbasesalary = 400\nmaxmarketvolume = 3\nbasemarketinflow = 90\n"
                 "marketpricevariation = 0.2\n");
    StartMarket();
    auto run = [this]
    {
        market->ClearMarket();
        // The seed is set after the clearing, so the draws counted from it are those of the forty
        // updates and do not depend on what the run before left behind.
        MTRAND()->Seed(2026);
        std::vector<std::pair<std::wstring, std::int32_t>> seen;
        for (int update = 0; update < 40; ++update)
        {
            Update();
            for (const std::uint32_t id : Stock())
            {
                const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
                // Names and amounts are recorded, not ids, because the second run makes new
                // objects. Staff are compared by salary, animals by sale price.
                seen.emplace_back(object->GetName(),
                                  object->HasLong(SALARY) ? *object->LongAt(SALARY) : StockPrice(id));
            }
        }
        return seen;
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first, second);
    std::set<std::wstring> names;
    for (const auto& [name, value] : first)
    {
        names.insert(name);
    }
    // Two empty runs would be equal too; this makes sure that the comparison covered all four
    // animals and the keeper.
    EXPECT_EQ(names.size(), 5u) << "every type came to the market";
}

TEST_F(MarketplaceControllerTest, AStaffMembersSalaryVariesAndIsRoundedDown)
{
    StartMarket();
    const struct
    {
        std::int32_t base;
        std::int32_t salary;
    } cases[] = {{137, 130}, {73, 70}, {48, 48}, {100, 100}, {99, 95}, {50, 50}, {-20, -20}};
    // A fresh entry has no variation, so the first cases show the rounding alone: 137 goes down to
    // the tens, 73 and 99 to the next lower multiple of 5, while 48 and -20 stay as they are.
    MarketEntry entry;
    std::uint32_t id = 200;
    for (const auto& c : cases)
    {
        GameObjectPtr staff = MakeObject(id++);
        staff->AddBool("staff", true);
        staff->AddLong("basesalary", c.base);
        ASSERT_TRUE(MarketplaceController::SetupMarketStaff(staff, entry));
        // These objects were made without a salary, so the setup has to add the parameter itself.
        // In the loop below it exists with 0 and has to be overwritten.
        EXPECT_EQ(*staff->LongAt(SALARY), c.salary) << c.base;
    }
    entry.priceVariation = 0.1f;
    for (int draw = 0; draw < 20; ++draw)
    {
        GameObjectPtr staff = MakeObject(id++);
        staff->AddBool("staff", true);
        staff->AddLong("basesalary", 1000);
        staff->AddLong("salary", 0);
        MarketplaceController::SetupMarketStaff(staff, entry);
        const std::int32_t salary = *staff->LongAt(SALARY);
        // A variation of 0.1 on 1000 moves the salary by at most 100 either way, and amounts of
        // this size are rounded down to tens.
        EXPECT_GE(salary, 900);
        EXPECT_LE(salary, 1100);
        EXPECT_EQ(salary % 10, 0);
    }
    EXPECT_FALSE(MarketplaceController::SetupMarketStaff(GameObjectPtr(), entry));
}

// Checks the preparation of a new animal in three parts: the drawn age, the start values of its
// needs and the choice of its texture.
TEST_F(MarketplaceControllerTest, ANewAnimalGetsAnAgeWithinItsLifeAndFreshNeeds)
{
    StartMarket();
    // Puberty and death are given in years, the range in months. Puberty at 2 and death at 10 give
    // 24 months up to, but not including, 0.9 x 120 = 108, so at most 107. A young one stays below
    // 0.9 x 24 = 21.6, cut to 21, so at most 20. With 5 and 5 the upper end of 54 lies below the
    // puberty of 60, which then wins.
    const struct
    {
        const char* name;
        bool breeds;
        std::int32_t puberty;
        std::int32_t death;
        std::int64_t lo;
        std::int64_t hi;
    } cases[] = {
        {"a grown-up between puberty and nine tenths of its life", true, 2, 10, 24, 107},
        {"a young one below nine tenths of its puberty", false, 2, 10, 0, 20},
        {"no puberty: a newborn", false, -1, 10, 0, 0},
        {"a life no longer than the puberty: the puberty", true, 5, 5, 60, 60},
        {"a life too long for 32-bit months", true, 1, 1 << 30, 12, INT32_MAX - 1},
    };
    std::uint32_t id = 300;
    for (const auto& c : cases)
    {
        // The two start at the opposite ends of the range, so the first draw already moves them,
        // and a draw outside the range still shows in the checks after the loop.
        std::int64_t lowest = c.hi;
        std::int64_t highest = c.lo;
        for (int draw = 0; draw < 30; ++draw)
        {
            GameObjectPtr animal = MakeObject(id++);
            animal->AddBool("animal", true);
            animal->AddLong("agedead", c.death);
            // A puberty of -1 means that the parameter is left out altogether, which is how the
            // case of the newborn is made.
            if (c.puberty >= 0)
            {
                animal->AddLong("agepubescence", c.puberty);
            }
            if (c.breeds)
            {
                // Having this need is what makes the animal a grown-up for the age draw. Its odd
                // level of 0.42 shows further down that the setup leaves this one need as it was.
                animal->AddFloat(MarketNeedName(kNeedCopulate).c_str(), 0.42f);
            }
            ASSERT_TRUE(MarketplaceController::SetupMarketAnimal(animal));
            // The life count is in ticks: a month has 30 days of 1,000 ticks. The age is drawn in
            // whole months, so the division leaves no remainder.
            const std::int64_t months = *animal->Int64At(LIFECOUNT) / (30 * 1000);
            EXPECT_EQ(*animal->Int64At(LIFECOUNT) % (30 * 1000), 0) << c.name;
            lowest = std::min(lowest, months);
            highest = std::max(highest, months);
            if (c.breeds)
            {
                EXPECT_EQ(*animal->FloatAt(KEYREGISTRY()->GetKeyId(MarketNeedName(kNeedCopulate))), 0.42f) << c.name;
            }
        }
        EXPECT_GE(lowest, c.lo) << c.name;
        EXPECT_LE(highest, c.hi) << c.name;
        // Equal ends must give a single age, and a real range must give at least two different
        // ones in thirty draws.
        EXPECT_EQ(lowest < highest, c.lo < c.hi) << c.name << ": the ages spread over the range";
    }

    // A suckling keeps only water and milk random; a weaned animal wants no milk.
    for (const bool suckling : {true, false})
    {
        GameObjectPtr animal = MakeObject(id++);
        animal->AddBool("animal", true);
        // Without a puberty the animal is a newborn of age 0. A lactation of 6 therefore makes it
        // a suckling, while 0 makes it weaned from the start.
        animal->AddLong("durationlactation", suckling ? 6 : 0);
        for (const NeedCode code : {kNeedWater, kNeedFlesh, kNeedMilk})
        {
            // The needs start at 0.0, below the lowest value the setup gives, so a need it skipped
            // would fail the checks for 0.3.
            animal->AddFloat(MarketNeedName(code).c_str(), 0.0f);
        }
        MarketplaceController::SetupMarketAnimal(animal);
        auto need = [&](NeedCode code) { return *animal->FloatAt(KEYREGISTRY()->GetKeyId(MarketNeedName(code))); };
        EXPECT_GE(need(kNeedWater), 0.3f);
        EXPECT_LT(need(kNeedWater), 1.0f);
        // A level of 1.0 is a need fully met. Random levels stay below 1.0, so equality tells the
        // fixed value from a drawn one.
        EXPECT_EQ(need(kNeedFlesh) == 1.0f, suckling) << suckling;
        EXPECT_GE(need(kNeedFlesh), 0.3f);
        EXPECT_EQ(need(kNeedMilk) == 1.0f, !suckling) << suckling;
        EXPECT_GE(need(kNeedMilk), 0.3f);
    }

    // Textures: with a default one of its list, without one also none (-1).
    const struct
    {
        std::vector<std::string> list;
        bool withDefault;
        std::int32_t lo;
        std::int32_t hi;
    } textures[] = {{{"a", "b", "c"}, true, 0, 2}, {{"a", "b", "c"}, false, -1, 2}, {{"a"}, true, 7, 7}};
    for (const auto& t : textures)
    {
        std::set<std::int32_t> seen;
        for (int draw = 0; draw < 40; ++draw)
        {
            GameObjectPtr animal = MakeObject(id++);
            animal->AddStringList("texturelist", t.list);
            animal->AddLong("textureindex", 7);
            if (t.withDefault)
            {
                animal->AddString("defaulttexture", t.list.front());
            }
            MarketplaceController::SetupMarketAnimal(animal);
            seen.insert(*animal->LongAt(TEXTUREINDEX));
        }
        // The set is sorted, so its ends are the lowest and highest index drawn. Forty draws over
        // at most four values make it very unlikely that an end is missed.
        EXPECT_EQ(*seen.begin(), t.lo);
        EXPECT_EQ(*seen.rbegin(), t.hi);
    }
    EXPECT_FALSE(MarketplaceController::SetupMarketAnimal(GameObjectPtr()));
}

TEST_F(MarketplaceControllerTest, StockIsAddedUpToTheVolumeAndRemovedByTypeOrAltogether)
{
    WriteArticle("animal", "goat", kGoat);
    WriteArticle("maintenance", "keeper", kKeeper);
    StartMarket();
    // The volume is lowered after the table was read, so two goats fill the type and the next call
    // meets the limit.
    market->Entry(L"animal/goat").maxVolume = 2;
    ASSERT_TRUE(market->AddToMarket(L"goat", L"animal", 2, false));
    *marketObject->BoolAt(MARKETCHANGED) = false;
    const std::size_t objects = GAMEOBJECTMANAGER()->GetObjects().size();
    EXPECT_FALSE(market->AddToMarket(L"goat", L"animal", 3, false)) << "the type is at its volume";
    // The refusal comes before anything is made: no object may be left behind outside the stock,
    // and the changed flag stays down.
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjects().size(), objects);
    EXPECT_FALSE(Changed());
    // Lifting the volume limit does not help a request for nothing; it is refused and not reported
    // as a success.
    EXPECT_FALSE(market->AddToMarket(L"goat", L"animal", 0, true));
    EXPECT_TRUE(market->AddToMarket(L"goat", L"animal", 3, true));
    EXPECT_EQ(StockOf(L"goat"), 5);
    // The entry's count has to follow the stock list at once, since the prices are worked out from
    // it.
    EXPECT_EQ(market->GetEntries().at(L"animal/goat").count, 5u);
    EXPECT_TRUE(Changed());
    for (const std::uint32_t id : Stock())
    {
        EXPECT_FALSE(AppGameObject::IsActiveById(id));
    }
    EXPECT_FALSE(market->AddToMarket(L"unicorn", L"animal", 1, true)) << "no such type";
    EXPECT_TRUE(market->AddToMarket(L"keeper", L"maintenance", 1, false));
    // Staff added by hand go through the same preparation as restocked ones: the base of 137 is
    // rounded down to 130.
    EXPECT_EQ(*GAMEOBJECTMANAGER()->ObjectOrNull(Stock().back())->LongAt(SALARY), 130);

    // An existing park animal joins the stock deactivated and priced.
    const GameObjectPtr parkGoat = Create(L"goat", L"animal");
    ASSERT_TRUE(AppGameObject::IsActive(parkGoat));
    // A single object is taken in beyond the volume of 2, where AddToMarket would need its last
    // argument to be true.
    EXPECT_TRUE(market->AddObjectToMarket(parkGoat));
    EXPECT_FALSE(AppGameObject::IsActive(parkGoat));
    EXPECT_TRUE(market->IsInMarket(parkGoat->GetId()));
    EXPECT_EQ(market->GetEntries().at(L"animal/goat").count, 6u);
    EXPECT_EQ(StockPrice(parkGoat->GetId()), 1000) << "six of a volume of two";
    EXPECT_FALSE(market->AddObjectToMarket(GameObjectPtr()));

    // An id whose object is gone is no goat: removals leave it in the stock.
    Stock().push_back(9999);
    EXPECT_TRUE(market->RemoveFromMarket(L"goat", L"animal"));
    EXPECT_EQ(StockOf(L"goat"), 0);
    EXPECT_EQ(market->GetEntries().at(L"animal/goat").count, 0u);
    // Removal destroys the objects, even the one that came from the park. The pointer held here
    // still gives the id, but the manager no longer finds it.
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(parkGoat->GetId()));
    // With no goat left there is nothing to remove, and the call says so.
    EXPECT_FALSE(market->RemoveFromMarket(L"goat", L"animal"));
    EXPECT_EQ(Stock().size(), 2u);
    EXPECT_EQ(Stock().back(), 9999u);

    const std::size_t beforeClear = GAMEOBJECTMANAGER()->GetObjects().size();
    *marketObject->BoolAt(MARKETCHANGED) = false;
    market->ClearMarket();
    EXPECT_EQ(Stock(), std::vector<std::uint32_t>{9999});
    // The goats went with the removal above, so one live object was left in the stock. The id
    // without an object is neither counted nor dropped.
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjects().size(), beforeClear - 1) << "only the keeper was destroyed";
    EXPECT_EQ(market->GetEntries().at(L"maintenance/keeper").count, 0u);
    EXPECT_TRUE(Changed());
}

// The key built from a caller's spelling has to be the one built from the objects; otherwise the
// count, the volume limit and the prices would refer to different entries.
TEST_F(MarketplaceControllerTest, AQuestsTypeNamesReachTheStockOfTheirObjects)
{
    // Quests name folders with slashes and any case; the objects keep backslashes.
    WriteArticle("animal/birds", "owl", "animal = 1\nmaxmarketvolume = 3\nminprice = 100\nmaxprice = 900\n");
    StartMarket();
    ASSERT_TRUE(market->AddToMarket(L"Owl", L"Animal/Birds", 2, false));
    const MarketEntry& owls = market->GetEntries().at(L"animal\\birds/owl");
    EXPECT_EQ(owls.count, 2u);
    EXPECT_EQ(owls.ids, Stock());
    EXPECT_EQ(market->GetEntries().size(), 1u) << "no second entry for the quest's spelling";
    // Two of a volume of three are half way down from 900 to 100: 900 - 400 = 500.
    EXPECT_EQ(StockPrice(Stock().front()), 500) << "priced as one of two";

    // The spelling with a backslash leads to the same entry, so this owl is the third and fills
    // the volume.
    ASSERT_TRUE(market->AddToMarket(L"owl", L"animal\\birds", 1, false));
    EXPECT_FALSE(market->AddToMarket(L"owl", L"animal/birds", 1, false)) << "the volume of three is full";
    EXPECT_TRUE(market->RemoveFromMarket(L"OWL", L"animal/birds"));
    EXPECT_TRUE(Stock().empty());
    // The reference taken before the removal still reads the entry: a type without stock stays in
    // the table with a count of 0.
    EXPECT_EQ(owls.count, 0u);
    EXPECT_TRUE(owls.ids.empty());
}

// The order of arrival is also the order in which random numbers are drawn, so it must follow the
// keys and not the order in which the files are found.
TEST_F(MarketplaceControllerTest, TypesRestockedInOneUpdateArriveInKeyOrder)
{
    // Written out of order; every one is below its minimum, so each gets one object now.
    for (const char* name : {"zebra", "ant", "moose", "bee"})
    {
        WriteArticle("animal", name, "animal = 1\nmaxmarketvolume = 1\nminmarketvolume = 1\n");
    }
    WriteArticle("animal/birds", "auk", "animal = 1\nmaxmarketvolume = 1\nminmarketvolume = 1\n");
    WriteArticle("maintenance", "keeper", "staff = 1\nmaxmarketvolume = 1\nminmarketvolume = 1\n");
    StartMarket();
    Update();
    std::vector<std::wstring> arrived;
    for (const std::uint32_t id : Stock())
    {
        arrived.push_back(MarketplaceController::KeyOf(GAMEOBJECTMANAGER()->ObjectOrNull(id)));
    }
    // The slash sorts before the backslash, so the types directly in the animal folder come before
    // those of its subfolders: animal/zebra stands ahead of animal\birds/auk.
    const std::vector<std::wstring> expected = {L"animal/ant",   L"animal/bee",        L"animal/moose",
                                                L"animal/zebra", L"animal\\birds/auk", L"maintenance/keeper"};
    EXPECT_EQ(arrived, expected);
}

// Tries each refusal first, with the deposit still at 0 afterwards, and then the purchase, which
// books the money, takes the goat out of the stock and activates it.
TEST_F(MarketplaceControllerTest, ThePurchaseBooksThePriceAndActivatesTheObject)
{
    WriteArticle("animal", "goat", kGoat);
    StartMarket();
    ECOSIM()->ApplySettings({{"animal", "animalsale"}, {-100000, -100000}, {0, 0}, 0.0f});
    ASSERT_TRUE(market->AddToMarket(L"goat", L"animal", 2, false));
    const std::uint32_t goat = Stock().front();
    const std::uint32_t marketId = marketObject->GetId();

    EXPECT_FALSE(market->BuyFromMarket(0, goat));
    EXPECT_FALSE(market->BuyFromMarket(marketId, 0));
    EXPECT_FALSE(market->BuyFromMarket(marketId, 9999)) << "no such object";
    // The market object does exist, so this differs from the call above: being a known object is
    // not enough, the id has to be in the stock.
    EXPECT_FALSE(market->BuyFromMarket(marketId, marketId)) << "not in the stock";
    // A blocked account refuses the booking, and the goat must then stay in the stock. The later
    // purchase of the same goat depends on that.
    ASSERT_TRUE(ECOSIM()->SetAccountBlocked("animal", true));
    EXPECT_FALSE(market->BuyFromMarket(marketId, goat));
    ASSERT_TRUE(ECOSIM()->SetAccountBlocked("animal", false));
    EXPECT_EQ(ECOSIM()->GetDeposit(), 0);

    EXPECT_TRUE(market->BuyFromMarket(marketId, goat));
    // What is booked is the article's price of 700, on the account named by its accounttype. The
    // two goats were priced at 4500 as stock, which is not the amount charged here.
    EXPECT_EQ(ECOSIM()->GetDeposit(), -700);
    EXPECT_EQ(ECOSIM()->GetOutgo("animal"), 700);
    EXPECT_FALSE(market->IsInMarket(goat));
    EXPECT_TRUE(AppGameObject::IsActiveById(goat));
    // The purchase does not touch the count, so until the next update it is one higher than the
    // number of goats in the stock.
    EXPECT_EQ(market->GetEntries().at(L"animal/goat").count, 2u) << "recounted by the next update";
    EXPECT_FALSE(market->BuyFromMarket(marketId, goat)) << "bought already";
}

TEST_F(MarketplaceControllerTest, AParkAnimalIsSoldForItsOfferAndNewStockOfItsTypeArrives)
{
    WriteArticle("animal", "goat", kGoat);
    StartMarket();
    ECOSIM()->ApplySettings({{"animal", "animalsale"}, {-100000, -100000}, {0, 0}, 0.0f});
    const GameObjectPtr goat = Create(L"goat", L"animal");
    // An offer of -1 stands for no offer, and the sale is refused for it.
    goat->AddLong("saleoffer", -1);
    SellList().push_back(goat->GetId());

    const struct
    {
        const char* name;
        std::int32_t offer;
        bool disposal;
    } refused[] = {{"no offer", -1, true}, {"disposal off", 1200, false}};
    for (const auto& c : refused)
    {
        *goat->LongAt(SALEOFFER) = c.offer;
        LEVELSETTINGS()->disposalEnabled = c.disposal;
        EXPECT_FALSE(market->SellAnimal(goat)) << c.name;
        // A refused sale has no effects at all: the goat lives, no money moves and no new stock
        // arrives.
        EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(goat->GetId())) << c.name;
        EXPECT_EQ(ECOSIM()->GetDeposit(), 0) << c.name;
        EXPECT_TRUE(Stock().empty()) << c.name;
    }
    LEVELSETTINGS()->disposalEnabled = true;
    *goat->LongAt(SALEOFFER) = 1200;
    // The id is kept because the sale destroys the object and the manager has to be asked for it
    // afterwards.
    const std::uint32_t id = goat->GetId();
    EXPECT_TRUE(market->SellAnimal(goat));
    // Sales are booked as income on an account of their own, animalsale, and not on the one that
    // purchases are charged to.
    EXPECT_EQ(ECOSIM()->GetIncome("animalsale"), 1200);
    EXPECT_EQ(ECOSIM()->GetDeposit(), 1200);
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(id));
    EXPECT_TRUE(SellList().empty());
    ASSERT_EQ(Stock().size(), 1u);
    EXPECT_NE(Stock().front(), id) << "a new goat, not the sold one";
    EXPECT_TRUE(Changed());

    // Without the animal market the sale still pays, and nothing arrives; the market reports a
    // change only when the sell list lost the animal.
    LEVELSETTINGS()->globalMarketAnimalsEnabled = false;
    const GameObjectPtr second = Create(L"goat", L"animal");
    second->AddLong("saleoffer", 800);
    *marketObject->BoolAt(MARKETCHANGED) = false;
    EXPECT_TRUE(market->SellAnimal(second));
    // The first sale brought 1200 and this one 800, which makes 2000.
    EXPECT_EQ(ECOSIM()->GetDeposit(), 2000);
    EXPECT_EQ(Stock().size(), 1u);
    EXPECT_FALSE(Changed()) << "neither stock nor sell list changed";
    const GameObjectPtr listed = Create(L"goat", L"animal");
    listed->AddLong("saleoffer", 500);
    SellList().push_back(listed->GetId());
    EXPECT_TRUE(market->SellAnimal(listed));
    EXPECT_TRUE(SellList().empty());
    EXPECT_TRUE(Changed()) << "the sell list lost the animal";
}

// Follows one offer through its life: made for a listed animal, kept, renewed when stock of the
// type arrives, held back without an outflow, and withdrawn.
TEST_F(MarketplaceControllerTest, OffersAreMadeForTheSellListAndWithdrawn)
{
    WriteArticle("animal", "goat",
                 "animal = 1\nmaxmarketvolume = 10\nminprice = 1000\nmaxprice = 5000\n"
                 "marketpricevariation = 0.2\n");
    StartMarket();
    LEVELSETTINGS()->animalSellFactor = 0.5f;
    // The outflow is the chance that an offer is made, so 1.0 makes it certain and the amounts can
    // be compared exactly.
    market->Entry(L"animal/goat").outflow = 1.0f;
    const GameObjectPtr fresh = Create(L"goat", L"animal");
    const GameObjectPtr kept = Create(L"goat", L"animal");
    kept->AddLong("saleoffer", 300);
    // One animal has no offer yet, one has an offer of 300, and the last id has no object, which
    // the offers have to pass over.
    SellList() = {fresh->GetId(), kept->GetId(), 9999};

    // One as if added to an empty stock: 5000 x (1 - 0.2) x 0.5, what the park is told it is worth
    // without the spread.
    market->UpdateSaleOffers(marketObject, {});
    EXPECT_EQ(*fresh->LongAt(SALEOFFER), 2000);
    EXPECT_EQ(*kept->LongAt(SALEOFFER), 300) << "an offer stands until new stock of the type arrives";
    // The value shown to the park leaves out the variation: 5000 x 0.5 = 2500, against an offer of
    // 2000.
    EXPECT_EQ(MarketplaceController::ComputeSaleValue(fresh), 2500);
    // The set names the types that got new stock. Naming the goat gives up the old offer of 300
    // for a new one.
    market->UpdateSaleOffers(marketObject, {L"animal/goat"});
    EXPECT_EQ(*kept->LongAt(SALEOFFER), 2000);

    // The update renews the offers of the types it restocked, priced as one more on the new stock:
    // 4555 x 0.8 x 0.5.
    *kept->LongAt(SALEOFFER) = 300;
    market->Entry(L"animal/goat").minVolume = 1;
    Update();
    // The minimum of 1 makes the update bring one goat, so a listed animal is now priced as the
    // second of ten.
    ASSERT_EQ(StockOf(L"goat"), 1);
    // The product is 1822 and is rounded down to hundreds, giving 1800. The same price holds for
    // both listed goats.
    EXPECT_EQ(*kept->LongAt(SALEOFFER), 1800);
    EXPECT_EQ(*fresh->LongAt(SALEOFFER), 1800);

    market->Entry(L"animal/goat").outflow = 0.0f;
    *kept->LongAt(SALEOFFER) = -1;
    market->UpdateSaleOffers(marketObject, {L"animal/goat"});
    EXPECT_EQ(*kept->LongAt(SALEOFFER), -1) << "no outflow, no offer";

    kept->AddString("saleoffercustomer", "zoo");
    *kept->LongAt(SALEOFFER) = 2000;
    EXPECT_FALSE(market->WithdrawSaleOffer(0));
    *marketObject->BoolAt(MARKETCHANGED) = false;
    EXPECT_TRUE(market->WithdrawSaleOffer(12345)) << "not listed: nothing to do";
    EXPECT_EQ(SellList().size(), 3u);
    EXPECT_FALSE(Changed()) << "nothing was withdrawn";
    // Unlike an unlisted id, which needs no work and counts as done, a listed id without its
    // object is a failure. The id stays in the list, as the last comparison shows.
    EXPECT_FALSE(market->WithdrawSaleOffer(9999)) << "listed, but gone";
    *marketObject->BoolAt(MARKETCHANGED) = false;
    EXPECT_TRUE(market->WithdrawSaleOffer(kept->GetId()));
    EXPECT_EQ(*kept->LongAt(SALEOFFER), -1);
    // The customer's name goes with the offer, so a later offer does not carry the one from
    // before.
    EXPECT_TRUE(kept->StringAt(SALEOFFERCUSTOMER)->empty());
    EXPECT_EQ(SellList(), (std::vector<std::uint32_t>{fresh->GetId(), 9999}));
    EXPECT_TRUE(Changed());
}

TEST_F(MarketplaceControllerTest, TheListsAreFilteredByKind)
{
    WriteArticle("animal", "goat", kGoat);
    WriteArticle("maintenance", "keeper", kKeeper);
    StartMarket();
    ASSERT_TRUE(market->AddToMarket(L"goat", L"animal", 1, false));
    ASSERT_TRUE(market->AddToMarket(L"keeper", L"maintenance", 1, false));
    // An id without an object shows how the filters treat it: it is part of the unfiltered list,
    // but has no kind and so drops out of a filtered one.
    Stock().push_back(9999);
    const std::vector<std::uint32_t> stock = Stock();

    std::vector<std::uint32_t> out = {1, 2, 3};
    EXPECT_TRUE(market->GetMarketItems(out, 0));
    EXPECT_EQ(out, stock) << "the whole stock replaces the list";
    out.clear();
    EXPECT_TRUE(market->GetMarketItems(out, STAFF));
    EXPECT_EQ(out, std::vector<std::uint32_t>{stock[1]});
    out.clear();
    // The sell list is empty here, and the result is false with a filter and without one.
    EXPECT_FALSE(market->GetSellListItems(out, ANIMAL));
    EXPECT_FALSE(market->GetSellListItems(out, 0));
    EXPECT_TRUE(market->IsInMarket(stock[0]));
    EXPECT_FALSE(market->IsInMarket(marketObject->GetId()));
}

// Runs the operations first without any market object and then with one that lacks the lists. They
// must return quietly and leave the objects of the game alone.
TEST_F(MarketplaceControllerTest, AMarketWithoutItsListsDoesNothing)
{
    WriteArticle("animal", "goat", kGoat);
    WriteData("special/stall.ini", "price = 1\n");
    StartMarket(false);
    std::vector<std::uint32_t> out;
    EXPECT_FALSE(market->AddToMarket(L"goat", L"animal", 1, true)) << "no market object";
    const GameObjectPtr stall = Create(L"stall", L"special", false);
    // The stall is registered as the market's object although its file gives it no stock or sell
    // list, so each call below meets the missing lists and not a missing object.
    market->AddGameObject(stall->GetId());
    const std::size_t objects = GAMEOBJECTMANAGER()->GetObjects().size();
    market->UpdateObject(stall);
    EXPECT_FALSE(market->AddToMarket(L"goat", L"animal", 1, true));
    const GameObjectPtr goat = Create(L"goat", L"animal");
    EXPECT_FALSE(market->AddObjectToMarket(goat));
    EXPECT_FALSE(market->RemoveFromMarket(L"goat", L"animal"));
    market->ClearMarket();
    EXPECT_FALSE(market->BuyFromMarket(stall->GetId(), goat->GetId()));
    EXPECT_FALSE(market->WithdrawSaleOffer(goat->GetId()));
    EXPECT_FALSE(market->GetMarketItems(out, 0));
    EXPECT_FALSE(market->GetSellListItems(out, 0));
    EXPECT_FALSE(market->IsInMarket(goat->GetId()));
    // The count was taken after the stall was made, so the one object more is the goat created
    // above. The refused calls neither made nor destroyed any.
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjects().size(), objects + 1);
}
} // namespace
