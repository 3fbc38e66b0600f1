// An actor's need-driven decision on the collision system's benchmark location: a thirsty actor
// looks through 20 rated drinking places of its list, none of which lies in its area of
// influence, so every candidate is checked and no path is searched.
#include "bench/collisionsystem/CollisionBenchScene.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/ai/GameActorController.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
using namespace collisionbench;

// A static actor with a single need is set up once on the shared benchmark world, together with
// the drinking places whose ids, ratings and list position are stored as variables on the actor.
// The timed loop asks the controller for a decision on that same actor each time. Afterwards the
// reported need and the collision system's path flag show whether the intended case was measured.
constexpr NeedCode kWater = 16;
constexpr int kCandidates = 20;

struct ThirstyActor
{
    ThirstyActor()
    {
        TheScene();
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        BenchWorld& world = World();
        actor = world.MakeActor(100.0f, 100.0f);
        *actor->StringAt(Scene::KeyOf("collisiontype")) = "visitor";
        actor->AddAnimCode("animation", 110);
        AppGameObject::RegisterVariables(actor.Get());
        actor->AddFloat(NeedCodes::MakeKeyName("need", kWater).c_str(), 1.0f);
        actor->AddFloat(NeedCodes::MakeKeyName("sat", kWater).c_str(), 0.2f);
        // The list may already be there once the variables are registered. Either branch leaves
        // water as its only need.
        if (actor->HasNeedCodeList(NEEDLIST))
        {
            *actor->NeedCodeListAt(NEEDLIST) = {kWater};
        }
        else
        {
            actor->AddNeedCodeList("needlist", {kWater});
        }
        // The write after AddFloat sets the radius to 50 even where the variable existed before.
        actor->AddFloat("influenceradius", 50.0f);
        *actor->FloatAt(INFLUENCERADIUS) = 50.0f;
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < kCandidates; ++i)
        {
            // The places stand at x 3000 to 3760 and y 3000. From the actor at (100, 100) the
            // nearest is about 4,100 away, far beyond the radius of 50.
            GameObjectPtr trough = world.MakeActor(3000.0f + 40.0f * static_cast<float>(i), 3000.0f);
            *trough->BoolAt(Scene::KeyOf("actor")) = false;
            trough->AddBool("active", true);
            trough->AddFloat(NeedCodes::MakeKeyName("offer", kWater).c_str(), 1.0f);
            *trough->PositionAt(POSITION) = cPosition{3000 + 40 * i, 3000, 0};
            ids.push_back(trough->GetId());
            troughs.push_back(trough);
        }
        // Ids and ratings belong together by index, so both lists need kCandidates entries. Equal
        // ratings of 1.0 favour no candidate.
        actor->AddULongList(NeedCodes::MakeKeyName("list", kWater).c_str(), ids);
        actor->AddFloatList(NeedCodes::MakeKeyName("list", kWater, "value").c_str(),
                            std::vector<float>(kCandidates, 1.0f));
        actor->AddULong(NeedCodes::MakeKeyName("list", kWater, "pos").c_str(), 0);
    }

    GameObjectPtr actor;
    std::vector<GameObjectPtr> troughs;
    GameActorController controller;
};

ThirstyActor& Thirsty()
{
    static ThirstyActor thirsty;
    return thirsty;
}

void BM_SeekNeedSatisfaction20Candidates(benchmark::State& state)
{
    ThirstyActor& thirsty = Thirsty();
    CollisionSystemImpl* collision = World().collision;
    // Starts at a value other than kWater, so the check after the loop passes only if the call has
    // written the need.
    NeedCode need = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(thirsty.controller.SeekNeedSatisfaction(thirsty.actor, need, false));
    }
    if (need != kWater || collision->pathQueried)
    {
        state.SkipWithError("the decision did not look at water alone, or searched a path");
    }
}
BENCHMARK(BM_SeekNeedSatisfaction20Candidates)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
} // namespace
