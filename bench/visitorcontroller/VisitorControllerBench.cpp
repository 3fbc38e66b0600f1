// The visitor controller on the collision system's benchmark location: pass 0 of one AI tick with
// 5,000 visitors under "visitorai" (interval 20) and "lastwaycelllist" (interval 10, 12 cells
// remembered), the bundled intervals. Every update rates the visitor's satisfaction, its weather
// items and its hand layer first. Most visitors walk a planned path and check that their
// target spot is still usable; one in ten stands deciding (a carried item, the need search, the
// ways and the return to its last way cell under the budget of 4), one in ten walks in way mode on
// a way cell, whose cells the way-cell memory records. The navigation pass carries the decisions
// out between the measured passes, so that visitors arrive, decide anew and walk on, and the
// graphic side takes the indications' changes there as it does every frame in the game.
#include "bench/visitorcontroller/BenchVisitors.h"

#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/LastWayCellListController.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorAIController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kBenchVisitors = 5000;
constexpr std::int32_t kBenchInterval = 20;
constexpr std::int32_t kBenchWayInterval = 10;
constexpr std::uint32_t kBenchWayMemory = 12;

struct VisitorWorld
{
    VisitorWorld()
    {
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GLOBALDATE()->m_TicksPerDay = 500;
        // The wanders' goals are drawn: a seeded generator gives every run the same path searches,
        // so that runs (and instruction counts) compare.
        MTRAND()->Seed(128);
        visitors.SetName("visitorai");
        visitors.SetUpdateInterval(kBenchInterval);
        wayCells.SetName("lastwaycelllist");
        wayCells.SetUpdateInterval(kBenchWayInterval);
        wayCells.SetMaxListSize(kBenchWayMemory);
        navigation.SetName("navigation");
        navigation.SetUpdateInterval(1);
        LoadIndications();
        std::mt19937 random(128);
        for (int i = 0; i < kBenchVisitors; ++i)
        {
            bool planned = false;
            GameObjectPtr visitor = benchvisitors::MakeVisitor(i, random, planned);
            walking += planned ? 1 : 0;
            objects.push_back(visitor);
            visitors.AddGameObject(visitor->GetId());
            wayCells.AddGameObject(visitor->GetId());
            navigation.AddGameObject(visitor->GetId());
        }
    }

    // The bundled indications, as the graphic system holds them in the game: the status each
    // update shows is found by its name (without them every update logged it as missing).
    static void LoadIndications()
    {
        std::vector<std::wstring> names;
        for (const auto& file :
             std::filesystem::directory_iterator(std::filesystem::path(MENAGERIE_DATA_DIR) / "init" / "indication"))
        {
            const std::string stem = file.path().stem().string();
            names.emplace_back(stem.begin(), stem.end());
        }
        std::sort(names.begin(), names.end());
        auto indications = std::make_unique<IndicationSystem>();
        for (const std::wstring& name : names)
        {
            indications->AddIndicationEntry(name, false);
        }
        GRAPHICSYSTEM()->indications = std::move(indications);
    }

    // What the graphic side does with every shown change in each frame.
    void TakeIndicationChanges()
    {
        for (const GameObjectPtr& visitor : objects)
        {
            if (visitor->HasBool(INDICATIONOBJECTCHANGE))
            {
                *visitor->BoolAt(INDICATIONOBJECTCHANGE) = false;
            }
        }
    }

    std::vector<GameObjectPtr> objects;
    VisitorAIController visitors;
    LastWayCellListController wayCells;
    NavigationController navigation;
    int walking = 0;
};

VisitorWorld& Visitors()
{
    static VisitorWorld world;
    return world;
}

// Goal: 2 ms per tick (1.5 ms before the satisfaction joined the update).
void BM_VisitorControllerPass0(benchmark::State& state)
{
    VisitorWorld& world = Visitors();
    AITime* time = AITIME();
    for (auto _ : state)
    {
        ++time->m_Count;
        world.visitors.UpdateObjects();
        world.wayCells.UpdateObjects();
        state.PauseTiming();
        world.navigation.UpdateObjects();
        world.TakeIndicationChanges();
        state.ResumeTiming();
    }
    std::int32_t walking = 0;
    std::int32_t remembering = 0;
    for (const GameObjectPtr& visitor : world.objects)
    {
        walking += *visitor->LongAt(AISTATE) == 5 ? 1 : 0;
        remembering += visitor->IntListAt(LASTWAYCELLLIST)->empty() ? 0 : 1;
    }
    state.counters["planned"] = static_cast<double>(world.walking);
    state.counters["walking"] = static_cast<double>(walking);
    state.counters["remembering"] = static_cast<double>(remembering);
}
BENCHMARK(BM_VisitorControllerPass0)->Unit(benchmark::kMillisecond);
} // namespace
