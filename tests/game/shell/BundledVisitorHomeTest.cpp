// The bundled park's entrance letting visitors in, headless, with the game's systems started as
// in a run and the default campaign running: one visitor per update up to the target, each
// paying the fee; umbrellas in rain, scarves in the cold, caps in the heat; nobody through a
// closed gate or without a campaign; "parkfull" in the guest book once the park is full; and the
// visitors' stay: they walk off from the gate, buy at a shop with doors and come out again, leave
// once their planned days are over and write their verdicts into the park's guest book; what they
// do to serve a need fills it; they watch a show from the seats of a show hall, and queue in a
// ride's station, moving up as the one in front boards the car.
#include "BundledLevel.h"
#include "BundledVisitorParkStart.h"
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/AIStartSteps.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/BaseNeedController.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/StateMachine.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorAIController.h"
#include "game/ai/VisitorHomeController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace visitorhomebundled
{
constexpr std::int64_t kTicksPerDay = 100000;

std::uint32_t EntranceClock()
{
    return 5000;
}

class BundledVisitorHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(BuildFreePlayLevelText(testsupport::BundledDataPath(), FreePlayLayout{}, levelText, error))
            << error;
        log.emplace(folder.ProgramPath() + L"\\log\\");
        ASSERT_TRUE(StartBundledVisitorPark(index, application, hub, &EntranceClock, levelText));
        // No day ends while a test runs: the park's figures stay as each test sets them.
        GLOBALDATE()->m_TicksPerDay = kTicksPerDay;
        ECOSIM()->SetDeposit(100000);
        Statistic* park = STATISTIC();
        park->Reset();
        // The day's evaluation starts the park's default campaign.
        park->EvaluateMonth();
        ASSERT_FALSE(MARKETINGSYSTEM()->GetCampaigns().empty());
        // A park whose 30 content visitors justify the usual fee of 20 at a gate for 60.
        park->m_visitors = 30;
        park->m_visitorSatisfaction = 1.0f;
        MTRAND()->Seed(117);
        home = dynamic_cast<VisitorHomeController*>(AISYSTEM()->GetController("visitorhome"));
        ASSERT_NE(home, nullptr);
        const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
        AppGameObject::CreateObject(entrance, L"entrance", L"special", NiPoint3(middle, middle, 0.0f), 0.0f, true, 0, 0,
                                    0);
        ASSERT_TRUE(entrance);
        ASSERT_TRUE(home->IsAttached(entrance->GetId()));
        ASSERT_TRUE(entrance->HasLong(FEE));
        *entrance->LongAt(FEE) = 20;
        weather = AIWEATHERSYSTEM();
        weather->m_Rain = 0.0f;
        weather->m_Temperature = 15.0f;
    }
    void TearDown() override
    {
        log.reset();
        GAMEOBJECTMANAGER()->Clear();
        SetBaseApplication(nullptr);
        application.reset();
        EconomyHooks::Reset();
        testsupport::StopBundledPark();
    }

    static std::vector<GameObjectPtr> Visitors()
    {
        std::vector<GameObjectPtr> out;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(VISITOR))
        {
            out.push_back(object);
        }
        return out;
    }
    static std::size_t VisitorCount() { return GAMEOBJECTMANAGER()->GetFlaggedObjects(VISITOR).size(); }
    std::int32_t Target() const { return *entrance->LongAt(NUMVISITORTARGET); }
    const std::vector<std::string>& GuestBook() const { return *entrance->StringListAt(BLOGTEXTLABELLIST); }

    // The visitor that one update of the gate lets in (null when none came).
    GameObjectPtr LetOneIn()
    {
        const std::size_t before = VisitorCount();
        home->Update(entrance);
        if (VisitorCount() == before)
        {
            return GameObjectPtr();
        }
        // The newest visitor has the highest id.
        GameObjectPtr newest;
        for (const GameObjectPtr& visitor : Visitors())
        {
            if (!newest || visitor->GetId() > newest->GetId())
            {
                newest = visitor;
            }
        }
        return newest;
    }

    testsupport::TempFolder folder;
    std::optional<LogLines> log;
    std::optional<MinimalApplication> application;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    std::string levelText;
    AppAI* hub = nullptr;
    VisitorHomeController* home = nullptr;
    CAIWeatherSystemImpl* weather = nullptr;
    GameObjectPtr entrance;
};

