// One update of a door with 20 actors around it, none of whom it opens for (each is looked at in
// full: the area, the height band and every name of OPENFOR), and one with the opener last in
// line; and the trigger animation of an automatic gate in the same crowd.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/DoorController.h"
#include "game/ai/TriggerAnimController.h"

#include "FixtureTerrain.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
constexpr int kDoorCandidates = 20;

GameObjectPtr MakeBenchObject(std::uint32_t id, float x, float y)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"thing" + std::to_wstring(id), L"bench", id);
    object->AddVec3("translation", NiPoint3(x, y, 0.0f));
    object->AddVec3("rotation", NiPoint3(0.0f, 0.0f, 0.3f));
    object->AddVec3("dimension", NiPoint3(20.0f, 20.0f, 40.0f));
    object->AddInt("cell", -1);
    return object;
}

// A door at the middle of a small terrain with the actors standing in a ring around it, all in
// its trigger area; the last one opens it when `opener`.
template <class Controller> void RunDoorUpdate(benchmark::State& state, bool opener)
{
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    {
        if (!testsupport::MakeFixtureTerrain(1, 17, 100.0f))
        {
            std::abort();
        }
        CELLPARTITIONSYSTEM()->Initialize({});
        GAMEOBJECTMANAGER()->AddIndexFlag(ACTOR);
        GameObjectPtr door = MakeBenchObject(1, 800.0f, 800.0f);
        door->AddStringList("openfor", {"visitor", "staff"});
        door->AddFloat("maxtime", 1.0f);
        door->AddBool("graphic", true);
        door->AddAnimCode("animation", 110);
        door->AddAnimCode("targetanim", 110);
        CELLPARTITIONSYSTEM()->AddObject(door);
        for (int i = 0; i < kDoorCandidates; ++i)
        {
            const float x = 760.0f + 4.0f * static_cast<float>(i);
            GameObjectPtr actor = MakeBenchObject(static_cast<std::uint32_t>(10 + i), x, 760.0f + 2.0f * i);
            actor->AddBool("actor", true);
            actor->AddBool("active", true);
            actor->AddBool("animal", true);
            if (opener && i + 1 == kDoorCandidates)
            {
                actor->AddBool("staff", true);
            }
            GAMEOBJECTMANAGER()->AddObject(actor);
            CELLPARTITIONSYSTEM()->AddObject(actor);
        }
        Controller controller;
        controller.SetName("door");
        for (auto _ : state)
        {
            controller.UpdateObject(door);
        }
        benchmark::DoNotOptimize(door->GetChangedKeys().size());
    }
    GAMEOBJECTMANAGER()->Clear();
    DestroySingletons();
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
}

void BM_DoorUpdate(benchmark::State& state)
{
    RunDoorUpdate<DoorController>(state, state.range(0) != 0);
}
BENCHMARK(BM_DoorUpdate)->ArgName("opener")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

void BM_TriggerAnimUpdate(benchmark::State& state)
{
    RunDoorUpdate<TriggerAnimController>(state, false);
}
BENCHMARK(BM_TriggerAnimUpdate)->Unit(benchmark::kNanosecond);
} // namespace
