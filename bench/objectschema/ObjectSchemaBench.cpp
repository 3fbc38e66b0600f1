// The game's variable schema: the time AppGameObject::RegisterVariables takes for a visitor and
// for a way tile (the kinds made most often), and the bytes an object of each kind holds once its
// type parameters and its run-time variables are in place.
#include "TempFolder.h"
#include "bench/support/AllocationCounter.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
struct Kind
{
    const wchar_t* name;
    const char* file;
};

// Type data as the bundled types write it: an actor visitor with its needs, a way tile with its
// morph graphics, an adult animal, a keeper, a fence type with two parts, a snack bar.
const Kind kKinds[] = {
    {L"visitor", "visitor = 1\nactor = 1\nneedtoilet = 0.002\nneedeat = 0.001\nneeddrink = 0.0015\n"
                 "needsweetie = 0.001\nneedride = 0.001\nneedwatch = 0.001\nneedshopping = 0.001\n"
                 "maxfee = 40\ndefaultbaseattachmentlist = hat\n"},
    {L"waytile", "waytileobject = 1\ngraphicarray = flat, slope, edgeinner, edgeouter\n"},
    {L"lion", "animal = 1\nactor = 1\nneedwater = 0.002\nneedrest = 0.001\nneedflesh = 0.003\nneedplay = 0.001\n"
              "durationlactation = 6\ndefaultage = 4\nmintemperature = 5\nmaxtemperature = 40\n"},
    {L"keeper", "staff = 1\nactor = 1\nbasesalary = 1200\nneedcare = 0.001\n"},
    {L"woodfence", "fence = 1\nfencepartlist = whole, half\n"},
    {L"snackbar", "building = 1\nvendor = 1\nmaxfee = 10\nmaintenance = 5\nmaxinfluenceradius = 30\n"
                  "provideitemlist = item\\burger, item\\cola, item\\icecream\n"},
};

// A data folder of those types; the singletons and the folder go with it.
class SchemaData
{
public:
    SchemaData()
    {
        ERROR()->consoleEnabled = false;
        SetLogFolder(m_folder.ProgramPath() + L"\\log\\");
        m_folder.Write("init/datatypes.ini",
                       "visitor = bool\nactor = bool\nanimal = bool\nstaff = bool\nfence = bool\nbuilding = bool\n"
                       "vendor = bool\nwaytileobject = bool\ngraphicarray = string_vector\nneedtoilet = float\n"
                       "needeat = float\nneeddrink = float\nneedsweetie = float\nneedride = float\n"
                       "needwatch = float\nneedshopping = float\nneedwater = float\nneedrest = float\n"
                       "needflesh = float\nneedplay = float\nneedcare = float\nmaxfee = long\n"
                       "defaultbaseattachmentlist = string_vector\ndurationlactation = long\ndefaultage = long\n"
                       "mintemperature = float\nmaxtemperature = float\nbasesalary = long\n"
                       "fencepartlist = string_vector\nsize = vec3float\nmaintenance = long\n"
                       "maxinfluenceradius = float\nprovideitemlist = string_vector\n");
        for (const Kind& kind : kKinds)
        {
            std::string name;
            for (const wchar_t* c = kind.name; *c; ++c)
            {
                name.push_back(static_cast<char>(*c));
            }
            m_folder.Write("init/bench/" + name + ".ini", kind.file);
        }
        m_folder.Write("init/fence/whole.ini", "size = 400, 20, 200\n");
        m_folder.Write("init/fence/half.ini", "size = 200, 20, 200\n");
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        UseHooks(true);
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
    }
    ~SchemaData()
    {
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        DestroySingletons();
        GameObjectHooks::Reset();
    }
    SchemaData(const SchemaData&) = delete;
    SchemaData& operator=(const SchemaData&) = delete;

    // With the schema an object is complete when made; without it, it holds its type data only.
    static void UseHooks(bool withSchema)
    {
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        if (withSchema)
        {
            hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
        }
        GameObjectHooks::Install(hooks);
    }

private:
    testsupport::TempFolder m_folder;
};

constexpr int kBatch = 256;

void RegisterBatch(benchmark::State& state, const wchar_t* name)
{
    SchemaData data;
    SchemaData::UseHooks(false);
    std::vector<GameObjectPtr> objects;
    objects.reserve(kBatch);
    std::uint64_t allocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        objects.clear();
        for (int i = 0; i < kBatch; ++i)
        {
            objects.emplace_back(new GameObject(name, L"bench"));
        }
        const std::uint64_t before = AllocationCount();
        state.ResumeTiming();
        for (const GameObjectPtr& object : objects)
        {
            benchmark::DoNotOptimize(AppGameObject::RegisterVariables(object.Get()));
        }
        allocations = AllocationCount() - before;
    }
    state.counters["allocations_per_object"] = static_cast<double>(allocations) / kBatch;
    // Seconds per object.
    state.counters["per_object"] =
        benchmark::Counter(kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Goal: below 10 us per visitor.
void BM_RegisterVariablesVisitor(benchmark::State& state)
{
    RegisterBatch(state, L"visitor");
}
BENCHMARK(BM_RegisterVariablesVisitor)->Unit(benchmark::kMicrosecond);

// Goal: below 3 us per way tile.
void BM_RegisterVariablesWayTile(benchmark::State& state)
{
    RegisterBatch(state, L"waytile");
}
BENCHMARK(BM_RegisterVariablesWayTile)->Unit(benchmark::kMicrosecond);

// The bytes allocated to make one object of a kind with its type data and the schema (what it
// holds, with the few temporaries of the making), and the object's own estimate of what it holds.
// Goal: a visitor below 16 KB.
void BM_BytesPerObjectKind(benchmark::State& state)
{
    const Kind& kind = kKinds[state.range(0)];
    SchemaData data;
    // The type's data object is made on first use; the first object pays for it.
    GameObjectPtr warm(new GameObject(kind.name, L"bench"));
    std::uint64_t bytes = 0;
    std::uint32_t estimate = 0;
    for (auto _ : state)
    {
        const std::uint64_t before = AllocatedBytes();
        GameObjectPtr object(new GameObject(kind.name, L"bench"));
        bytes = AllocatedBytes() - before;
        estimate = object->EstimateMemoryUsage();
        benchmark::DoNotOptimize(object.Get());
    }
    std::string label;
    for (const wchar_t* c = kind.name; *c; ++c)
    {
        label.push_back(static_cast<char>(*c));
    }
    state.SetLabel(label);
    state.counters["allocated_bytes"] = static_cast<double>(bytes);
    state.counters["estimated_bytes"] = estimate;
}
BENCHMARK(BM_BytesPerObjectKind)->DenseRange(0, static_cast<int>(std::size(kKinds)) - 1)->Unit(benchmark::kMicrosecond);
} // namespace