TEST_F(BundledVisitorHome, VisitorsArriveOnePerUpdateUpToTheTargetAndPayTheFee)
{
    log->Clear();
    EcoSimImpl* economy = ECOSIM();
    const std::int64_t deposit = economy->GetDeposit();
    // Level 1 draws a tenth of the 50 places beyond ten on top of the campaign's 10: a target of 15.
    const std::int32_t wanted = 10 + 5;
    const std::int32_t interval = home->GetUpdateInterval();
    ASSERT_EQ(interval, 10);
    const Vec3f gate = *entrance->Vec3At(TRANSLATION);
    std::set<std::uint32_t> seen;
    for (std::int32_t update = 1; update <= wanted + 5; ++update)
    {
        // The gate's turn comes once per interval of the running game's AI steps.
        for (std::int32_t tick = 0; tick < interval; ++tick)
        {
            hub->Tick();
            // A newcomer stands at the gate on its way in; the visitor AI leads it on from there.
            for (const GameObjectPtr& visitor : Visitors())
            {
                if (seen.insert(visitor->GetId()).second)
                {
                    const Vec3f at = *visitor->Vec3At(TRANSLATION);
                    EXPECT_NEAR(at.x, gate.x, 5.0f) << "update " << update;
                    EXPECT_NEAR(at.y, gate.y, 5.0f) << "update " << update;
                }
            }
        }
        const std::int32_t expected = std::min(update, wanted);
        ASSERT_EQ(Target(), expected) << "update " << update;
        ASSERT_EQ(VisitorCount(), static_cast<std::size_t>(expected)) << "update " << update;
    }
    EXPECT_EQ(economy->GetDeposit(), deposit + 20 * wanted);
    EXPECT_EQ(*entrance->LongAt(INCOME), 20 * wanted);
    for (const GameObjectPtr& visitor : Visitors())
    {
        // The park's own campaign brings grown-ups and children.
        EXPECT_EQ(visitor->GetFolder(), L"visitor");
        EXPECT_TRUE(visitor->GetName() == L"adult" || visitor->GetName() == L"child") << visitor->GetName();
        EXPECT_TRUE(*visitor->BoolAt(GRAVITYMODE));
        // Two to four days' stay, and one of its three shirts or its own.
        const std::int32_t stay = *visitor->LongAt(DURATIONVISIT);
        EXPECT_EQ(stay, VisitorHomeController::StayFor(visitor->GetId(), 2, 4));
        EXPECT_GE(*visitor->LongAt(TEXTUREINDEX), -1);
        EXPECT_LE(*visitor->LongAt(TEXTUREINDEX), 2);
    }
    EXPECT_EQ(log->Errors(L""), 0);
    EXPECT_EQ(log->Debug(L""), 0) << log->DebugText();
}

TEST_F(BundledVisitorHome, AFeeBelowWhatVisitorsAcceptDrawsMoreOfThem)
{
    // The park's figures justify 20; the campaign and the draw want 15. Above 20 the group turns
    // away and the target stays where it was.
    struct Case
    {
        std::int32_t fee;
        std::int32_t target;
    };
    const Case cases[] = {{0, 15 + 7}, {10, 15 + 3}, {20, 15}, {30, 0}};
    for (const Case& c : cases)
    {
        *entrance->LongAt(FEE) = c.fee;
        *entrance->LongAt(NUMVISITORTARGET) = 0;
        for (int i = 0; i < 40; ++i)
        {
            home->Update(entrance);
        }
        EXPECT_EQ(Target(), c.target) << "fee " << c.fee;
    }
    EXPECT_EQ(GuestBook().back(), "overpricedentrance");
}

TEST_F(BundledVisitorHome, TheGateHandsOutItemsByRainAndTemperature)
{
    struct Case
    {
        const char* what;
        float rain;
        float temperature;
        bool umbrella;
        bool scarf;
        bool cap;
    };
    // The visitor is comfortable from 5 to 28 degrees.
    const Case cases[] = {
        {"dry and cold", 0.0f, 1.0f, false, true, false},
        {"dry and hot", 0.0f, 30.0f, false, false, true},
        {"rain and cold", 0.9f, 1.0f, true, true, false},
        {"rain and hot", 0.9f, 30.0f, true, false, true},
    };
    for (const Case& c : cases)
    {
        weather->m_Rain = c.rain;
        weather->m_Temperature = c.temperature;
        const GameObjectPtr visitor = LetOneIn();
        ASSERT_TRUE(visitor) << c.what;
        const std::uint32_t id = visitor->GetId();
        EXPECT_EQ(Inventory::FindItem(id, L"umbrella", L"item") != 0, c.umbrella) << c.what;
        EXPECT_EQ(Inventory::FindItem(id, L"scarf", L"item") != 0, c.scarf) << c.what;
        EXPECT_EQ(Inventory::FindItem(id, L"cap", L"item") != 0, c.cap) << c.what;
    }
    // In between, a coin decides: over many visitors both come up, one item each.
    weather->m_Rain = 0.0f;
    weather->m_Temperature = 15.0f;
    int scarves = 0;
    int caps = 0;
    for (int i = 0; i < 10; ++i)
    {
        const GameObjectPtr visitor = LetOneIn();
        ASSERT_TRUE(visitor);
        const bool scarf = Inventory::FindItem(visitor->GetId(), L"scarf", L"item") != 0;
        const bool cap = Inventory::FindItem(visitor->GetId(), L"cap", L"item") != 0;
        EXPECT_NE(scarf, cap);
        scarves += scarf ? 1 : 0;
        caps += cap ? 1 : 0;
    }
    EXPECT_GT(scarves, 0);
    EXPECT_GT(caps, 0);
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledVisitorHome, ATemperatureThatIsNoNumberFallsToTheCoin)
{
    weather->m_Temperature = std::numeric_limits<float>::quiet_NaN();
    int scarves = 0;
    int caps = 0;
    for (int i = 0; i < 10; ++i)
    {
        const GameObjectPtr visitor = LetOneIn();
        ASSERT_TRUE(visitor);
        const bool scarf = Inventory::FindItem(visitor->GetId(), L"scarf", L"item") != 0;
        const bool cap = Inventory::FindItem(visitor->GetId(), L"cap", L"item") != 0;
        EXPECT_NE(scarf, cap);
        scarves += scarf ? 1 : 0;
        caps += cap ? 1 : 0;
    }
    EXPECT_GT(scarves, 0);
    EXPECT_GT(caps, 0);
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledVisitorHome, NobodyComesThroughAClosedGateOrWithoutACampaign)
{
    *entrance->BoolAt(OPEN) = false;
    for (int i = 0; i < 5; ++i)
    {
        home->Update(entrance);
    }
    EXPECT_EQ(VisitorCount(), 0u);
    EXPECT_EQ(Target(), 0);

    *entrance->BoolAt(OPEN) = true;
    MARKETINGSYSTEM()->Clear();
    for (int i = 0; i < 5; ++i)
    {
        home->Update(entrance);
    }
    EXPECT_EQ(VisitorCount(), 0u);
    EXPECT_EQ(Target(), 0);
}

