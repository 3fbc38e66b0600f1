// The counting objectives inside the quest check's budget, on a park of 50,000 objects (10,000
// visitors, 2,000 animals of ten kinds, 20,000 plants, the rest scenery): an amount by kind, the
// visitors' and the plants' need satisfaction, the average satisfaction of a kind, and one quest
// check of 20 counting objectives.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/quests/AmountReached.h"
#include "game/quests/Animals.h"
#include "game/quests/PlantNeedSatisfaction.h"
#include "game/quests/SatisfactionReached.h"
#include "game/quests/VisitorNeedSatisfaction.h"
#include "game/quests/Visitors.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Measures how long counting objectives take to scan a large park. Each benchmark calls MakePark,
// gets objectives from Made, overrides some of their fields, repeats IsFullfilled in the timed
// loop and ends with ClearPark. The park's values follow from the object ids, so every run counts
// the same data. The objects and the code tables are shared state outside the benchmarks, which is
// why each one builds them and takes them down again.
constexpr std::uint32_t kObjects = 50'000;
constexpr std::uint32_t kVisitors = 10'000;
constexpr std::uint32_t kAnimals = 2'000;
constexpr std::uint32_t kPlants = 20'000;
// MakePark picks an entry by id % 10, so the list must keep at least ten. With ten, each kind gets
// 200 of the 2,000 animals.
const char* const kKinds[] = {"lion", "zebra", "goat", "bear", "panda", "tiger", "camel", "llama", "hippo", "rhino"};

// Ids run in blocks: 1 to 10,000 visitors, 10,001 to 12,000 animals, 12,001 to 32,000 plants. The
// last 18,000 match no branch and carry only the active flag.
void MakePark()
{
    ERROR()->consoleEnabled = false;
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (const KeyId flag : {VISITOR, ANIMAL, PLANT})
    {
        manager->AddIndexFlag(flag);
    }
    // The need's code is looked up by name, so the tables must be initialised first. The key is
    // built once here rather than for each visitor.
    const std::string watch = NeedCodes::MakeKeyName("sat", NeedCodes::GetCode("watch"));
    for (std::uint32_t id = 1; id <= kObjects; ++id)
    {
        GameObjectPtr object(new GameObject(L"object", L"bench"));
        object->SetId(id);
        object->AddBool("active", true);
        if (id <= kVisitors)
        {
            object->AddBool("visitor", true);
            object->AddString("kind", id % 2 ? "adult" : "child");
            object->AddFloat("satisfaction", static_cast<float>(id % 100) / 100.0f);
            object->AddFloat(watch.c_str(), static_cast<float>(id % 10) / 10.0f);
        }
        else if (id <= kVisitors + kAnimals)
        {
            object->AddBool("animal", true);
            object->AddString("kind", kKinds[id % 10]);
            // Kind and sex both follow the id's last digit, so all animals of one kind share a sex
            // value: lions have 0, zebras 1.
            object->AddShort("sex", static_cast<std::int16_t>(id % 2));
            object->AddFloat("satisfaction", 0.8f);
        }
        else if (id <= kVisitors + kAnimals + kPlants)
        {
            object->AddBool("plant", true);
            // Gives 0, 0.25, 0.5 or 0.75, each to 5,000 plants.
            object->AddFloat("satirrigation", static_cast<float>(id % 4) / 4.0f);
        }
        manager->AddObject(object);
    }
}

// Releases the tables in the reverse order of MakePark, then drops the manager with its objects so
// that the next run can use the same ids.
void ClearPark()
{
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
    DestroySingletons();
}

// InitParameters runs before the caller sees the objective, so the fields a benchmark sets
// afterwards are not overwritten by it.
template <class T> std::unique_ptr<T> Made()
{
    auto objective = std::make_unique<T>();
    objective->InitParameters();
    return objective;
}

