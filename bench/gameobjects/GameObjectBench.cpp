// Creating, destroying, reading and saving game objects at park scale.
#include "bench/gameobjects/BenchPark.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/XMLDocument.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to posix_spawn below, so the driver process inherits this program's environment.
extern char** environ;

namespace
{
using benchpark::CreatePark;
using benchpark::SaveAll;
using benchpark::SchemaScope;

// Registered first, so it runs on a fresh heap: the first park a process creates pays for every
// page it touches, later ones reuse freed memory.
void BM_CreateParkOnFreshHeap(benchmark::State& state)
{
    // Declared before the park is made, because objects get the twenty variables only while the
    // schema is installed.
    SchemaScope schema;
    GameObjectManager manager;
    manager.AddIndexFlag(ANIMAL);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        CreatePark(manager, count);
    }
    state.SetItemsProcessed(state.iterations() * count);
    manager.Clear();
}
// Fixed at one iteration: a second would no longer meet a fresh heap, and it would add another
// 50000 objects, since the manager is cleared only after the loop.
BENCHMARK(BM_CreateParkOnFreshHeap)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CreateAndDestroyObjects(benchmark::State& state)
{
    SchemaScope schema;
    GameObjectManager manager;
    manager.AddIndexFlag(ANIMAL);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        CreatePark(manager, count);
        // Clearing is deliberately inside the measured time here, unlike in BM_CreatePark, which
        // pauses the clock around it.
        manager.Clear();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateAndDestroyObjects)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CreatePark(benchmark::State& state)
{
    SchemaScope schema;
    GameObjectManager manager;
    manager.AddIndexFlag(ANIMAL);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        CreatePark(manager, count);
        // The clock stops while the park is destroyed, so only creation counts. Without the clear,
        // parks would pile up in the manager from one iteration to the next.
        state.PauseTiming();
        manager.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreatePark)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_VariableLookupById(benchmark::State& state)
{
    SchemaScope schema;
    GameObjectManager manager;
    CreatePark(manager, 1000);
    // Plain pointers gathered beforehand keep the walk over the manager's container out of the
    // measurement. They stay valid because the manager holds the objects until the Clear at the
    // end.
    std::vector<GameObject*> objects;
    for (const auto& [id, object] : manager.GetObjects())
    {
        objects.push_back(object.Get());
    }
    std::size_t next = 0;
    for (auto _ : state)
    {
        // The index wraps around the 1000 objects, so successive iterations read different objects
        // instead of one that stays in the nearest cache.
        GameObject* object = objects[next++ % objects.size()];
        benchmark::DoNotOptimize(*object->FloatAt(SPEED) + *object->FloatAt(WEIGHT));
        benchmark::DoNotOptimize(object->TestBool(ANIMAL));
        benchmark::DoNotOptimize(object->Vec3At(TRANSLATION)->x);
    }
    // Four lookups per iteration: speed, weight, the animal flag and the translation.
    state.SetItemsProcessed(state.iterations() * 4);
    manager.Clear();
}
BENCHMARK(BM_VariableLookupById);