TEST_F(BundledVisitorHome, AFullParkSaysSoInTheGuestBookOnEveryUpdate)
{
    *entrance->LongAt(MAXVISITOR) = 3;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(LetOneIn());
    }
    // The entry carries the park's level.
    STATISTIC()->m_parkLevel = 3;
    for (int i = 0; i < 3; ++i)
    {
        home->Update(entrance);
        EXPECT_EQ(VisitorCount(), 3u);
        EXPECT_EQ(GuestBook(), std::vector<std::string>{"parkfull"});
        EXPECT_EQ(*entrance->ULongListAt(BLOGLEVELLIST), std::vector<std::uint32_t>{3});
    }
}

TEST_F(BundledVisitorHome, LoweringTheTargetStopsAtZero)
{
    *entrance->LongAt(NUMVISITORTARGET) = 5;
    home->LowerVisitorTarget(2);
    EXPECT_EQ(Target(), 3);
    home->LowerVisitorTarget(10);
    EXPECT_EQ(Target(), 0);
    home->LowerVisitorTarget(-4);
    EXPECT_EQ(Target(), 4);
    // The developer screen passes any amount: the target neither wraps below 0 nor overflows.
    home->LowerVisitorTarget(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Target(), std::numeric_limits<std::int32_t>::max());
    home->LowerVisitorTarget(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Target(), 0);
}

TEST_F(BundledVisitorHome, TheTargetFallsAboutOnceInTwentyOneUpdates)
{
    // A campaign that brings nobody: the target alone moves.
    const GameObjectPtr campaign = MARKETINGSYSTEM()->GetCampaigns().front();
    campaign->StringListAt(MARKETINGTARGET)->clear();
    const std::int32_t start = 100000;
    *entrance->LongAt(NUMVISITORTARGET) = start;
    const int updates = 21000;
    for (int i = 0; i < updates; ++i)
    {
        home->Update(entrance);
    }
    EXPECT_EQ(VisitorCount(), 0u);
    const std::int32_t fallen = start - Target();
    // 1000 expected; the binomial spread is about 31.
    EXPECT_GT(fallen, 850);
    EXPECT_LT(fallen, 1150);
}

TEST_F(BundledVisitorHome, BadDataIsReportedAndEndsTheUpdate)
{
    // A campaign without MARKETINGTARGET: reported once, nobody comes.
    const GameObjectPtr campaign = MARKETINGSYSTEM()->GetCampaigns().front();
    ASSERT_TRUE(campaign->Maps().StringListMap.Erase(MARKETINGTARGET));
    for (int i = 0; i < 3; ++i)
    {
        home->Update(entrance);
    }
    EXPECT_EQ(VisitorCount(), 0u);
    EXPECT_EQ(log->Console(L"has no marketingtarget"), 1);

    // An entrance without a capacity: the read reports it and the park counts as full.
    GameObjectPtr bench;
    AppGameObject::CreateObject(bench, L"bench", L"special", NiPoint3(100.0f, 100.0f, 0.0f), 0.0f, true, 0, 0, 0);
    ASSERT_TRUE(bench);
    log->Clear();
    home->Update(bench);
    EXPECT_EQ(VisitorCount(), 0u);
    EXPECT_GE(log->Debug(L"maxvisitor"), 1);
}

