// The park statistics inside the AI step's budget: the daily evaluation of a park of 50,000
// objects (5,000 visitors, 500 animals, 100 staff, 2,000 open facilities, the rest scenery), the
// day's achievement checks over the same park with 600 animals and plants of the kinds the checks
// look for, the month's close, and the saved history of ten years with twelve accounts written and
// read back.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/Achievement.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int kObjects = 50'000;
constexpr int kVisitors = 5'000;
constexpr int kAnimals = 500;
constexpr int kStaff = 100;
constexpr int kFacilities = 2'000;
constexpr int kAccountTypes = 12;
constexpr int kKindMembers = 100;

void MakeEconomy()
{
    ERROR()->consoleEnabled = false;
    EcoSimImpl::Settings settings;
    for (int i = 0; i < kAccountTypes; ++i)
    {
        settings.accountTypes.push_back("account" + std::to_string(i));
    }
    ECOSIM()->ApplySettings(settings);
    GLOBALDATE()->m_TicksPerDay = 500;
}

void Add(std::uint32_t id, const char* flag, void (*fill)(GameObject&, std::uint32_t))
{
    GameObjectPtr object(new GameObject(L"object", L"bench"));
    object->SetId(id);
    object->AddBool("active", true);
    if (flag)
    {
        object->AddBool(flag, true);
    }
    object->AddLong("price", 100 + static_cast<std::int32_t>(id % 900));
    if (fill)
    {
        fill(*object, id);
    }
    GAMEOBJECTMANAGER()->AddObject(object);
}

// reserved: ids left at the end of the 50,000 for the caller's own objects.
void MakePark(std::uint32_t reserved = 0)
{
    MakeEconomy();
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (const KeyId flag : {OPEN, VISITOR, ANIMAL, STAFF, ANIMALDEVICE, SERVICE, PLANT, DECORATION})
    {
        manager->AddIndexFlag(flag);
    }
    std::uint32_t id = 1;
    for (int i = 0; i < kVisitors; ++i)
    {
        Add(id++, "visitor",
            [](GameObject& o, std::uint32_t n)
            {
                o.AddFloat("satisfaction", static_cast<float>(n % 10) / 10.0f);
                o.AddFloat("satadrenalin", 0.3f);
                o.AddBool("newthismonth", n % 3 == 0);
            });
    }
    for (int i = 0; i < kAnimals; ++i)
    {
        Add(id++, "animal", [](GameObject& o, std::uint32_t) { o.AddFloat("satisfaction", 0.7f); });
    }
    for (int i = 0; i < kStaff; ++i)
    {
        Add(id++, "staff",
            [](GameObject& o, std::uint32_t)
            {
                o.AddLong("salary", 1200);
                o.AddString("accounttype", "account3");
            });
    }
    for (int i = 0; i < kFacilities; ++i)
    {
        Add(id++, "open",
            [](GameObject& o, std::uint32_t n)
            {
                o.AddLong("maintenance", 50 + static_cast<std::int32_t>(n % 100));
                o.AddLong("maintenancemonth", 0);
                o.AddInt64("maintenancetotal", 0);
                o.AddString("accounttype", "account" + std::to_string(n % kAccountTypes));
                o.AddLong("income", 10);
                o.AddInt64("incometotal", 0);
                o.AddBool(n % 2 ? "service" : "decoration", true);
            });
    }
    for (; id <= kObjects - reserved; ++id)
    {
        Add(id, id % 4 ? "plant" : nullptr, nullptr);
    }
    GLOBALDATE()->SetStartDate(1, 1, 1);
    STATISTIC()->Reset();
}

void TearDown()
{
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
    DestroySingletons();
}

void BM_EvaluateMonth(benchmark::State& state)
{
    MakePark();
    Statistic* statistic = STATISTIC();
    for (auto _ : state)
    {
        statistic->EvaluateMonth();
    }
    benchmark::DoNotOptimize(statistic->m_parkSellValue);
    TearDown();
}
BENCHMARK(BM_EvaluateMonth)->Unit(benchmark::kMillisecond);

// 100 members of each kind the checks count, in the folders they are counted in; a third of them
// happy, a gorilla family among them.
void AddKindMembers(std::uint32_t firstId)
{
    static const struct
    {
        const wchar_t* folder;
        const char* kind;
        const char* flag;
    } kKinds[] = {
        {L"animal\\gazelle", "gazelle", "animal"},         {L"animal\\cougar", "cougar", "animal"},
        {L"animal\\gorilla", "gorilla", "animal"},         {L"animal\\hippo", "hippo", "animal"},
        {L"animal\\kingpenguin", "kingpenguin", "animal"}, {L"plant\\raintree", "raintree", "plant"},
    };
    std::uint32_t id = firstId;
    for (const auto& kind : kKinds)
    {
        for (int i = 0; i < kKindMembers; ++i, ++id)
        {
            GameObjectPtr object(new GameObject(L"member", kind.folder));
            object->SetId(id);
            object->AddBool("active", true);
            object->AddBool(kind.flag, true);
            object->AddString("kind", kind.kind);
            object->AddFloat("satisfaction", i % 3 == 0 ? 1.0f : 0.5f);
            object->AddShort("sex", static_cast<std::int16_t>(i % 2));
            GAMEOBJECTMANAGER()->AddObject(object);
        }
    }
}

