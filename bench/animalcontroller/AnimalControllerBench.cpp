// The animal controller on the collision system's benchmark location: one AI tick of pass 0 with
// 500 animals at the bundled interval (2), each drinking at a trough (state 16: the interaction
// is watched, the trough's offer is judged again, the global state looks for death, birth and
// rest), and one judgement of a trough by an animal (CanSatisfyNeed).
#include "bench/collisionsystem/CollisionBenchScene.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "game/ai/AnimalAIController.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
using namespace collisionbench;

constexpr int kBenchAnimals = 500;
constexpr int kBenchTroughs = 100;
constexpr NeedCode kBenchDrink = 16;
constexpr NeedCode kBenchRest = 10;
constexpr AnimCode kBenchDrinking = 204;

struct AnimalWorld
{
    AnimalWorld()
    {
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GLOBALDATE()->m_TicksPerDay = 500;
        BenchWorld& world = World();
        controller.SetName("animalai");
        controller.SetUpdateInterval(2);
        std::mt19937 random(127);
        std::uniform_real_distribution<float> place(1200.0f, 50000.0f);
        for (int i = 0; i < kBenchTroughs; ++i)
        {
            GameObjectPtr trough = world.MakeActor(place(random), place(random));
            *trough->BoolAt(KeyOf("actor")) = false;
            trough->AddBool("active", true);
            trough->AddBool("interactorfront", true);
            trough->AddFloat(NeedCodes::MakeKeyName("offer", kBenchDrink).c_str(), 1.0f);
            trough->AddFloat("decay", 0.1f);
            troughs.push_back(trough);
        }
        for (int i = 0; i < kBenchAnimals; ++i)
        {
            GameObjectPtr animal = world.MakeActor(place(random), place(random));
            *animal->StringAt(KeyOf("collisiontype")) = "animal";
            animal->AddBool("animal", true);
            animal->AddString("kind", "lion");
            animal->AddAnimCode("animation", kBenchDrinking);
            for (const NeedCode need : {kBenchDrink, kBenchRest})
            {
                animal->AddFloat(NeedCodes::MakeKeyName("need", need).c_str(), 1.0f);
                animal->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), 0.8f);
            }
            animal->AddFloat("glossiness", 1.0f);
            animal->AddLong("aistate", 16);
            animal->AddLong("aistatetarget", 16);
            animal->AddBool("aistatechange", false);
            animal->AddInt64("lifecount", 1000);
            animal->AddInt64("gestationcount", -1);
            AppGameObject::RegisterVariables(animal.Get());
            *animal->FloatAt(INFLUENCERADIUS) = 2000.0f;
            *animal->AnimCodeAt(TARGETANIM) = kBenchDrinking;
            *animal->BoolAt(GRAVITYMODE) = true;
            *animal->ULongAt(INTERACTORID) = troughs[static_cast<std::size_t>(i % kBenchTroughs)]->GetId();
            animal->controllerName = "animalai";
            world.collision->AddGameObject(animal);
            animals.push_back(animal);
            controller.AddGameObject(animal->GetId());
        }
    }

    static KeyId KeyOf(const char* name) { return Scene::KeyOf(name); }

    std::vector<GameObjectPtr> troughs;
    std::vector<GameObjectPtr> animals;
    AnimalAIController controller;
};

AnimalWorld& Animals()
{
    static AnimalWorld animals;
    return animals;
}

// Goal: 0.5 ms per tick.
void BM_AnimalControllerPass0(benchmark::State& state)
{
    AnimalWorld& animals = Animals();
    AITime* time = AITIME();
    for (auto _ : state)
    {
        ++time->m_Count;
        animals.controller.UpdateObjects();
    }
    std::int32_t interacting = 0;
    for (const GameObjectPtr& animal : animals.animals)
    {
        interacting += *animal->LongAt(AISTATE) == 16 ? 1 : 0;
    }
    state.counters["interacting"] = static_cast<double>(interacting);
}
BENCHMARK(BM_AnimalControllerPass0)->Unit(benchmark::kMillisecond);

// Goal: 1 us per judgement.
void BM_AnimalCanSatisfyNeed(benchmark::State& state)
{
    AnimalWorld& animals = Animals();
    const GameObjectPtr& animal = animals.animals.front();
    const GameObjectPtr& trough = animals.troughs.front();
    float amount = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(animals.controller.CanSatisfyNeed(animal, trough, kBenchDrink, amount));
        benchmark::DoNotOptimize(amount);
    }
    if (!(amount > 0.0f))
    {
        state.SkipWithError("the trough offered nothing");
    }
}
BENCHMARK(BM_AnimalCanSatisfyNeed)->Unit(benchmark::kNanosecond);
} // namespace
