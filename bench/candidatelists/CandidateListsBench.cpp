// The candidate lists on the collision system's benchmark location: one AI step of the interactor
// list, cell list and need position controllers over 5,000 visitors and 500 animals at the
// bundled intervals (10, 10 and 20), with lists that have been rated (the steady state between
// two rating rounds: no new interactors, no path search), and one rating step by path whose entry
// lies outside the actor's influence (no path search), with no rated entries before it and after
// the quick re-test of seven.
#include "bench/collisionsystem/CollisionBenchScene.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AISystemImpl.h"
#include "base/time/AITime.h"
#include "game/ai/CellListController.h"
#include "game/ai/GameActorController.h"
#include "game/ai/InteractorListController.h"
#include "game/ai/NeedPositionController.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
using namespace collisionbench;

constexpr int kVisitors = 5000;
constexpr int kAnimals = 500;
constexpr int kTroughs = 200;
constexpr int kListed = 8;
constexpr NeedCode kBenchWater = 16;

// Visitors drink, eat and rest; animals drink, eat, swim and rest.
const std::vector<NeedCode> kVisitorNeeds{16, 36, 10};
const std::vector<NeedCode> kAnimalNeeds{16, 36, 6, 10};

struct ListWorld
{
    ListWorld()
    {
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        BenchWorld& world = World();
        AISYSTEM()->RegisterController("actor", new GameActorController, 0);
        std::mt19937 random(115);
        std::uniform_real_distribution<float> place(1200.0f, 50000.0f);
        std::vector<std::uint32_t> troughIds;
        for (int i = 0; i < kTroughs; ++i)
        {
            GameObjectPtr trough = world.MakeActor(place(random), place(random));
            *trough->BoolAt(KeyOf("actor")) = false;
            trough->AddBool("active", true);
            trough->AddBool("interactorfront", true);
            trough->AddFloat(NeedCodes::MakeKeyName("offer", kBenchWater).c_str(), 1.0f);
            troughIds.push_back(trough->GetId());
            troughs.push_back(trough);
        }
        for (int i = 0; i < kVisitors + kAnimals; ++i)
        {
            const bool visitor = i < kVisitors;
            GameObjectPtr actor = world.MakeActor(place(random), place(random));
            *actor->StringAt(KeyOf("collisiontype")) = visitor ? "visitor" : "animal";
            actor->AddBool(visitor ? "visitor" : "animal", true);
            actor->AddAnimCode("animation", 110);
            for (const NeedCode need : visitor ? kVisitorNeeds : kAnimalNeeds)
            {
                actor->AddFloat(NeedCodes::MakeKeyName("need", need).c_str(), 1.0f);
            }
            AppGameObject::RegisterVariables(actor.Get());
            actor->AddFloat("influenceradius", 2000.0f);
            *actor->FloatAt(INFLUENCERADIUS) = 2000.0f;
            actor->controllerName = "actor";
            world.collision->AddGameObject(actor);
            // A rated water list: the round is through, the decisions have not wrapped it yet.
            std::vector<std::uint32_t> listed;
            for (int k = 0; k < kListed; ++k)
            {
                listed.push_back(troughIds[static_cast<std::size_t>((i * 7 + k * 13) % kTroughs)]);
            }
            *actor->ULongListAt(NeedCodes::GetKey(NeedKey::List, kBenchWater)) = listed;
            *actor->FloatListAt(NeedCodes::GetKey(NeedKey::ListValue, kBenchWater)) = std::vector<float>(kListed, 0.5f);
            *actor->ULongAt(NeedCodes::GetKey(NeedKey::ListPos, kBenchWater)) = kListed;
            actors.push_back(actor);
            for (AIController* controller : std::initializer_list<AIController*>{&interactors, &cells, &positions})
            {
                controller->AddGameObject(actor->GetId());
            }
        }
        interactors.SetUpdateInterval(10);
        cells.SetUpdateInterval(10);
        positions.SetUpdateInterval(20);
        interactors.SetMaxRange(3200.0f);
        cells.SetMaxRange(3200.0f);
    }

    static KeyId KeyOf(const char* name) { return Scene::KeyOf(name); }

    std::vector<GameObjectPtr> troughs;
    std::vector<GameObjectPtr> actors;
    InteractorListController interactors;
    CellListController cells;
    NeedPositionController positions;
};

ListWorld& Lists()
{
    static ListWorld lists;
    return lists;
}

void BM_CandidateListsAIStep(benchmark::State& state)
{
    ListWorld& lists = Lists();
    AITime* time = AITIME();
    CollisionSystemImpl* collision = World().collision;
    collision->pathQueried = false;
    // 0: the three controllers; 1, 2, 3: the interactor lists, the cell lists, the need positions alone.
    const auto only = state.range(0);
    for (auto _ : state)
    {
        ++time->m_Count;
        if (only == 0 || only == 1)
        {
            lists.interactors.UpdateObjects();
        }
        if (only == 0 || only == 2)
        {
            lists.cells.UpdateObjects();
        }
        if (only == 0 || only == 3)
        {
            lists.positions.UpdateObjects();
        }
    }
    if (collision->pathQueried)
    {
        state.SkipWithError("a path was searched in the steady state");
    }
}
BENCHMARK(BM_CandidateListsAIStep)
    ->ArgName("only")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_RateInteractorByPathWithoutSearch(benchmark::State& state)
{
    ListWorld& lists = Lists();
    const GameObjectPtr& actor = lists.actors.front();
    CollisionSystemImpl* collision = World().collision;
    const KeyId list = NeedCodes::GetKey(NeedKey::List, kBenchWater);
    const KeyId values = NeedCodes::GetKey(NeedKey::ListValue, kBenchWater);
    const KeyId cursor = NeedCodes::GetKey(NeedKey::ListPos, kBenchWater);
    // `rated` troughs in the actor's area, rated before; the next, at the cursor, far outside it.
    const auto rated = static_cast<std::uint32_t>(state.range(0));
    const PathPosition here = *actor->PositionAt(POSITION);
    std::vector<std::uint32_t> ids;
    for (std::uint32_t k = 0; k <= rated; ++k)
    {
        GameObjectPtr trough = lists.troughs[k];
        const std::int32_t offset = k < rated ? 100 * static_cast<std::int32_t>(k + 1) : 3000;
        *trough->PositionAt(POSITION) = PathPosition{here.x + offset, here.y, here.cell};
        ids.push_back(trough->GetId());
    }
    *actor->ULongListAt(list) = ids;
    collision->pathQueried = false;
    for (auto _ : state)
    {
        *actor->FloatListAt(values) = std::vector<float>(rated + 1, 0.5f);
        *actor->ULongAt(cursor) = rated;
        RateInteractorByPath(lists.interactors, actor, list, values, cursor, kBenchWater, 2);
    }
    if (collision->pathQueried || *actor->ULongAt(cursor) != rated + 1)
    {
        state.SkipWithError("the step searched a path or did not rate its entry");
    }
}
BENCHMARK(BM_RateInteractorByPathWithoutSearch)
    ->ArgName("rated")
    ->Arg(0)
    ->Arg(7)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
} // namespace
