// The AI's code tables and the need step: building the animation and need tables at start-up
// (over a fresh key registry, as the program starts, and over one that knows the words already),
// and one need step of an object with 12 needs, all of them rising and sinking on every update
// (the decrease interval equal to the update interval: the most work a step does).
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/BaseNeedController.h"
#include "base/time/AITime.h"
#include "base/utils/Singleton.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr NeedCode kNeeds[12] = {1, 8, 10, 16, 17, 22, 33, 35, 36, 37, 38, 40};

// Every need is being satisfied, at the rate it sinks, so the values stay in the middle.
class AllNeedsController : public BaseNeedController
{
public:
    bool CollectActiveNeeds(const GameObjectPtr&) override
    {
        ClearActiveNeeds();
        for (const NeedCode need : kNeeds)
        {
            AddActiveNeed(need);
        }
        return true;
    }
};

void BM_InitializeCodeTables(benchmark::State& state)
{
    const bool freshRegistry = state.range(0) != 0;
    for (auto _ : state)
    {
        if (freshRegistry)
        {
            state.PauseTiming();
            DeleteSingleton<KeyRegistry>();
            KEYREGISTRY();
            state.ResumeTiming();
        }
        AnimCodes::InitializeTables();
        benchmark::DoNotOptimize(NeedCodes::InitializeTables());
    }
    AnimCodes::ReleaseTables();
    NeedCodes::ReleaseTables();
    DestroySingletons();
}
BENCHMARK(BM_InitializeCodeTables)->ArgName("fresh")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_UpdateNeeds(benchmark::State& state)
{
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"animal", L"bench", 1);
    bool added = false;
    std::vector<NeedCode>& list = *object->AddNeedList("needlist", &added);
    for (const NeedCode need : kNeeds)
    {
        list.push_back(need);
        object->AddFloat(NeedCodes::MakeKeyName("need", need).c_str(), 0.5f);
        object->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), 0.5f);
        object->AddFloat(NeedCodes::MakeKeyName("speed", need).c_str(), 0.5f);
    }
    object->AddBool("animal", true);
    object->AddLong("aistate", 1);

    auto* controller = new AllNeedsController;
    controller->SetName("need");
    controller->ReadSettings();
    AITime* time = AITIME();
    for (auto _ : state)
    {
        time->IncCount();
        controller->UpdateNeeds(object);
    }
    benchmark::DoNotOptimize(*object->FloatAtByName("sateat"));
    delete controller;
    object = GameObjectPtr();
    GAMEOBJECTMANAGER()->Clear();
    AnimCodes::ReleaseTables();
    NeedCodes::ReleaseTables();
    DestroySingletons();
}
BENCHMARK(BM_UpdateNeeds)->Unit(benchmark::kNanosecond);
} // namespace
