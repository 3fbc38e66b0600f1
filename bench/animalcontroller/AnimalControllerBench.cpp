// The animal controller on the collision system's benchmark location: one AI tick of pass 0 with
// 500 animals at the bundled interval (2), each drinking at a trough (state 16: the interaction
// is watched, the trough's offer is judged again, the global state looks for death, birth and
// rest), and one judgement of a trough by an animal (CanSatisfyNeed).
#include "bench/animalcontroller/BenchAnimals.h"

#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "game/ai/AnimalAIController.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr int kBenchAnimals = 500;
constexpr int kBenchTroughs = 100;
constexpr NeedCode kBenchDrink = benchanimals::kDrink;

struct AnimalWorld
{
    AnimalWorld()
    {
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GLOBALDATE()->m_TicksPerDay = 500;
        controller.SetName("animalai");
        controller.SetUpdateInterval(2);
        std::mt19937 random(127);
        for (int i = 0; i < kBenchTroughs; ++i)
        {
            troughs.push_back(benchanimals::MakeTrough(random));
        }
        for (int i = 0; i < kBenchAnimals; ++i)
        {
            GameObjectPtr animal =
                benchanimals::MakeAnimal(random, troughs[static_cast<std::size_t>(i % kBenchTroughs)]);
            animals.push_back(animal);
            controller.AddGameObject(animal->GetId());
        }
    }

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
