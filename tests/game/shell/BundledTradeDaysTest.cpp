// The bundled park trading and earning, headless with the game's systems started as in a run: the
// gift shop sells three straw hats to the keeper (three purchase events, one "buy" sound) and a
// goat (one of the keeper's actors, no item event); the market stocks horses whose prices fall as
// their stock grows and one is bought; then three game days pass through the AI ticks, visitors
// come in through the gate paying the fee they accept, the park's lion is sold for the market's
// offer on the second, and the offline platform's file holds the best "visitors" and
// "bank_balance" the days' checks saw, both higher at the end than after the first day. Nothing
// is written to the error log.
#include "BundledLevel.h"
#include "BundledVisitorParkStart.h"
#include "FakeAudioDevice.h"
#include "LogLines.h"
#include "MinimalApplication.h"
#include "ScopedEnv.h"
#include "TempFolder.h"

#include "base/Application/EventData.h"
#include "base/Application/ObjectFolders.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/quest/ItemPurchasedEvent.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AppAI.h"
#include "game/ai/MarketplaceController.h"
#include "game/ai/VisitorHomeController.h"
#include "game/economy/Achievement.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Kontor.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "game/services/LevelSettings.h"
#include "platform/steam/SteamApi.h"
#include "platform/steam/SteamUserStatsFile.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace bundledtradedays
{
// A short game day: the days pass in a few hundred AI ticks.
constexpr std::int64_t kTicksPerDay = 60;

std::uint32_t TradeClock()
{
    return 5000;
}

// The types of the purchase events the quests heard, as "folder\name".
std::vector<std::wstring> g_purchases;

class PurchaseListener : public Objective
{
public:
    PurchaseListener() : Objective(kItemPurchasedTypeCode) {}
    bool OnEvent(Objective* event) override
    {
        if (auto* purchase = dynamic_cast<ItemPurchasedEvent*>(event))
        {
            g_purchases.push_back(purchase->GetFolderName() + L"\\" + purchase->GetObjectName());
        }
        return false;
    }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}
};

class BundledTradeDays : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(BuildFreePlayLevelText(testsupport::BundledDataPath(), FreePlayLayout{}, levelText, error))
            << error;
        log.emplace(folder.ProgramPath() + L"\\log\\");
        ASSERT_TRUE(StartBundledVisitorPark(index, application, hub, &TradeClock, levelText));
        MTRAND()->Seed(144);
        // The level's start as a player chose it: both markets on.
        LEVELSETTINGS()->globalMarketAnimalsEnabled = true;
        LEVELSETTINGS()->globalMarketStaffEnabled = true;
        ECOSIM()->SetDeposit(100000);
        STATISTIC()->Reset();

        ASSERT_TRUE(SteamAPI_Init());
        DeleteSingleton<Achievement>();
        achievements = ACHIEVEMENT();
        ASSERT_TRUE(achievements->Init());
        // The first timed update asks for the user's stats, the second receives them.
        achievements->Update(EventData{});
        achievements->Update(EventData{});
        ASSERT_TRUE(achievements->AreStatsValid());

        g_purchases.clear();
        auto* quest = new Quest(L"shopping", 12);
        quest->AddObjective(new PurchaseListener());
        folder.Write("shopping.xml", "<quest></quest>");
        XMLDocument empty;
        ASSERT_TRUE(empty.Open(folder.ProgramPath() + L"\\shopping.xml", XMLDocument::kRead));
        empty.Enter("quest", true);
        ASSERT_EQ(QUESTSYSTEM()->AddQuest(L"test", QuestHandle(quest), false, &empty), 12);
    }
    void TearDown() override
    {
        DeleteSingleton<Achievement>();
        SteamAPI_Shutdown();
        log.reset();
        GAMEOBJECTMANAGER()->Clear();
        SetBaseApplication(nullptr);
        application.reset();
        EconomyHooks::Reset();
        testsupport::StopBundledPark();
    }

    static GameObjectPtr Place(const wchar_t* name, const wchar_t* folderName, float dx, float dy, bool activate)
    {
        const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, folderName, NiPoint3(middle + dx, middle + dy, 0.0f), 0.0f, activate,
                                    0, 0, 0);
        return object;
    }

    static GameObjectPtr LevelObject(KeyId flag, const wchar_t* name)
    {
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(flag))
        {
            if (object && object->GetName() == name)
            {
                return object;
            }
        }
        return GameObjectPtr();
    }

    static std::vector<GameObjectPtr> StockNamed(const GameObjectPtr& market, const std::wstring& name)
    {
        std::vector<GameObjectPtr> found;
        for (const std::uint32_t id : *market->ULongListAt(INVENTORYLIST))
        {
            GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
            if (object && object->GetName() == name)
            {
                found.push_back(std::move(object));
            }
        }
        return found;
    }

    // The platform's leaderboards as its file holds them.
    std::map<std::string, std::int32_t> StoredLeaderboards() const
    {
        steam::UserStatsData data;
        if (std::filesystem::exists(statsFile))
        {
            EXPECT_TRUE(steam::ParseUserStats(testsupport::ReadFile(statsFile), data));
        }
        return data.leaderboards;
    }

    testsupport::TempFolder folder;
    std::filesystem::path statsFile = folder.Path() / "userstats.txt";
    testsupport::ScopedEnv statsEnv{"MENAGERIE_USERSTATS_FILE", statsFile.string()};
    std::optional<LogLines> log;
    std::optional<MinimalApplication> application;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    std::string levelText;
    AppAI* hub = nullptr;
    Achievement* achievements = nullptr;
};

