// The game's actor controller on an idle actor: one update (care indicator, way-point counter,
// the state machine's update message with the global state's turn, the due posted messages) of
// an actor that holds (state 4) and of one that decides but has no ground under it yet (state 2
// without gravity: the search area is set and cleared, nothing is decided).
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/Singleton.h"
#include "game/ai/GameActorController.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
void BM_IdleActorUpdate(benchmark::State& state)
{
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    {
        GameActorController controller;
        controller.SetName("actor");
        controller.SetUpdateInterval(10);
        GameObjectPtr actor;
        GAMEOBJECTMANAGER()->CreateObject(actor, L"actor", L"bench", 1);
        const auto aiState = static_cast<std::int32_t>(state.range(0));
        actor->AddLong("aistate", aiState);
        actor->AddLong("aistatetarget", aiState);
        actor->AddBool("aistatechange", false);
        actor->AddBool("gravitymode", false);
        actor->AddFloat("influenceradius", 500.0f);
        actor->AddPosition("position", PathPosition{100, 100, 0});
        actor->AddUShort("lastwaypointactionkeyreset", 0);
        actor->AddLong("lastwaypointactionkey", 0);
        actor->AddAnimCode("targetanim", kAnimStand);
        actor->AddAnimCode("animation", kAnimStand);
        actor->AddWString("indicationobjectvisualisation", L"");
        for (auto _ : state)
        {
            controller.UpdateObject(actor);
        }
        benchmark::DoNotOptimize(*actor->LongAtByName("aistate"));
    }
    DestroySingletons();
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
}
BENCHMARK(BM_IdleActorUpdate)->ArgName("state")->Arg(4)->Arg(2)->Unit(benchmark::kNanosecond);
} // namespace
