// The visitor controller on the collision system's benchmark location: pass 0 of one AI tick with
// 5,000 visitors under "visitorai" (interval 20) and "lastwaycelllist" (interval 10, 12 cells
// remembered), the bundled intervals. Every update rates the visitor's satisfaction, its weather
// items and its hand layer first. Most visitors walk a planned path and check that their
// target spot is still usable; one in ten stands deciding (a carried item, the need search, the
// ways and the return to its last way cell under the budget of 4), one in ten walks in way mode on
// a way cell, whose cells the way-cell memory records. The navigation pass carries the decisions
// out between the measured passes, so that visitors arrive, decide anew and walk on.
#include "bench/collisionsystem/CollisionBenchScene.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/LastWayCellListController.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorAIController.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
using namespace collisionbench;

constexpr int kBenchVisitors = 5000;
constexpr std::int32_t kBenchInterval = 20;
constexpr std::int32_t kBenchWayInterval = 10;
constexpr std::uint32_t kBenchWayMemory = 12;
constexpr NeedCode kBenchDrink = 37;
constexpr NeedCode kBenchToilet = 35;

// What the satisfaction, the weather items and the hand layer read on every update: a visit
// planned over days, a wait limit, the diversity and park ratings of the bundled grown-up (some of
// them lacking, so that the factors apply and the ratings recover), the weather minded and the
// layered animations.
void AddSatisfactionVariables(GameObject& visitor)
{
    visitor.AddFloat("satisfaction", 1.0f);
    visitor.AddFloatList("listsatisfaction", {});
    visitor.AddLong("maxdurationvisit", 4);
    visitor.AddLong("durationvisit", 2);
    visitor.AddFloat("maxwaittime", 30.0f);
    visitor.AddFloat("mindiversity", 0.5f);
    visitor.AddFloat("satdiversitydrink", 0.6f);
    visitor.AddFloat("satdiversitycomfort", 1.0f);
    visitor.AddFloat("satdiversityeat", 0.8f);
    visitor.AddFloat("satanimaldiversity", 0.7f);
    visitor.AddFloat("animalworld", 0.4f);
    visitor.AddFloat("satdecoration", 1.0f);
    visitor.AddFloat("satplants", 0.9f);
    visitor.AddFloat("satcleanness", 1.0f);
    visitor.AddFloat("maxweather", 0.5f);
    visitor.AddULongList("layeranimtypelist", {});
    visitor.AddFloatList("layeranimweightlist", {});
}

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
        BenchWorld& world = World();
        visitors.SetName("visitorai");
        visitors.SetUpdateInterval(kBenchInterval);
        wayCells.SetName("lastwaycelllist");
        wayCells.SetUpdateInterval(kBenchWayInterval);
        wayCells.SetMaxListSize(kBenchWayMemory);
        navigation.SetName("navigation");
        navigation.SetUpdateInterval(1);
        std::mt19937 random(128);
        std::uniform_real_distribution<float> place(1200.0f, 50000.0f);
        std::uniform_real_distribution<float> step(-1500.0f, 1500.0f);
        for (int i = 0; i < kBenchVisitors; ++i)
        {
            float x = place(random);
            float y = place(random);
            const int kind = i % 10;
            if (kind == 1)
            {
                // On the way of the location's columns 7, 47, 87 ...
                x = static_cast<float>((7 + 40 * (i / 10 % 6)) * kCellSize);
            }
            GameObjectPtr visitor = world.MakeActor(x, y);
            *visitor->StringAt(Scene::KeyOf("collisiontype")) = "visitor";
            visitor->AddBool("visitor", true);
            visitor->AddLong("defaultage", i % 3 == 0 ? 10 : 35);
            visitor->AddULongList("inventorylist", {});
            for (const NeedCode need : {kBenchDrink, kBenchToilet})
            {
                visitor->AddFloat(NeedCodes::MakeKeyName("need", need).c_str(), 1.0f);
                visitor->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), 0.9f);
            }
            visitor->AddNeedCodeList("needlist", {kBenchDrink, kBenchToilet});
            visitor->AddFloat("turntolerance", 5.0f);
            visitor->AddAnimCode("animation", kAnimStand);
            visitor->AddVec3("movewalk", Vec3f(2.5f, 0.0f, 0.0f));
            visitor->AddVec3("moverun", Vec3f(6.0f, 0.0f, 0.0f));
            visitor->AddVec3("moveturnleft", Vec3f(0.0f, 0.0f, -0.1f));
            visitor->AddVec3("moveturnright", Vec3f(0.0f, 0.0f, 0.1f));
            visitor->AddLong("aistate", 2);
            visitor->AddLong("aistatetarget", 2);
            visitor->AddBool("aistatechange", false);
            AppGameObject::RegisterVariables(visitor.Get());
            *visitor->FloatAt(INFLUENCERADIUS) = 2000.0f;
            *visitor->AnimCodeAt(TARGETANIM) = kAnimStand;
            *visitor->BoolAt(GRAVITYMODE) = true;
            const std::int32_t cell = world.collision->CellAtPoint(x, y);
            visitor->AddInt("cell", cell);
            // The last way cell comes from the way-cell memory as the visitor walks the ways.
            visitor->AddInt("lastwaycell", -1);
            visitor->AddFloat("lastwaycelldirection", -1.0f);
            visitor->AddInt64("visittime", 0);
            AddSatisfactionVariables(*visitor);
            visitor->controllerName = "visitorai";
            world.collision->AddGameObject(visitor);
            if (kind != 0)
            {
                // Walking a planned path to a spot nearby.
                const cPosition target = world.collision->MeshPositionAtFloat(x + step(random), y + step(random));
                if (target.cell != -1 &&
                    NavigationController::GoTo(visitor, target, -1.0f, kAnimStand, GameObjectPtr(), 0, false))
                {
                    *visitor->AnimCodeAt(ANIMATION) = kAnimWalk;
                    *visitor->LongAt(AISTATE) = 5;
                    *visitor->LongAt(AISTATETARGET) = 5;
                    ++walking;
                }
            }
            if (kind == 1)
            {
                *visitor->BoolAt(WAYMODE) = true;
            }
            objects.push_back(visitor);
            visitors.AddGameObject(visitor->GetId());
            wayCells.AddGameObject(visitor->GetId());
            navigation.AddGameObject(visitor->GetId());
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
