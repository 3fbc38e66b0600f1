// The check for orphaned attachments that runs after every load, over 50,000 objects: 25,000
// holders, each listing one parentless texture layer in its LAYERIDLIST, so every layer is a
// candidate that the lists must clear (goal: 50 ms). Nothing is destroyed, so every run walks
// the same park. Beside it, the game actions' rows that run every tick (focus animation,
// screenshot step and nudging, animation dialog) over the same park, one object focused (their
// share of the 0.2 ms tick goal). Without a renderer there is no focus arrow to move and no
// application with an editor dialog, so this is their cost when they have nothing to do.
#include "base/Application/EventData.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/shell/TestImpl.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::uint32_t kHolders = 25000;

void BuildAttachmentPark()
{
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    for (std::uint32_t i = 0; i < kHolders; ++i)
    {
        const std::uint32_t holderId = 1 + 2 * i;
        const std::uint32_t layerId = holderId + 1;
        GameObjectPtr holder;
        objects->CreateObject(holder, L"piece", L"test", holderId);
        holder->EmplaceVariable<VariableMap::ULongList>(LAYERIDLIST).first->value = {layerId};
        GameObjectPtr layer;
        objects->CreateObject(layer, L"piece", L"test", layerId);
        layer->EmplaceVariable<VariableMap::String>(TEXTURELAYER);
        layer->EmplaceVariable<VariableMap::ULong>(PARENTID).first->value = 0;
    }
}

void BM_CheckForInvalidAttachments(benchmark::State& state)
{
    ERROR()->consoleEnabled = false;
    BuildAttachmentPark();
    for (auto _ : state)
    {
        TestImpl::CheckForInvalidAttachments();
    }
    state.counters["objects"] = static_cast<double>(GAMEOBJECTMANAGER()->GetObjects().size());
    DestroySingletons();
}
BENCHMARK(BM_CheckForInvalidAttachments)->Unit(benchmark::kMillisecond);

void BM_GameActionTickRows(benchmark::State& state)
{
    ERROR()->consoleEnabled = false;
    BuildAttachmentPark();
    FOCUSSYSTEM()->AddFocusObject(1, CFocusSystemImpl::kMainList, 0);
    TestImpl actions;
    EventData tick;
    tick.type = evtTimer;
    int n = 0;
    for (auto _ : state)
    {
        tick.time = 0.02f * static_cast<float>(++n);
        benchmark::DoNotOptimize(actions.AnimateFocus(tick));
        benchmark::DoNotOptimize(actions.OnUpdate(tick));
        benchmark::DoNotOptimize(actions.SetUserAnimation(tick));
    }
    state.counters["objects"] = static_cast<double>(GAMEOBJECTMANAGER()->GetObjects().size());
    DestroySingletons();
}
BENCHMARK(BM_GameActionTickRows)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