TEST_F(BundledVisitorHome, TheTargetFollowsTheCampaignsProgressAndTheParksDraw)
{
    // The campaign brings nobody here, so only the target moves; the fee of 20 is what the
    // park's 30 content visitors accept, so without counted animals it raises nothing. The
    // campaign runs 8 months of 30 days; the gate holds 60.
    const GameObjectPtr campaign = MARKETINGSYSTEM()->GetCampaigns().front();
    campaign->StringListAt(MARKETINGTARGET)->clear();
    const std::int64_t run = 8 * 30 * kTicksPerDay;
    struct Case
    {
        const char* what;
        std::int64_t lived;
        std::int32_t level;
        std::uint32_t animals;
        std::int32_t target;
    };
    const Case cases[] = {
        {"fresh campaign, level 1: 10 + 50 x 0.1", 0, 1, 0, 10 + 5},
        {"half its run", run / 2, 1, 0, 5 + 5},
        {"its run over", run, 1, 0, 0 + 5},
        {"past its run counts as over", run * 2, 1, 0, 0 + 5},
        {"level 5 lets 27 of 60 visitors count", 0, 5, 0, 10 + 22},
        // The park's enclosure has a lion, so the animals' mean satisfaction is no longer 0: the
        // counted animals make the park worth a fee above 20 (their satisfaction x their number
        // x 0.2 over the gate's 60), and the fee of 20 raises the target by a share of the
        // difference, the more the more animals count: 43 + 1 and 60 + 6.
        {"40 animals draw more than 27 visitors, raised for the fee", 0, 10, 20, 10 + 33 + 1},
        {"the draw is at most the capacity, raised for the fee", 0, 20, 100, 10 + 50 + 6},
        {"a park of level 0 and a finished campaign still want one", run, 0, 0, 1},
    };
    Statistic* park = STATISTIC();
    for (const Case& c : cases)
    {
        *campaign->Int64At(LIFECOUNT) = c.lived;
        park->m_parkLevel = c.level;
        park->m_animals = c.animals;
        *entrance->LongAt(NUMVISITORTARGET) = 0;
        for (int i = 0; i < 80; ++i)
        {
            home->Update(entrance);
        }
        EXPECT_EQ(Target(), c.target) << c.what;
    }
    EXPECT_EQ(VisitorCount(), 0u);
}

