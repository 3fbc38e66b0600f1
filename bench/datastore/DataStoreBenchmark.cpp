// Loading and querying a generated data tree: 2,000 object files in 40 folders, each importing
// one of the folder's base files, with 16 typed parameters of mixed types per object.
#include "base/GameObject/GameObject.h"
#include "base/data/DataImpl.h"
#include "base/utils/Singleton.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Writes a tree of small .ini files into a temporary folder and times the data store on it: the
// start-up alone, the start-up followed by reading everything, and queries on a store that is
// already loaded. The tree is written once per process and shared by the benchmarks, whereas the
// store is a singleton that Start deletes and sets up again. A store pointer therefore holds only
// until the next Start.
constexpr int kFolders = 40;
// Includes the base files: numbers 0 and 1 go to the bases, so the objects of a folder run from
// object2 to object49, and 40 * 50 gives the 2,000 files.
constexpr int kObjectsPerFolder = 50;
constexpr int kBasesPerFolder = 2;

// Owns the folder on disk from construction to destruction. Tree keeps the one instance in a
// static, so the files stay until the process ends normally.
struct DataTree
{
    std::filesystem::path root;
    std::wstring programPath;

    DataTree()
    {
        // mkdtemp creates the folder and overwrites the six X in place with a unique ending, so it
        // needs a writable string, and parallel runs get separate trees.
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        // The store is given a path in Windows form: /tmp/a becomes Z:\tmp\a.
        programPath = L"Z:";
        for (char ch : root.string())
        {
            programPath.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
        }
        const std::filesystem::path init = root / "init";
        std::filesystem::create_directories(init);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a store reads it. A new key in the files written below needs its type
        // added here.
        std::ofstream(init / "datatypes.ini") << "import=string\nkind=string\nprice=long\nspeed=float\n"
                                                 "weight=double\nanimal=bool\ncolour=color3\noffset=vec3float\n"
                                                 "tags=string_vector\nsizes=float_vector\nids=ulong_vector\n"
                                                 "count=ushort\nlevel=uchar\nflags=bool_vector\nlabel=string\n"
                                                 "scale=float\nbase=long\n";
        for (int f = 0; f < kFolders; ++f)
        {
            // Eight sets share one kind folder: f = 17 gives kind2/set17. FolderName has to follow
            // the same division, or the queries would ask for folders that do not exist.
            const std::filesystem::path folder = init / ("kind" + std::to_string(f / 8)) / ("set" + std::to_string(f));
            std::filesystem::create_directories(folder);
            for (int b = 0; b < kBasesPerFolder; ++b)
            {
                std::ofstream(folder / ("base" + std::to_string(b) + ".ini"))
                    << "kind=base" << b << "\nbase=" << b << "\nspeed=1.5\nweight=80.25\nanimal=1\n"
                    << "colour=0.5,0.25,1\ntags=alpha,beta,gamma\nsizes=1,2,3,4\nscale=1\n";
            }
            for (int o = kBasesPerFolder; o < kObjectsPerFolder; ++o)
            {
                // The remainder alternates the import: object7 names base1. It sets kind and speed
                // itself (7 * 0.5 = 3.5), which the base also has, and leaves weight, colour and
                // tags to the base file.
                std::ofstream(folder / ("object" + std::to_string(o) + ".ini"))
                    << "import=base" << (o % kBasesPerFolder) << "\nkind=object" << o << "\nprice=" << o * 10
                    << "\nspeed=" << o * 0.5 << "\noffset=1," << o << ",3\nids=" << o << "," << o + 1 << "\ncount=" << o
                    << "\nlevel=" << o % 256 << "\nflags=0,1,1,0\nlabel=\"Object Number " << o << "\"\n";
            }
        }
    }

    ~DataTree()
    {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    DataImpl* Start() const
    {
        // Without this DATA() would hand back the store of the previous pass with its data loaded,
        // and later passes would no longer measure a start-up.
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(programPath);
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        return store;
    }
};

// The files are written on the first call, so the benchmarks call this ahead of their timed loop.
const DataTree& Tree()
{
    static const DataTree tree;
    return tree;
}

// Folder names of the tree, as the store knows them.
std::wstring FolderName(int f)
{
    return L"kind" + std::to_wstring(f / 8) + L"\\set" + std::to_wstring(f);
}

void BM_ScanCatalogue(benchmark::State& state)
{
    const DataTree& tree = Tree();
    for (auto _ : state)
    {
        // Deleting the store of the previous pass happens inside Start and is therefore part of
        // the timing.
        DataImpl* store = tree.Start();
        benchmark::DoNotOptimize(store->GetObjectCount(FolderName(0)));
    }
    state.counters["files"] = kFolders * kObjectsPerFolder;
}
BENCHMARK(BM_ScanCatalogue)->Unit(benchmark::kMillisecond);

// The start-up and reading every object's file with its import.
void BM_LoadAllParameters(benchmark::State& state)
{
    const DataTree& tree = Tree();
    for (auto _ : state)
    {
        DataImpl* store = tree.Start();
        for (int f = 0; f < kFolders; ++f)
        {
            const std::wstring folder = FolderName(f);
            const std::uint32_t count = store->GetObjectCount(folder);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                benchmark::DoNotOptimize(store->SelectObjectParameters(folder, store->GetObjectName(i, folder)));
            }
        }
    }
    state.counters["files"] = kFolders * kObjectsPerFolder;
}
BENCHMARK(BM_LoadAllParameters)->Unit(benchmark::kMillisecond);

// The start-up and every data object's game object with its typed variables.
void BM_LoadAllGameObjects(benchmark::State& state)
{
    const DataTree& tree = Tree();
    for (auto _ : state)
    {
        DataImpl* store = tree.Start();
        for (int f = 0; f < kFolders; ++f)
        {
            const std::wstring folder = FolderName(f);
            const std::uint32_t count = store->GetObjectCount(folder);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                // The pointer is local to the turn, so the reference taken here is given up before
                // the next object is fetched.
                GameObjectPtr object;
                store->GetObject(object, store->GetObjectName(i, folder), folder);
                benchmark::DoNotOptimize(object.Get());
            }
        }
    }
    state.counters["files"] = kFolders * kObjectsPerFolder;
}
BENCHMARK(BM_LoadAllGameObjects)->Unit(benchmark::kMillisecond);

// Queries on a loaded store: a folder listing, a data object by name, a type lookup.
void BM_QueryLoadedStore(benchmark::State& state)
{
    DataImpl* store = Tree().Start();
    for (int f = 0; f < kFolders; ++f)
    {
        GameObjectPtr warm;
        // Loads one object per folder before the timing. The loop asks for the same object as
        // Object7, so the timed lookup also covers the difference in case.
        store->GetObject(warm, L"object7", FolderName(f));
    }
    int f = 0;
    for (auto _ : state)
    {
        const std::wstring folder = FolderName(f);
        // One folder is queried per pass, and folder 39 is followed by 0 again, so the reported
        // time is that of one folder and not of all 40.
        f = (f + 1) % kFolders;
        const std::uint32_t count = store->GetObjectCount(folder);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            benchmark::DoNotOptimize(store->GetObjectName(i, folder));
        }
        GameObjectPtr object;
        benchmark::DoNotOptimize(store->GetObject(object, L"Object7", folder));
        benchmark::DoNotOptimize(store->GetParameterType("speed"));
    }
}
BENCHMARK(BM_QueryLoadedStore)->Unit(benchmark::kMicrosecond);
} // namespace
