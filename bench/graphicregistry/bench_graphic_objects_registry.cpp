// The graphic system's registry: 10,000 objects queued and given their graphics in one
// UpdateObjectLists (scene files of one triangle each, 20 files), and the memory estimate and
// the statistics over 20,000 registered graphics.
#include "base/Application/PerformanceStatistics.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "bench/support/BenchCast.h"
#include "platform/win32/TextEncoding.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Drives the process-wide graphic system with game objects that share a few small scene files.
// MakeObjects puts the objects into the manager, AddObject queues them and UpdateObjectLists works
// the queue off; RemoveAll empties both sides again. The creation benchmark cleans up after each
// iteration, while Park fills the registry once and leaves it full for the two report benchmarks.
// Both number their objects from 1, so the creation benchmark has to stay registered ahead of the
// ones that call Park.
constexpr int kSceneFiles = 20;

// The cast, its language table and the engine, made once and removed at exit.
class Cast
{
public:
    // All scene files and labels are in place before Start is called.
    Cast() : m_cast("bench_graphic_registry")
    {
        std::filesystem::create_directories(m_cast.CastRoot() / "model");
        for (int index = 0; index < kSceneFiles; ++index)
        {
            const std::string title = "scene" + std::to_string(index);
            std::ofstream(m_cast.CastRoot() / "model" / (title + ".nif"), std::ios::binary)
                << bench::BenchCast::TriangleSceneBytes("scene" + std::to_string(index));
            m_cast.Label(L"model", win32::Utf8ToWide(title));
        }
        m_cast.Start();
    }

private:
    bench::BenchCast m_cast;
};

Cast& TheCast()
{
    static Cast cast;
    return cast;
}

// Objects of the manager that show the scene files in turn.
std::vector<GameObjectPtr> MakeObjects(int count)
{
    std::vector<GameObjectPtr> objects;
    objects.reserve(static_cast<std::size_t>(count));
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (int index = 0; index < count; ++index)
    {
        // The index wraps over the files, so object 23 shows scene3, and 10,000 objects use each
        // file 500 times.
        GameObjectPtr object = new GameObject(L"scene" + std::to_wstring(index % kSceneFiles), L"model");
        // Ids run from 1 to count and repeat with each call, so an earlier set must be removed
        // before the next one is added.
        object->SetId(static_cast<std::uint32_t>(index + 1));
        object->AddBool("graphic", true);
        manager->AddObject(object);
        objects.push_back(object);
    }
    return objects;
}

void RemoveAll(const std::vector<GameObjectPtr>& objects)
{
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    for (const GameObjectPtr& object : objects)
    {
        system->RemoveObject(object->GetId());
    }
    // Works off the removals before the manager is emptied and the next iteration uses the same
    // ids again.
    system->UpdateObjectLists();
    GAMEOBJECTMANAGER()->Clear();
}

void BM_QueueAndCreate10000(benchmark::State& state)
{
    TheCast();
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    std::size_t made = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::vector<GameObjectPtr> objects = MakeObjects(10000);
        state.ResumeTiming();
        for (const GameObjectPtr& object : objects)
        {
            system->AddObject(object);
        }
        system->UpdateObjectLists();
        state.PauseTiming();
        // Read before RemoveAll, which takes the graphics out again.
        made = system->GetObjectCount();
        RemoveAll(objects);
        state.ResumeTiming();
    }
    state.counters["graphics"] = static_cast<double>(made);
}
BENCHMARK(BM_QueueAndCreate10000)->Unit(benchmark::kMillisecond);

// 20,000 registered graphics, made once for both report benchmarks.
const std::vector<GameObjectPtr>& Park()
{
    // The lambda runs on the first call only. TheCast is finished inside it, so at exit this
    // vector is destroyed before the cast.
    static const std::vector<GameObjectPtr> park = []
    {
        TheCast();
        std::vector<GameObjectPtr> objects = MakeObjects(20000);
        for (const GameObjectPtr& object : objects)
        {
            GRAPHICSYSTEM()->AddObject(object);
        }
        GRAPHICSYSTEM()->UpdateObjectLists();
        return objects;
    }();
    return park;
}

void BM_MemoryUse20000(benchmark::State& state)
{
    Park();
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        bytes = GRAPHICSYSTEM()->GetMemoryUse();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["graphics"] = static_cast<double>(GRAPHICSYSTEM()->GetObjectCount());
    // The shift drops the remainder: 1,500,000 bytes are reported as 1464 kB.
    state.counters["kB"] = static_cast<double>(bytes >> 10);
}
BENCHMARK(BM_MemoryUse20000)->Unit(benchmark::kMillisecond);

void BM_CollectStatistics20000(benchmark::State& state)
{
    Park();
    GraphicStatistics record;
    for (auto _ : state)
    {
        // The same record goes into each call, and the counter below shows what the last one left
        // in it.
        GRAPHICSYSTEM()->CollectStatistics(record);
        benchmark::DoNotOptimize(record.triangles);
    }
    state.counters["graphics"] = static_cast<double>(record.graphicObjects);
}
BENCHMARK(BM_CollectStatistics20000)->Unit(benchmark::kMillisecond);
} // namespace
