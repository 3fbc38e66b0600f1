// The game's need controller over a park's worth of actors: 5,000 actors with 12 needs each, one
// AI step of the controller with the rules the actors meet most (suckling, mounted, served
// needs). Interval 1: every object updated every step, every need sinking, the needs of the
// eating animation rising (the most one step can do). Interval 10, as the bundled settings: a
// tenth of the objects per step, each decaying on every update (the bundled decay comes every
// fifth update, so a step there does less).
#include "base/Application/EventSystem.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AISystemImpl.h"
#include "base/time/AITime.h"
#include "base/utils/Singleton.h"
#include "game/ai/NeedController.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr NeedCode kNeeds[12] = {10, 16, 17, 21, 22, 31, 35, 36, 37, 38, 40, 54};
constexpr std::uint32_t kActors = 5000;

void BM_NeedControllerStep(benchmark::State& state)
{
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    auto* controller = new NeedController;
    controller->SetName("need");
    controller->SetUpdateInterval(static_cast<std::int32_t>(state.range(0)));
    controller->ReadSettings();
    AISYSTEM()->RegisterController("need", controller, 0);
    std::vector<GameObjectPtr> actors;
    actors.reserve(kActors);
    for (std::uint32_t id = 1; id <= kActors; ++id)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"actor", L"bench", id);
        bool added = false;
        std::vector<NeedCode>& list = *object->AddNeedList("needlist", &added);
        for (const NeedCode need : kNeeds)
        {
            list.push_back(need);
            object->AddFloat(NeedCodes::MakeKeyName("need", need).c_str(), 0.01f);
            object->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), 0.5f);
            object->AddFloat(NeedCodes::MakeKeyName("speed", need).c_str(), 0.01f);
        }
        object->AddAnimCode("animation", id % 2 == 0 ? NeedCodes::GetAnimation(36) : kAnimWalk);
        object->AddBool("animal", id % 3 == 0);
        object->AddLong("aistate", 1);
        object->AddFloat("satisfaction", 1.0f);
        controller->AddGameObject(id);
        actors.push_back(object);
    }
    AITime* time = AITIME();
    for (auto _ : state)
    {
        time->IncCount();
        controller->UpdateObjects();
    }
    benchmark::DoNotOptimize(*actors.front()->FloatAtByName("sateat"));
    actors.clear();
    DestroySingletons();
    AnimCodes::ReleaseTables();
    NeedCodes::ReleaseTables();
}
BENCHMARK(BM_NeedControllerStep)->ArgName("interval")->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
} // namespace
