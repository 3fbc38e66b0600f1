// The quests on game objects on a generated park of 50,000 objects (12,000 animals, 10,000 of
// them lions, filed under "animal"; 1,000 fence parts linked into one ring; the rest scenery;
// one marked gate): a comparison over the lions, a marker lookup over every folder, a value set
// on every lion, and the ring test of the fence.
#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/quests/ObjectParameterCommands.h"
#include "game/quests/ObjectParameterCompare.h"
#include "game/quests/SelectionObjectives.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Times four quest operations against a park held by the shared object manager. Each benchmark
// builds the park, sets up its objective, command or id list, repeats one call in the timed loop
// and then destroys the singletons. Building and clearing stand outside the loop, so they do not
// count towards the result. The library may call a benchmark function several times with different
// iteration counts, and each call starts from a fresh park.
constexpr std::uint32_t kObjects = 50'000;
constexpr std::uint32_t kAnimals = 12'000;
constexpr std::uint32_t kLions = 10'000;
constexpr std::uint32_t kFenceParts = 1'000;
constexpr std::uint32_t kFirstFencePart = kAnimals + 1;

// The id alone decides what an object is: 1 to 10,000 are lions, 10,001 to 12,000 zebras, 12,001
// to 13,000 fence parts and the rest scenery.
void MakeObjectPark()
{
    ERROR()->consoleEnabled = false;
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    manager->AddIndexFlag(ANIMAL);
    for (std::uint32_t id = 1; id <= kObjects; ++id)
    {
        const bool animal = id <= kAnimals;
        const bool fence = id >= kFirstFencePart && id < kFirstFencePart + kFenceParts;
        // Zebras are also named lion and filed under animal, so it is the kind set below that
        // tells them apart.
        GameObjectPtr object(new GameObject(animal ? L"lion" : L"object", animal  ? L"animal"
                                                                          : fence ? L"fence"
                                                                                  : L"scenery"));
        object->SetId(id);
        object->AddBool("active", true);
        object->AddWString("objectmarker", id == kObjects ? L"parkgate" : L"");
        if (animal)
        {
            object->AddBool("animal", true);
            object->AddString("kind", id <= kLions ? "lion" : "zebra");
            object->AddFloat("speed", static_cast<float>(id % 50));
        }
        if (fence)
        {
            object->AddBool("fence", true);
            object->AddULongList("linkedobjects", {});
        }
        manager->AddObject(object);
    }
    for (std::uint32_t i = 0; i < kFenceParts; ++i)
    {
        // The remainder closes the ring: for i = 999, part 13,000 is linked to part 12,001. All
        // parts are in the manager by now, so both ids name existing objects.
        LinkObjects(kFirstFencePart + i, kFirstFencePart + (i + 1) % kFenceParts);
    }
}

// Without this, the next run would add ids 1 to 50,000 to a manager that still holds them.
void ClearObjectPark()
{
    DestroySingletons();
}

void BM_CompareOverTenThousandLions(benchmark::State& state)
{
    MakeObjectPark();
    auto objective = std::make_unique<ObjectParameterCompare>();
    objective->InitParameters();
    objective->m_objectFolder = L"animal";
    objective->m_objectKind = "lion";
    objective->m_hashKey = "speed";
    objective->m_dataType = "float";
    // Speeds are id % 50, so 200 of the 10,000 lions hold 0 and the others 1 to 49.
    objective->m_value = "0";
    objective->m_compareCode = 4;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(objective->CheckObjects());
    }
    objective.reset();
    ClearObjectPark();
}
BENCHMARK(BM_CompareOverTenThousandLions)->Unit(benchmark::kMicrosecond);

void BM_MarkerLookupOverEveryFolder(benchmark::State& state)
{
    MakeObjectPark();
    std::vector<std::uint32_t> ids;
    for (auto _ : state)
    {
        // Keeps ids from piling up over the passes, while the vector retains its capacity.
        ids.clear();
        CollectMarkedObjectIds(*GAMEOBJECTMANAGER(), ids, L"", L"parkgate");
        benchmark::DoNotOptimize(ids.data());
    }
    ClearObjectPark();
}
BENCHMARK(BM_MarkerLookupOverEveryFolder)->Unit(benchmark::kMicrosecond);

void BM_SetParameterOnTenThousandLions(benchmark::State& state)
{
    MakeObjectPark();
    ObjectSetParameter command;
    command.m_objectFolder = L"animal";
    command.m_objectKind = "lion";
    command.m_hashKey = "speed";
    command.m_dataType = "float";
    command.m_value = "3.5";
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(command.Execute());
    }
    ClearObjectPark();
}
BENCHMARK(BM_SetParameterOnTenThousandLions)->Unit(benchmark::kMicrosecond);

void BM_RingOfThousandFenceParts(benchmark::State& state)
{
    MakeObjectPark();
    auto ring = std::make_unique<IsRing>();
    ring->InitParameters();
    // The scenery is named object as well; the folder separates the fence parts from it.
    ring->m_objectName = L"object";
    ring->m_objectFolder = L"fence";
    ring->m_hashKey = "fence";
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ring->IsFullfilled());
    }
    ring.reset();
    ClearObjectPark();
}
BENCHMARK(BM_RingOfThousandFenceParts)->Unit(benchmark::kMicrosecond);
} // namespace