void BM_VariableLookupByName(benchmark::State& state)
{
    SchemaScope schema;
    // A lone object without a manager is enough here. It is made under the schema, which is what
    // gives it the "speed" that the loop dereferences.
    GameObject object(L"lion", L"animals");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(*object.FloatAtByName("speed"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VariableLookupByName);

// A host folder for the saved documents, removed when the program ends.
struct BenchFolder
{
    std::filesystem::path path;
    BenchFolder()
    {
        // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs a
        // writable string rather than a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-gobench-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~BenchFolder()
    {
        // The overload taking an error code reports a failed removal through it instead of
        // throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Gives the document's path in the program's form: /tmp/a/objects.xml becomes
// Z:\tmp\a\objects.xml. The folder is static, so the callers share one file and each save writes
// to the same path.
std::wstring TemporaryDocument()
{
    static const BenchFolder folder;
    std::wstring path = L"Z:";
    for (char ch : (folder.path / "objects.xml").string())
    {
        path.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return path;
}

void BM_SerialiseObjects(benchmark::State& state)
{
    SchemaScope schema;
    GameObjectManager manager;
    const int count = static_cast<int>(state.range(0));
    // The second argument is the open mode itself and goes unchanged to Open, so the registered
    // values have to be XMLDocument modes.
    const std::int32_t mode = static_cast<std::int32_t>(state.range(1));
    CreatePark(manager, count);
    const std::wstring file = TemporaryDocument();
    for (auto _ : state)
    {
        XMLDocument document;
        document.SetCompress(false);
        document.Open(file, mode);
        SaveAll(manager, document);
        document.Close();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel(mode == XMLDocument::kStream ? "streamed" : "tree");
    manager.Clear();
}
BENCHMARK(BM_SerialiseObjects)
    ->Args({100000, XMLDocument::kStream})
    ->Args({100000, XMLDocument::kCreate})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_LoadObjects(benchmark::State& state)
{
    SchemaScope schema;
    GameObjectManager manager;
    const int count = static_cast<int>(state.range(0));
    CreatePark(manager, count);
    const std::wstring file = TemporaryDocument();
    {
        // The file is written once, outside the measured loop, and this block ends the writing
        // document's life before the first read. The same manager is used for loading, so the
        // object ids match the element names.
        XMLDocument document;
        document.SetCompress(false);
        document.Open(file, XMLDocument::kStream);
        SaveAll(manager, document);
        document.Close();
    }
    for (auto _ : state)
    {
        XMLDocument document;
        document.Open(file, XMLDocument::kRead);
        benchpark::LoadAll(manager, document);
        document.Close();
    }
    state.SetItemsProcessed(state.iterations() * count);
    manager.Clear();
}
BENCHMARK(BM_LoadObjects)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
// One save or load in a process of its own (the driver bench_gameobjects_fresh), the way the
// game's first save or load of a session runs: modes save in tree and in stream mode, and load
// the files each mode writes.
// What one run in a fresh process cost.
struct FreshRun
{
    double seconds = 0.0;
    double faults = 0.0;         // first touches of memory
    double freshMegabytes = 0.0; // growth of the peak resident memory
    double processorSeconds = 0.0;
};

// Runs the driver to its end and parses the one line it prints. Returns false if the pipe or the
// spawn fails, if the driver exits with anything but 0, or if no positive time could be read; run
// may then be unchanged or partly meaningless.
bool RunFreshDriver(const std::string& mode, const std::string& hostPath, int count, FreshRun& run)
{
    int output[2];
    if (pipe(output) != 0)
    {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the pipe's write end becomes standard output, where the driver prints its
    // figures; the child has no use for the read end.
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string countText = std::to_string(count);
    // The driver insists on exactly three arguments after its own name. The casts are needed
    // because posix_spawn takes pointers to non-const characters.
    char* arguments[] = {const_cast<char*>(MENAGERIE_FRESH_DRIVER), const_cast<char*>(mode.c_str()),
                         const_cast<char*>(hostPath.c_str()), const_cast<char*>(countText.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, MENAGERIE_FRESH_DRIVER, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own write end before reading; while it stayed open, read would
    // never report the end of the output and the loop below would hang.
    close(output[1]);
    std::string text;
    char buffer[64];
    // Reads to the end of the output before waiting for the child, so a child blocked on a full
    // pipe cannot deadlock with the parent. A line longer than 64 bytes is gathered over several
    // reads.
    for (ssize_t n; spawned == 0 && (n = read(output[0], buffer, sizeof(buffer))) > 0;)
    {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(output[0]);
    int status = 1;
    if (spawned == 0)
    {
        waitpid(child, &status, 0);
    }
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        return false;
    }
    // Each strtod leaves rest behind the number it read, so the order here must be the driver's
    // print order. For "0.5 20000 96.0 0.4" that gives 0.5 s, 20000 faults, 96 MB and 0.4
    // processor seconds. Empty output yields 0 seconds and so false.
    char* rest = nullptr;
    run.seconds = std::strtod(text.c_str(), &rest);
    run.faults = std::strtod(rest, &rest);
    run.freshMegabytes = std::strtod(rest, &rest);
    run.processorSeconds = std::strtod(rest, nullptr);
    return run.seconds > 0.0;
}

// The values 0 to 3 index the names and labels arrays in BM_FreshProcess, so a change of order
// here has to be made there too.
enum FreshMode
{
    kFreshSaveTree,
    kFreshSaveStream,
    kFreshLoadTreeFile,
    kFreshLoadStreamFile,
};

void BM_FreshProcess(benchmark::State& state)
{
    static const BenchFolder folder;
    const int count = static_cast<int>(state.range(0));
    const auto mode = static_cast<FreshMode>(state.range(1));
    const std::string treeFile = (folder.path / "tree.xml").string();
    const std::string streamFile = (folder.path / "stream.xml").string();
    FreshRun run;
    // Both files are written up front whatever the mode, so the load modes find their input. These
    // two runs are not measured.
    if (!RunFreshDriver("save-tree", treeFile, count, run) || !RunFreshDriver("save-stream", streamFile, count, run))
    {
        state.SkipWithError("the driver could not save the park");
        return;
    }
    const char* const names[] = {"save-tree", "save-stream", "load", "load"};
    const char* const labels[] = {"save, tree mode", "save, stream mode", "load, file of tree mode",
                                  "load, file of stream mode"};
    // A save mode writes over its own file again; a load mode reads the file of the matching save.
    // The driver's "load" is the same for both, so only the path tells them apart.
    const std::string& file = mode == kFreshSaveTree || mode == kFreshLoadTreeFile ? treeFile : streamFile;
    std::vector<double> seconds;
    std::vector<double> processorSeconds;
    double faults = 0.0;
    double freshMegabytes = 0.0;
    for (auto _ : state)
    {
        if (!RunFreshDriver(names[mode], file, count, run))
        {
            state.SkipWithError("the driver failed");
            return;
        }
        seconds.push_back(run.seconds);
        processorSeconds.push_back(run.processorSeconds);
        faults += run.faults;
        freshMegabytes += run.freshMegabytes;
        // Reports the driver's own time, which leaves out starting the process and making the
        // park. UseManualTime on the registration makes the library use this value.
        state.SetIterationTime(run.seconds);
    }
    // The time column is the mean; the goal is about every first run, so the median and the
    // slowest are shown too. First touches of memory: on a loaded virtual machine each costs
    // microseconds, so the fresh memory a run needs weighs as much as its work.
    std::sort(seconds.begin(), seconds.end());
    // With the seven registered iterations the index is 7 / 2 = 3, the fourth of the sorted times
    // and so the true middle. An even count would pick the upper of the two middle values.
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
    state.counters["slowest_ms"] = seconds.back() * 1e3;
    std::sort(processorSeconds.begin(), processorSeconds.end());
    state.counters["cpu_median_ms"] = processorSeconds[processorSeconds.size() / 2] * 1e3;
    // The sums over the runs are divided by the iteration count, so these two counters show the
    // mean per process.
    state.counters["page_faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
    state.counters["fresh_MB"] = benchmark::Counter(freshMegabytes, benchmark::Counter::kAvgIterations);
    state.SetLabel(labels[mode]);
    state.SetItemsProcessed(state.iterations() * count);
}
// The product of one object count and four modes gives four benchmarks of 50000 objects each.
BENCHMARK(BM_FreshProcess)
    ->ArgsProduct({{50000}, {kFreshSaveTree, kFreshSaveStream, kFreshLoadTreeFile, kFreshLoadStreamFile}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
} // namespace
