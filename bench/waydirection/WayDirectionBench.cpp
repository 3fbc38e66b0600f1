// The strolling visitor's choice of a heading along the ways on the collision system's benchmark
// location (ways one cell wide running north and south every 40 columns): a visitor facing the
// grass beside the way, north of it walked lately, so the search turns through the grass and the
// visited cell before it finds south; and a visitor in a dead end, every way cell around walked
// lately, so all eight headings are tried.
#include "bench/collisionsystem/CollisionBenchScene.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/MTRand.h"
#include "game/ai/ChooseWayDirection.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using namespace collisionbench;

constexpr std::int32_t kWayColumn = 47;
constexpr std::int32_t kWayRow = 100;

struct StrollWorld
{
    StrollWorld()
    {
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        BenchWorld& world = World();
        const std::int32_t side = world.terrain->GetIndexMap().m_Width;
        const std::int32_t cell = kWayColumn + kWayRow * side;
        north = cell - side;
        south = cell + side;
        if (!world.collision->IsWayCell(cell) || !world.collision->IsWayCell(north) ||
            !world.collision->IsWayCell(south))
        {
            std::abort();
        }
        const PathPosition place = world.collision->GetCellMeshPosition(cell);
        visitor = world.MakeActor(static_cast<float>(place.x) + 0.5f, static_cast<float>(place.y) + 0.5f);
        *visitor->StringAt(COLLISIONTYPE) = "visitor";
        visitor->AddBool("visitor", true);
        AppGameObject::RegisterVariables(visitor.Get());
        world.collision->AddGameObject(visitor);
        *visitor->IntAt(CELL) = cell;
        *visitor->BoolAt(WAYMODE) = true;
    }

    GameObjectPtr visitor;
    std::int32_t north = -1;
    std::int32_t south = -1;
};

StrollWorld& Stroll()
{
    static StrollWorld world;
    return world;
}

void RunChoice(benchmark::State& state, const std::vector<std::int32_t>& visited, bool expected)
{
    StrollWorld& world = Stroll();
    GameObjectPtr visitor = world.visitor;
    *visitor->IntListAt(LASTWAYCELLLIST) = visited;
    MTRAND()->Seed(128);
    for (auto _ : state)
    {
        // Facing east, onto the grass beside the way.
        *visitor->FloatAt(PREFERREDDIRECTION) = 0.0f;
        const bool found = ChooseWayDirection(visitor);
        benchmark::DoNotOptimize(found);
        if (found != expected)
        {
            state.SkipWithError("unexpected answer");
            break;
        }
    }
}

void BM_ChooseWayDirection(benchmark::State& state)
{
    RunChoice(state, {Stroll().north}, true);
}
BENCHMARK(BM_ChooseWayDirection)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ChooseWayDirectionDeadEnd(benchmark::State& state)
{
    RunChoice(state, {Stroll().north, Stroll().south}, false);
}
BENCHMARK(BM_ChooseWayDirectionDeadEnd)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
} // namespace
