// One AI tick of the AI system as the game runs it: 59 registered controllers (the last in pass
// 1), update intervals 1 to 50, 20,000 attached objects spread over them, updates that do no
// work, so the figure is the framework's own cost. Also one update of the game date per tick.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/ai/AIController.h"
#include "base/ai/AISystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Times two parts of the AI tick: the dispatch of controllers over their attached objects, and the
// update of the game date. BenchAI prepares the first by filling a data folder, registering
// controllers and spreading objects over them, and its destructor takes all of that down again.
// CountingController only counts its calls, which the benchmark reports per tick. Both benchmarks
// work on process-wide singletons and destroy them at the end, so each run starts with new ones.
constexpr int kControllers = 59;
constexpr std::uint32_t kObjects = 20'000;
constexpr int kLongestInterval = 50;

// Puts a drive in front and turns the slashes round: /tmp/a becomes Z:\tmp\a.
std::wstring ProgramPathOf(const std::filesystem::path& path)
{
    std::wstring program = L"Z:";
    for (char ch : path.string())
    {
        program.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return program;
}

class CountingController : public AIController
{
public:
    void UpdateObject(const GameObjectPtr&) override { ++updates; }
    // Static, so it sums the calls of all controllers and outlives a run; the benchmark sets it to
    // zero before its loop.
    static inline std::uint64_t updates = 0;
};

// A data folder without controller settings, the objects and the registered controllers.
class BenchAI
{
public:
    BenchAI()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-aibench-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, which is why the pattern is a
        // modifiable string.
        m_folder = mkdtemp(pattern.data());
        std::filesystem::create_directories(m_folder / "init");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the store's Init.
        std::ofstream(m_folder / "init" / "datatypes.ini") << "interval = long\nmultiplicator = long\n";
        SetLogFolder(ProgramPathOf(m_folder) + L"\\");
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        DataImpl* store = DATA();
        store->SetProgramFolder(ProgramPathOf(m_folder));
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();

        AISystemImpl* system = AISYSTEM();
        for (int i = 0; i < kControllers; ++i)
        {
            auto* controller = new CountingController;
            system->RegisterController("controller" + std::to_string(i), controller, i + 1 == kControllers ? 1 : 0);
            // Controllers 0 to 49 get intervals 1 to 50, and 50 to 58 start over with 1 to 9.
            controller->SetUpdateInterval(i % kLongestInterval + 1);
        }
        system->Initialize();
        for (std::uint32_t id = 1; id <= kObjects; ++id)
        {
            GameObjectPtr object;
            GAMEOBJECTMANAGER()->CreateObject(object, L"thing", L"bench", id);
            // IDs start at 1, so controller 0 receives 338 objects and the other 58 receive 339
            // each.
            system->AddObjectToController("controller" + std::to_string(id % kControllers), object);
        }
    }

    ~BenchAI()
    {
        // The system and the manager are reached through singletons, so both are emptied before
        // the singletons are destroyed.
        AISYSTEM()->Shutdown();
        GAMEOBJECTMANAGER()->Clear();
        DestroySingletons();
        GameObjectHooks::Reset();
        std::error_code ignored;
        // With an error code, a failed removal is ignored; throwing from a destructor would end
        // the program.
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::filesystem::path m_folder;
};

void BM_UpdateControllers(benchmark::State& state)
{
    BenchAI ai;
    AITime* time = AITIME();
    AISystemImpl* system = AISYSTEM();
    CountingController::updates = 0;
    for (auto _ : state)
    {
        time->IncCount();
        system->UpdateControllers();
    }
    // kAvgIterations divides the total by the iterations, giving objects per tick.
    state.counters["objects/tick"] =
        benchmark::Counter(static_cast<double>(CountingController::updates), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateControllers)->Unit(benchmark::kMicrosecond);

void BM_DateUpdate(benchmark::State& state)
{
    AITime* time = AITIME();
    // The loop steps the count directly, one tick per pass, starting from zero.
    time->m_Count = 0;
    CDateImpl* date = GLOBALDATE();
    date->m_TicksPerDay = 500;
    date->SetStartDate(2012, 1, 1);
    for (auto _ : state)
    {
        ++time->m_Count;
        date->Update(false);
        benchmark::DoNotOptimize(date->m_DayFraction);
    }
    DestroySingletons();
}
BENCHMARK(BM_DateUpdate);
} // namespace
