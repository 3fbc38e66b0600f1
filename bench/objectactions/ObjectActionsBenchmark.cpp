// One SelectGameObject in the park ("ingame") without screens, among 1,000 animals on a 249 x 249
// ground (8 tiles of 32 points, cells of 100): each iteration selects the next animal, so the
// deselection of the one before, the build system's selection and its focus (focus lists and the
// terrain's selection rectangle) all run. Goal: 0.2 ms.
#include "FixtureTerrain.h"
#include "MinimalApplication.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
void BM_SelectGameObject(benchmark::State& state)
{
    MinimalApplication application;
    application.RequestState("ingame", true);
    application.StringStateMachine::Update();
    if (!testsupport::MakeFixtureTerrain(8, 32, 100.0f) || TERRAIN()->GetNumGridPoints() != 249)
    {
        state.SkipWithError("no terrain");
        return;
    }
    ScreensHooks hooks;
    AddBuildSystemScreensHooks(hooks);
    ScreensHooks::Install(hooks);
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 1000; ++i)
    {
        GameObjectPtr animal;
        if (!GAMEOBJECTMANAGER()->CreateObject(animal, L"zebra", L"animal", 0))
        {
            state.SkipWithError("no object");
            return;
        }
        animal->AddBool("actor", true);
        animal->AddVec3("dimension", Vec3f{120.0f, 60.0f, 90.0f});
        animal->AddVec3("translation",
                        Vec3f{static_cast<float>(i % 200) * 100.0f, static_cast<float>(i / 5) * 100.0f, 0.0f});
        ids.push_back(animal->GetId());
    }
    if (!SelectGameObject(ids.back(), false) || FOCUSSYSTEM()->GetFirstFocusObject() != ids.back())
    {
        state.SkipWithError("the animal was not selected and focused");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(SelectGameObject(ids[next], false));
        next = (next + 1) % ids.size();
    }
    ScreensHooks::Reset();
    DeleteSingleton<BuildSystemImpl>();
    DeleteSingleton<CFocusSystemImpl>();
    DeleteSingleton<GameObjectManager>();
    testsupport::DropFixtureTerrain();
}
BENCHMARK(BM_SelectGameObject)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