TEST_F(BundledVisitorHome, RunningCampaignsTakeTurnsAndAVisitorSetsOffFromTheGate)
{
    EXPECT_FLOAT_EQ(home->GetRioterSpawnAnimalSatisfaction(), 0.2f);
    // A second campaign that brings nobody: the gate lets a visitor in only on the first one's
    // turns, one turn per update interval of AI ticks.
    MARKETINGSYSTEM()->StartCampaign(L"default_level2");
    const MarketingSystem::CampaignList& campaigns = MARKETINGSYSTEM()->GetCampaigns();
    ASSERT_EQ(campaigns.size(), 2u);
    // A type without a folder comes from "visitor".
    *campaigns[0]->StringListAt(MARKETINGTARGET) = {"visitor"};
    campaigns[1]->StringListAt(MARKETINGTARGET)->clear();
    Vec3f& turned = *entrance->Vec3At(ROTATION);
    turned.z = 1.25f;
    const std::int64_t interval = home->GetUpdateInterval();
    std::vector<bool> arrived;
    for (std::int64_t turn = 0; turn < 6; ++turn)
    {
        AITIME()->m_Count = turn * interval + (turn % 3);
        const GameObjectPtr visitor = LetOneIn();
        arrived.push_back(static_cast<bool>(visitor));
        if (!visitor)
        {
            continue;
        }
        EXPECT_EQ(visitor->GetFolder(), L"visitor");
        EXPECT_EQ(visitor->GetName(), L"visitor");
        EXPECT_NEAR(visitor->Vec3At(ROTATION)->z, 1.25f, 1e-4f);
        EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), 110);
        EXPECT_EQ(*visitor->LongAt(AISTATETARGET), 2);
    }
    EXPECT_EQ(arrived, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST(VisitorHomeFormulas, CampaignTargetFeeRaiseTextureAndStay)
{
    struct TargetCase
    {
        const char* what;
        float progress;
        std::uint32_t range;
        std::int32_t capacity;
        float draw;
        std::int32_t target;
    };
    const TargetCase targets[] = {
        {"capacity 10: the range alone", 0.0f, 12, 10, 1.0f, 12},
        {"finished campaign: the draw alone", 1.0f, 12, 110, 0.5f, 50},
        {"half way", 0.5f, 12, 60, 0.1f, 6 + 5},
        {"nothing at all counts as one", 1.0f, 12, 10, 0.0f, 1},
    };
    for (const TargetCase& c : targets)
    {
        EXPECT_EQ(VisitorHomeController::CampaignTarget(c.progress, c.range, c.capacity, c.draw), c.target) << c.what;
    }

    struct FeeCase
    {
        std::int32_t target;
        std::int32_t fee;
        std::int32_t accepted;
        std::int32_t raised;
    };
    const FeeCase fees[] = {
        {10, 0, 20, 15}, // free entry: half as many again
        {10, 10, 20, 12}, {10, 20, 20, 10}, {10, 30, 20, 10}, {10, 0, 0, 10}, {7, 0, 20, 10},
    };
    for (const FeeCase& c : fees)
    {
        EXPECT_EQ(VisitorHomeController::RaiseTargetForFee(c.target, c.fee, c.accepted), c.raised)
            << c.target << " " << c.fee << " " << c.accepted;
    }

    // Three textures: ids walk through -1 (its own), 0, 1, 2.
    const std::int32_t textures[] = {-1, 0, 1, 2, -1};
    for (std::uint32_t id = 0; id < 5; ++id)
    {
        EXPECT_EQ(VisitorHomeController::TextureIndexFor(id, 3), textures[id]) << id;
    }
    EXPECT_EQ(VisitorHomeController::TextureIndexFor(0xffffffffu, 0), -1);

    // Stays of 2 to 4 days: 2 + 7 id mod 3; a range of one day or none keeps the longest stay,
    // at least the shortest.
    EXPECT_EQ(VisitorHomeController::StayFor(1, 2, 4), 2 + 7 % 3);
    EXPECT_EQ(VisitorHomeController::StayFor(2, 2, 4), 2 + 14 % 3);
    EXPECT_EQ(VisitorHomeController::StayFor(3, 2, 4), 2 + 21 % 3);
    EXPECT_EQ(VisitorHomeController::StayFor(0xffffffffu, 2, 4), static_cast<std::int32_t>(2 + 0xffffffffull * 7 % 3));
    EXPECT_EQ(VisitorHomeController::StayFor(9, 3, 3), 3);
    EXPECT_EQ(VisitorHomeController::StayFor(9, 5, 3), 5);
}

// The labels the bundled language file has a guest-book text for.
std::set<std::string> GuestBookTexts()
{
    std::set<std::string> labels;
    std::ifstream file(testsupport::BundledDataPath() / "text" / "en.txt.utf8");
    std::string line;
    while (std::getline(file, line))
    {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos && line.compare(0, tab, "blogmessage") == 0)
        {
            labels.insert(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
        }
    }
    return labels;
}

TEST_F(BundledVisitorHome, VisitorsWalkTheParkForTheirPlannedDaysSitDownWhenTiredThenLeaveAndWriteTheParksGuestBook)
{
    // Short days: a stay of two to four days lasts 800 to 1,600 AI ticks.
    constexpr std::int64_t kStayTicksPerDay = 400;
    GLOBALDATE()->m_TicksPerDay = kStayTicksPerDay;
    GameObjectPtr book;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->FindObject(book, VisitorAIController::kGuestBookName,
                                                VisitorAIController::kGuestBookFolder));
    ASSERT_TRUE(*book->BoolAt(BLOG));
    const std::int64_t interval = AISYSTEM()->GetController("visitorai")->GetUpdateInterval();
    log->Clear();
    // Per visitor: the ticks of its planned stay, the last visit time seen, where it came in.
    struct Stay
    {
        std::int64_t planned = 0;
        std::int64_t spent = 0;
        Vec3f from;
        float farthest = 0.0f;
    };
    std::map<std::uint32_t, Stay> stays;
    std::size_t gone = 0;
    // A bench of two seats a little off the gate; the visitors in the park by then are made tired
    // once, and one of them sits down on it to rest.
    constexpr AnimCode kStaySit = 129;
    constexpr std::int64_t kStayTiredAt = 300;
    const Vec3f gate = *entrance->Vec3At(TRANSLATION);
    GameObjectPtr bench;
    AppGameObject::CreateObject(bench, L"seatbench", L"decoration", NiPoint3(gate.x + 200.0f, gate.y + 200.0f, 0.0f),
                                0.0f, true, 0, 0, 0);
    ASSERT_TRUE(bench);
    const KeyId rested = NeedCodes::GetKey(NeedKey::Sat, NeedCodes::GetCode("relax"));
    std::set<std::uint32_t> sitters;
    // The gift shop on the other side, with doors: the visitors made thirsty walk in, buy a cola
    // and come out again. Its prices are ones that even the unhappy guests of this bare park pay.
    GameObjectPtr shop;
    AppGameObject::CreateObject(shop, L"giftshop", L"building", NiPoint3(gate.x - 300.0f, gate.y + 300.0f, 0.0f), 0.0f,
                                true, 0, 0, 0);
    ASSERT_TRUE(shop);
    AppGameObject::CreateDoors(shop, false);
    ASSERT_NE(FindLinkedObjectIdWithFlag(shop->GetId(), DOOR), 0u);
    for (std::int32_t& fee : *shop->LongListAt(PROVIDEITEMFEELIST))
    {
        fee = 1;
    }
    const KeyId thirst = NeedCodes::GetKey(NeedKey::Sat, NeedCodes::GetCode("drink"));
    // Per visitor that went into the shop: the ticks it has stood inside on end.
    std::map<std::uint32_t, std::int64_t> insideShop;
    std::set<std::uint32_t> shopBuyers;
    std::set<std::uint32_t> cameOut;
    std::int64_t longestInside = 0;
    for (std::int64_t tick = 0; tick < 5 * kStayTicksPerDay; ++tick)
    {
        hub->Tick();
        std::set<std::uint32_t> present;
        for (const GameObjectPtr& visitor : Visitors())
        {
            present.insert(visitor->GetId());
            if (tick == kStayTiredAt && visitor->HasFloat(rested))
            {
                *visitor->FloatAt(rested) = 0.1f;
            }
            if (tick == kStayTiredAt && visitor->HasFloat(thirst))
            {
                *visitor->FloatAt(thirst) = 0.1f;
            }
            const std::uint32_t* seat = FindValue<VariableMap::ULong>(*visitor, INTERACTORID);
            if (visitor->TestBool(INDOOR) && seat && *seat == shop->GetId())
            {
                longestInside = std::max(longestInside, ++insideShop[visitor->GetId()]);
                if (*visitor->LongAt(MONEYEXPENSED) > 0)
                {
                    shopBuyers.insert(visitor->GetId());
                }
            }
            else if (insideShop.erase(visitor->GetId()) != 0 && shopBuyers.count(visitor->GetId()) != 0)
            {
                cameOut.insert(visitor->GetId());
            }
            const GameObjectPtr seatObject = seat ? GAMEOBJECTMANAGER()->ObjectOrNull(*seat) : GameObjectPtr();
            if (*visitor->AnimCodeAt(ANIMATION) == kStaySit && seatObject &&
                OBJECTSUBORDINATOR()->GetParentId(seatObject->GetId()) == bench->GetId())
            {
                sitters.insert(visitor->GetId());
            }
            const Vec3f at = *visitor->Vec3At(TRANSLATION);
            const auto [entry, arrived] = stays.try_emplace(visitor->GetId());
            Stay& stay = entry->second;
            if (arrived)
            {
                stay.from = at;
            }
            stay.planned = *visitor->LongAt(DURATIONVISIT) * kStayTicksPerDay;
            stay.spent = *visitor->Int64At(VISITTIME);
            stay.farthest = std::max(stay.farthest, std::hypot(at.x - stay.from.x, at.y - stay.from.y));
        }
        for (auto it = stays.begin(); it != stays.end();)
        {
            if (present.count(it->first) != 0)
            {
                ++it;
                continue;
            }
            // Nobody goes before its stay is over (the update it leaves in counts its last
            // interval), and everyone walked off from the gate in between.
            EXPECT_GE(it->second.spent + interval, it->second.planned)
                << "visitor " << it->first << " at tick " << tick;
            EXPECT_GT(it->second.farthest, 200.0f) << "visitor " << it->first;
            it = stays.erase(it);
            ++gone;
        }
    }
    // The gate lets 15 in; all but the latest have stayed their time by now.
    EXPECT_GE(gone, 10u);
    EXPECT_FALSE(sitters.empty());
    // Thirsty visitors bought in the shop and came out again; nobody stayed inside for good, and
    // the sales are booked at the shop.
    EXPECT_FALSE(shopBuyers.empty());
    EXPECT_FALSE(cameOut.empty());
    EXPECT_LT(longestInside, 100);
    EXPECT_EQ(log->Console(L"can be reached"), 0); // they walked out, nobody was put through a door
    EXPECT_GT(*shop->LongAt(INCOME), 0);
    EXPECT_GT(shop->LongListAt(PROVIDEITEMINCOMELIST)->front(), 0);
    const std::vector<std::string>& labels = *book->StringListAt(BLOGTEXTLABELLIST);
    ASSERT_FALSE(labels.empty());
    // Every verdict has its text; the satisfaction is a share, the taste level at least 1.
    const std::set<std::string> texts = GuestBookTexts();
    for (const std::string& label : labels)
    {
        EXPECT_EQ(texts.count(label), 1u) << label;
    }
    for (const float satisfaction : *book->FloatListAt(BLOGSATISFACTIONLIST))
    {
        EXPECT_GE(satisfaction, 0.0f);
        EXPECT_LE(satisfaction, 1.0f);
    }
    for (const std::uint32_t level : *book->ULongListAt(BLOGLEVELLIST))
    {
        EXPECT_GE(level, 1u);
    }
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledVisitorHome, WhatAVisitorDoesToServeANeedFillsIt)
{
    // Each need a bundled guest has and the animation that serves it: drinking its cola, eating,
    // using a toilet, throwing its rubbish away and the rest. Without a satisfaction speed the
    // need never rose while the guest did it, so a thirsty guest drank on and stayed thirsty.
    const struct
    {
        const char* need;
        AnimCode animation;
    } served[] = {
        {"toilet", 239}, {"eat", 231},  {"drink", 236},  {"sweetie", 237}, {"info", 234},    {"shopping", 417},
        {"relax", 353},  {"rest", 353}, {"stroke", 412}, {"money", 415},   {"garbage", 407},
    };
    AIController* controller = AISYSTEM()->GetController("need");
    ASSERT_NE(dynamic_cast<BaseNeedController*>(controller), nullptr);
    const Vec3f gate = *entrance->Vec3At(TRANSLATION);
    for (const wchar_t* kind : {L"adult", L"child", L"rioter"})
    {
        GameObjectPtr guest;
        AppGameObject::CreateObject(guest, kind, L"visitor", NiPoint3(gate.x, gate.y - 400.0f, 0.0f), 0.0f, true, 0, 0,
                                    0);
        ASSERT_TRUE(guest) << kind;
        for (const auto& [name, animation] : served)
        {
            const NeedCode need = NeedCodes::GetCode(name);
            if (!guest->HasFloat(NeedCodes::GetKey(NeedKey::Need, need)))
            {
                continue;
            }
            float* sat = guest->FloatAt(NeedCodes::GetKey(NeedKey::Sat, need));
            ASSERT_NE(sat, nullptr) << name;
            *sat = 0.3f;
            *guest->AnimCodeAt(ANIMATION) = animation;
            for (int update = 0; update < 10; ++update)
            {
                controller->UpdateObject(guest);
            }
            // Ten updates of a fifth of a second: the need rises noticeably, still short of full.
            EXPECT_GT(*sat, 0.31f) << name << ' ' << kind;
            EXPECT_LT(*sat, 1.0f) << name << ' ' << kind;
        }
        AppGameObject::DestroyObject(guest->GetId(), false, false, false);
    }
    EXPECT_EQ(log->Errors(L""), 0);
}