const Achievement::Names& AllAchievementNames()
{
    static const Achievement::Names names{
        {"production", "happy_gazelle", "happy_cougar", "gorilla_family", "tiger_breeder", "hippo_breeder",
         "kingpenguin_preserver", "rainforest", "entranceincome", "serviceprofit", "profit", "parkvalue", "millionaire",
         "happy_visitors", "happyanimals", "happyspecies", "baby_boomer"},
        {"breeded_tigers", "happy_kingpenguins", "happy_raintrees", "happyanimals", "happyspecies", "breeded_animals"},
        {"happy_animals", "happy_visitors", "visitors", "parkvalue", "bank_balance"}};
    return names;
}

// The 22 checks of a game day with every name registered. With argument 1 ("locked") every day
// starts from a fresh table (every achievement locked, every stat and leaderboard 0), so each check
// examines its condition, the reached ones unlock and every stat and leaderboard is raised: the
// dearest day, the park's first. With 0 the table goes on from day to day: the achievements the
// park reaches unlock on the first day and are skipped after it, as in a long game.
void BM_AchievementChecks(benchmark::State& state)
{
    const bool locked = state.range(0) != 0;
    constexpr std::uint32_t kMembers = 6 * kKindMembers;
    MakePark(kMembers);
    AddKindMembers(kObjects - kMembers + 1);
    Achievement* achievement = ACHIEVEMENT();
    achievement->ApplyNames(AllAchievementNames());
    // A millionaire's park: the deposit check has an achievement to unlock.
    ECOSIM()->SetDeposit(2'000'000);
    Statistic* statistic = STATISTIC();
    statistic->EvaluateMonth();
    statistic->CollectMonth(true);
    if (GAMEOBJECTMANAGER()->GetObjects().size() != static_cast<std::size_t>(kObjects))
    {
        state.SkipWithError("the park is not 50,000 objects");
    }
    for (auto _ : state)
    {
        if (locked)
        {
            state.PauseTiming();
            achievement->ApplyNames(AllAchievementNames());
            state.ResumeTiming();
        }
        statistic->AdvanceAchievements();
    }
    // The park reaches some achievements: a day that unlocked none timed no unlock.
    if (!achievement->IsUserAchievementUnlocked("millionaire") ||
        !achievement->IsUserAchievementUnlocked("happy_gazelle"))
    {
        state.SkipWithError("the park reached none of its achievements");
    }
    TearDown();
}
BENCHMARK(BM_AchievementChecks)->ArgName("locked")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CollectMonth(benchmark::State& state)
{
    MakePark();
    Statistic* statistic = STATISTIC();
    statistic->EvaluateMonth();
    for (auto _ : state)
    {
        statistic->CollectMonth(false);
        state.PauseTiming();
        // Keep the history at one closed and one running month, as in the month it closes.
        statistic->Reset();
        statistic->CollectMonth(true);
        state.ResumeTiming();
    }
    TearDown();
}
BENCHMARK(BM_CollectMonth)->Unit(benchmark::kMicrosecond);

void BM_SaveAndLoadTenYears(benchmark::State& state)
{
    MakeEconomy();
    EcoSimImpl* economy = ECOSIM();
    Statistic* statistic = STATISTIC();
    statistic->Reset();
    for (int month = 0; month < 120; ++month)
    {
        for (const std::string& type : economy->GetAccountTypes())
        {
            economy->Transaction(type, 1000 + month, 1.0f, false, false, false);
            economy->Transaction(type, 400 + month, 1.0f, true, false, false);
        }
        statistic->m_parkSellValue = 1234567.25 + month;
        statistic->CollectMonth(true);
        if (month < 119)
        {
            statistic->CollectMonth(false);
        }
    }
    for (auto _ : state)
    {
        XMLDocument document;
        statistic->Save(document);
        statistic->Load(document, 27);
    }
    if (statistic->GetMonthCount() != 120)
    {
        state.SkipWithError("the history did not come back whole");
    }
    DestroySingletons();
}
BENCHMARK(BM_SaveAndLoadTenYears)->Unit(benchmark::kMillisecond);
} // namespace