void BM_AmountByKind(benchmark::State& state)
{
    MakePark();
    auto objective = Made<AmountReached>();
    objective->m_specialType = "animal";
    objective->m_objectKind = "lion";
    // The park holds 200 lions, twice this amount.
    objective->m_value = 100;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(objective->IsFullfilled());
    }
    objective.reset();
    ClearPark();
}
BENCHMARK(BM_AmountByKind)->Unit(benchmark::kMicrosecond);

void BM_AmountOfVisitors(benchmark::State& state)
{
    MakePark();
    auto objective = Made<Visitors>();
    objective->m_value = 5000;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(objective->IsFullfilled());
    }
    objective.reset();
    ClearPark();
}
BENCHMARK(BM_AmountOfVisitors)->Unit(benchmark::kMicrosecond);

void BM_VisitorNeedSatisfaction(benchmark::State& state)
{
    MakePark();
    auto objective = Made<VisitorNeedSatisfaction>();
    objective->m_value = 0.5f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(objective->IsFullfilled());
    }
    objective.reset();
    ClearPark();
}
BENCHMARK(BM_VisitorNeedSatisfaction)->Unit(benchmark::kMicrosecond);

void BM_PlantNeedSatisfactionAll(benchmark::State& state)
{
    MakePark();
    auto objective = Made<PlantNeedSatisfaction>();
    objective->m_need = "irrigation";
    objective->m_value = 0.5f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(objective->IsFullfilled());
    }
    objective.reset();
    ClearPark();
}
BENCHMARK(BM_PlantNeedSatisfactionAll)->Unit(benchmark::kMicrosecond);

void BM_SatisfactionOfAKind(benchmark::State& state)
{
    MakePark();
    auto objective = Made<SatisfactionReached>();
    objective->m_specialType = "visitor";
    objective->m_objectKind = "child";
    // Children have even ids, so their satisfactions run from 0.00 to 0.98 in steps of 0.02 and
    // average 0.49, just under this value.
    objective->m_value = 0.5f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(objective->IsFullfilled());
    }
    objective.reset();
    ClearPark();
}
BENCHMARK(BM_SatisfactionOfAKind)->Unit(benchmark::kMicrosecond);

// A quest check of 20 counting objectives: amounts by kind and sex, visitors, the two need
// satisfactions and kind averages, four of each.
void BM_CheckOfTwentyCountingObjectives(benchmark::State& state)
{
    MakePark();
    std::vector<std::unique_ptr<Objective>> objectives;
    // Four rounds of five objectives make the twenty; i also picks the kind, from lion to bear.
    for (int i = 0; i < 4; ++i)
    {
        auto animals = Made<Animals>();
        animals->m_objectKind = kKinds[i];
        animals->m_sex = i % 2 ? "male" : "female";
        objectives.push_back(std::move(animals));
        // Keeps the values InitParameters gave it, unlike the 5,000 set in BM_AmountOfVisitors.
        objectives.push_back(Made<Visitors>());
        auto visitorNeed = Made<VisitorNeedSatisfaction>();
        // The thresholds are 0, 0.1, 0.2 and 0.3 over the four rounds.
        visitorNeed->m_value = 0.1f * static_cast<float>(i);
        objectives.push_back(std::move(visitorNeed));
        auto plants = Made<PlantNeedSatisfaction>();
        plants->m_need = "irrigation";
        objectives.push_back(std::move(plants));
        auto average = Made<SatisfactionReached>();
        average->m_specialType = "animal";
        average->m_objectKind = kKinds[i];
        objectives.push_back(std::move(average));
    }
    for (auto _ : state)
    {
        bool all = true;
        for (const std::unique_ptr<Objective>& objective : objectives)
        {
            // The call stands left of the && so that it runs even when all is already false. The
            // other way round, the first unmet objective would end the work and fewer than twenty
            // would be timed.
            all = objective->IsFullfilled() && all;
        }
        benchmark::DoNotOptimize(all);
    }
    // The objectives go before the manager and the tables they were checked against.
    objectives.clear();
    ClearPark();
}
BENCHMARK(BM_CheckOfTwentyCountingObjectives)->Unit(benchmark::kMicrosecond);
} // namespace