// What the visitors were seen doing in the show hall and the ride station.
struct ShowAndQueueSeen
{
    std::set<std::uint32_t> watchers;
    std::set<std::uint32_t> watchedTheirFill;
    std::set<std::uint32_t> queued;
    std::set<std::uint32_t> movedUp;
    std::set<std::uint32_t> boarded;
    std::set<std::uint32_t> rodeAndGotOff;
    // Guests that got into the car while another sat at the head of the waiting list.
    std::set<std::uint32_t> boardedOutOfTurn;
    std::size_t longestQueue = 0;
};

TEST_F(BundledVisitorHome, VisitorsWatchTheShowFromItsSeatsQueueForTheRideMoveUpAsTheFrontOneBoardsAndAllLeave)
{
    constexpr AnimCode kShowSit = 129;
    constexpr AnimCode kShowWatch = 354;
    constexpr AnimCode kCarInStation = 198;
    constexpr AnimCode kCarRide = 411;
    // The car stands in its station for 60 ticks, then takes its rider round for 240.
    constexpr std::int64_t kCarStops = 60;
    constexpr std::int64_t kCarRound = 240;
    // The guests in the park by then are made to want a show or a ride; later the player closes
    // both, and the run goes on until everyone has come out.
    constexpr std::int64_t kWantAt = 200;
    constexpr std::int64_t kClosedAt = 4000;
    constexpr std::int64_t kRunTicks = 5500;
    const Vec3f gate = *entrance->Vec3At(TRANSLATION);
    GameObjectPtr hall;
    AppGameObject::CreateObject(hall, L"showhall", L"building", NiPoint3(gate.x + 300.0f, gate.y - 300.0f, 0.0f), 0.0f,
                                true, 0, 0, 0);
    ASSERT_TRUE(hall);
    AppGameObject::CreateDoors(hall, false);
    GameObjectPtr station;
    AppGameObject::CreateObject(station, L"ridestation", L"building", NiPoint3(gate.x - 300.0f, gate.y - 300.0f, 0.0f),
                                0.0f, true, 0, 0, 0);
    ASSERT_TRUE(station);
    AppGameObject::CreateDoors(station, false);
    ASSERT_NE(FindLinkedObjectIdWithFlag(station->GetId(), DOOR), 0u);
    ASSERT_TRUE(station->HasULongList(WAITLIST));
    ASSERT_TRUE(hall->HasBool(OPEN));
    ASSERT_TRUE(station->HasBool(OPEN));
    // The ride's car of one seat, linked to its station. Rail vehicles do not run yet: the run
    // itself moves the car between its station and the track once a queue has formed.
    GameObjectPtr car;
    GAMEOBJECTMANAGER()->CreateObject(car, L"ridecar", L"test", 0);
    car->AddVec3("translation", *station->Vec3At(TRANSLATION));
    car->AddVec3("rotation", Vec3f());
    car->AddBool("vehicle", true);
    car->AddFloat("offerride", 1.0f);
    car->AddLongList("mountnodecountlist", {0});
    car->AddStringList("mountnodenamelist", {"seat"});
    car->AddULong("animmounted", kCarRide);
    car->AddAnimCode("animation", kAnimStand);
    car->AddULongList("linkedobjects", {});
    car->AddBoolList("linkeddirections", {});
    ASSERT_TRUE(car->HasBool(ACTIVE));
    *car->BoolAt(ACTIVE) = true;
    LinkObjectPtrs(station, car);

    const KeyId watch = NeedCodes::GetKey(NeedKey::Sat, NeedCodes::GetCode("watch"));
    const KeyId ride = NeedCodes::GetKey(NeedKey::Sat, NeedCodes::GetCode("ride"));
    std::size_t watchersWanted = 0;
    std::size_t ridersWanted = 0;
    // Per visitor waiting in the station: the place it waits at.
    std::map<std::uint32_t, std::string> waitingAt;
    ShowAndQueueSeen seen;
    // The waiting list as the previous tick left it, and who sat in the car then.
    std::vector<std::uint32_t> queueBefore;
    std::set<std::uint32_t> inCarBefore;
    std::set<std::uint32_t> inCar;
    std::int64_t carCycleFrom = -1;
    log->Clear();
    for (std::int64_t tick = 0; tick < kRunTicks; ++tick)
    {
        hub->Tick();
        if (tick == kClosedAt)
        {
            *hall->BoolAt(OPEN) = false;
            *station->BoolAt(OPEN) = false;
        }
        for (const GameObjectPtr& visitor : Visitors())
        {
            const std::uint32_t id = visitor->GetId();
            if (tick == kWantAt && visitor->HasFloat(watch) && visitor->HasFloat(ride))
            {
                // Every other guest wants to watch a show, the rest a ride.
                const bool watcher = watchersWanted <= ridersWanted;
                *visitor->FloatAt(watch) = watcher ? 0.1f : 1.0f;
                *visitor->FloatAt(ride) = watcher ? 1.0f : 0.1f;
                ++(watcher ? watchersWanted : ridersWanted);
            }
            const std::uint32_t* at = FindValue<VariableMap::ULong>(*visitor, INTERACTORID);
            const AnimCode animation = *visitor->AnimCodeAt(ANIMATION);
            const std::string node =
                visitor->HasString(INTERACTORNODENAME) ? *visitor->StringAt(INTERACTORNODENAME) : std::string();
            if (at && *at == hall->GetId() && animation == kShowWatch)
            {
                seen.watchers.insert(id);
                if (*visitor->FloatAt(watch) >= 1.0f)
                {
                    seen.watchedTheirFill.insert(id);
                }
            }
            if (at && *at == station->GetId() && animation == kShowSit)
            {
                seen.queued.insert(id);
                const auto [entry, first] = waitingAt.try_emplace(id, node);
                if (!first && node < entry->second)
                {
                    seen.movedUp.insert(id);
                }
                entry->second = node;
            }
            else
            {
                waitingAt.erase(id);
            }
            if (at && *at == car->GetId())
            {
                seen.boarded.insert(id);
                inCar.insert(id);
                if (inCarBefore.count(id) == 0 && (queueBefore.empty() || queueBefore.front() != id))
                {
                    seen.boardedOutOfTurn.insert(id);
                }
            }
            else if (seen.boarded.count(id) != 0)
            {
                seen.rodeAndGotOff.insert(id);
            }
        }
        seen.longestQueue = std::max(seen.longestQueue, station->ULongListAt(WAITLIST)->size());
        queueBefore = *station->ULongListAt(WAITLIST);
        inCarBefore.swap(inCar);
        inCar.clear();
        if (carCycleFrom < 0 && seen.longestQueue >= 3)
        {
            carCycleFrom = tick;
        }
        if (carCycleFrom >= 0)
        {
            const bool inStation = (tick - carCycleFrom) % (kCarStops + kCarRound) < kCarStops;
            *car->AnimCodeAt(ANIMATION) = inStation ? kCarInStation : kCarRide;
        }
    }
    // Guests sat down in the hall and watched until they had seen enough.
    EXPECT_GE(seen.watchers.size(), 3u);
    EXPECT_FALSE(seen.watchedTheirFill.empty());
    // A queue of at least three formed behind the front place; guests moved up as the one in
    // front boarded, and riders got off again at the station.
    EXPECT_GE(seen.longestQueue, 3u);
    EXPECT_GE(seen.queued.size(), 3u);
    EXPECT_FALSE(seen.movedUp.empty());
    EXPECT_GE(seen.boarded.size(), 2u);
    // The car takes the guests in the order they sat down: only the head of the list gets in.
    EXPECT_TRUE(seen.boardedOutOfTurn.empty()) << seen.boardedOutOfTurn.size() << " boarded out of turn";
    EXPECT_FALSE(seen.rodeAndGotOff.empty());
    // Everyone has come out: no seat, waiting place or car seat stays taken, nobody waits.
    EXPECT_EQ(*hall->LongListAt(MOUNTNODECOUNTLIST), std::vector<std::int32_t>(6, 0));
    EXPECT_TRUE(hall->ULongListAt(WAITLIST)->empty());
    EXPECT_EQ(*station->LongListAt(MOUNTNODECOUNTLIST), std::vector<std::int32_t>(4, 0));
    EXPECT_TRUE(station->ULongListAt(WAITLIST)->empty());
    EXPECT_EQ(car->LongListAt(MOUNTNODECOUNTLIST)->front(), 0);
    for (const GameObjectPtr& visitor : Visitors())
    {
        EXPECT_FALSE(NavigationController::IsMountedAnimation(visitor)) << "visitor " << visitor->GetId();
    }
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace visitorhomebundled