TEST_F(BundledTradeDays, TheShopAndTheMarketTradeAndTheDaysRaiseThePlatformsLeaderboards)
{
    EcoSimImpl* economy = ECOSIM();

    // The gift shop: three straw hats into the keeper's inventory, a goat to the keeper's actors.
    testsupport::FakeAudio audio;
    audio.AddFile(GetFolder("sound"), L"buy");
    const GameObjectPtr keeper = Place(L"zookeeper", L"user", 0.0f, 0.0f, false);
    const GameObjectPtr shop = Place(L"giftshop", L"building", -1500.0f, -1500.0f, true);
    ASSERT_TRUE(keeper && shop);
    Kontor* kontor = KONTORCATALOGUE();
    ASSERT_TRUE(kontor->Initialize());
    kontor->SetKontorObject(shop->GetId());
    kontor->LoadFromObject(true);
    const std::size_t held = keeper->ULongListAt(INVENTORYLIST)->size();
    const std::int64_t beforeHats = economy->GetDeposit();
    ASSERT_TRUE(kontor->Purchase(keeper->GetId(), L"strawhat", L"shop\\clothes", 3));
    EXPECT_EQ(keeper->ULongListAt(INVENTORYLIST)->size(), held + 3);
    EXPECT_EQ(g_purchases, std::vector<std::wstring>(3, L"shop\\clothes\\strawhat"));
    EXPECT_EQ(audio.Device().CountPlays(L"sound\\buy.wav"), 1u);
    const GameObjectPtr hat = GAMEOBJECTMANAGER()->ObjectOrNull(keeper->ULongListAt(INVENTORYLIST)->back());
    ASSERT_TRUE(hat);
    EXPECT_EQ(economy->GetDeposit(), beforeHats - 3 * economy->PurchasePrice(hat));

    const std::int64_t beforeGoat = economy->GetDeposit();
    ASSERT_TRUE(kontor->Purchase(keeper->GetId(), L"goat", L"actor", 1));
    ASSERT_EQ(keeper->ULongListAt(USERACTORLIST)->size(), 1u);
    const GameObjectPtr goat = GAMEOBJECTMANAGER()->ObjectOrNull(keeper->ULongListAt(USERACTORLIST)->front());
    ASSERT_TRUE(goat);
    EXPECT_EQ(goat->GetName(), L"goat");
    EXPECT_EQ(g_purchases.size(), 3u) << "an actor raises no item event";
    EXPECT_GT(economy->PurchasePrice(goat), 0);
    EXPECT_EQ(economy->GetDeposit(), beforeGoat - economy->PurchasePrice(goat));

    // The market: horses arrive, cheaper the more of them wait.
    auto* market = dynamic_cast<MarketplaceController*>(AISYSTEM()->GetController("market"));
    ASSERT_NE(market, nullptr);
    // What the game's loader does after the level loaded (the test's loader leaves it out).
    market->EnsureMarketObject();
    const GameObjectPtr marketObject = GAMEOBJECTMANAGER()->ObjectOrNull(market->GetMarketObjectId());
    ASSERT_TRUE(marketObject) << "the market object attaches to its controller";
    // The prices asked for the horses by the number in stock, and those asked for the first horse.
    std::map<std::size_t, std::vector<std::int32_t>> pricesByStock;
    std::map<std::size_t, std::int32_t> firstHorsePrices;
    std::uint32_t firstHorse = 0;
    for (int update = 0; update < 120; ++update)
    {
        market->UpdateObject(marketObject);
        const std::vector<GameObjectPtr> horses = StockNamed(marketObject, L"horse");
        for (const GameObjectPtr& horse : horses)
        {
            firstHorse = firstHorse != 0 ? firstHorse : horse->GetId();
            pricesByStock[horses.size()].push_back(*horse->LongAt(SALEPRICE));
            if (horse->GetId() == firstHorse)
            {
                firstHorsePrices.emplace(horses.size(), *horse->LongAt(SALEPRICE));
            }
        }
    }
    ASSERT_GE(pricesByStock.size(), 3u) << "the stock of horses grew";
    // Each horse is priced by its own age, needs and a random variation as well, so the prices are
    // compared where the stock differs most: the mean of all asked with the fewest and the most in
    // stock, and the first horse alone, when it was the only one and when the stock was largest.
    const auto mean = [](const std::vector<std::int32_t>& prices)
    { return std::accumulate(prices.begin(), prices.end(), 0.0) / static_cast<double>(prices.size()); };
    EXPECT_LT(mean(pricesByStock.rbegin()->second), mean(pricesByStock.begin()->second));
    ASSERT_GE(firstHorsePrices.size(), 3u);
    EXPECT_LT(firstHorsePrices.rbegin()->second, firstHorsePrices.begin()->second);

    // One horse is bought on the animal account and joins the park.
    const std::vector<GameObjectPtr> horses = StockNamed(marketObject, L"horse");
    ASSERT_FALSE(horses.empty());
    const GameObjectPtr bought = horses.front();
    const std::int64_t beforeHorse = economy->GetDeposit();
    const std::int32_t animalOutgo = economy->GetOutgo("animal");
    ASSERT_TRUE(market->BuyFromMarket(marketObject->GetId(), bought->GetId()));
    EXPECT_EQ(economy->GetDeposit(), beforeHorse - economy->PurchasePrice(bought));
    EXPECT_EQ(economy->GetOutgo("animal"), animalOutgo + economy->PurchasePrice(bought));
    EXPECT_TRUE(AppGameObject::IsActive(bought));
    EXPECT_FALSE(market->IsInMarket(bought->GetId()));

    // The park's lion is offered; the market makes an offer.
    const GameObjectPtr lion = LevelObject(ANIMAL, L"lion");
    ASSERT_TRUE(lion) << "the park has no enclosure";
    // Rested: the market pays for a tired animal only what its rest is worth.
    *lion->FloatAt(KEYREGISTRY()->GetKeyId("needrest")) = 1.0f;
    marketObject->ULongListAt(SELLLIST)->push_back(lion->GetId());
    if (!lion->HasLong(SALEOFFER))
    {
        lion->AddLong("saleoffer", -1);
    }
    *lion->LongAt(SALEOFFER) = -1;
    for (int update = 0; update < 200 && *lion->LongAt(SALEOFFER) < 0; ++update)
    {
        market->UpdateObject(marketObject);
    }
    ASSERT_GE(*lion->LongAt(SALEOFFER), 0);

    // Three days pass through the AI ticks. Each morning the player sets the gate's fee to what
    // the visitors accept and the gate lets some in; on the second the lion is sold for the
    // market's offer. Each day's checks reach the platform's file at its next timed updates.
    GLOBALDATE()->m_TicksPerDay = kTicksPerDay;
    STATISTIC()->EvaluateMonth();
    ASSERT_FALSE(MARKETINGSYSTEM()->GetCampaigns().empty()) << "the day's evaluation starts the default campaign";
    // That evaluation's checks were the first: the leaderboards' bests start from what it saw.
    auto mostVisitors = static_cast<std::int32_t>(STATISTIC()->m_visitors);
    std::int64_t bestDeposit = economy->GetDeposit();
    auto* home = dynamic_cast<VisitorHomeController*>(AISYSTEM()->GetController("visitorhome"));
    ASSERT_NE(home, nullptr);
    const GameObjectPtr gate = Place(L"entrance", L"special", 0.0f, -600.0f, true);
    ASSERT_TRUE(gate && home->IsAttached(gate->GetId()));
    struct Day
    {
        // The figures the day's checks saw, and the platform's file after them.
        std::int32_t visitors = 0;
        std::int64_t deposit = 0;
        std::map<std::string, std::int32_t> stored;
    };
    std::vector<Day> days;
    for (int day = 0; day < 3; ++day)
    {
        if (day == 1)
        {
            const std::int32_t offer = *lion->LongAt(SALEOFFER);
            ASSERT_GT(offer, 0);
            const std::int64_t beforeSale = economy->GetDeposit();
            const std::uint32_t lionId = lion->GetId();
            ASSERT_TRUE(market->SellAnimal(lion));
            EXPECT_EQ(economy->GetDeposit(), beforeSale + offer);
            EXPECT_EQ(economy->GetIncome("animalsale"), offer);
            EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(lionId));
        }
        std::int32_t accepted = 0;
        economy->CanPayEntrance(MARKETINGSYSTEM()->GetCampaigns().front(), gate, false, accepted);
        *gate->LongAt(FEE) = accepted;
        for (int visitor = 0; visitor < 5; ++visitor)
        {
            home->Update(gate);
        }
        const std::int32_t today = GLOBALDATE()->m_Day;
        for (std::int64_t tick = 0; tick < 2 * kTicksPerDay && GLOBALDATE()->m_Day == today; ++tick)
        {
            hub->Tick();
        }
        ASSERT_NE(GLOBALDATE()->m_Day, today) << "day " << day + 1 << " did not end";
        // The day ended with its evaluation: what it saw stands until the next tick.
        Day& ended = days.emplace_back();
        ended.visitors = static_cast<std::int32_t>(STATISTIC()->m_visitors);
        ended.deposit = economy->GetDeposit();
        for (int second = 0; second < 8; ++second)
        {
            achievements->Update(EventData{});
        }
        ended.stored = StoredLeaderboards();
    }
    // The file holds each leaderboard's best so far, and both rose over the days.
    for (std::size_t day = 0; day < days.size(); ++day)
    {
        mostVisitors = std::max(mostVisitors, days[day].visitors);
        bestDeposit = std::max(bestDeposit, days[day].deposit);
        EXPECT_EQ(days[day].stored["visitors"], mostVisitors) << "day " << day + 1;
        EXPECT_EQ(days[day].stored["bank_balance"], bestDeposit) << "day " << day + 1;
    }
    EXPECT_GT(days.back().stored["visitors"], days.front().stored["visitors"]);
    EXPECT_GT(days.back().stored["bank_balance"], days.front().stored["bank_balance"]);
    EXPECT_GT(days.front().stored["visitors"], 0);
    EXPECT_EQ(log->Errors(L""), 0) << log->DebugText();
}
} // namespace bundledtradedays
