// A player's click on a category of the build options: the build list set to a category of
// 2,000 catalogue entries in 40 sub-folders (grouped, one button per sub-folder) and its items
// collected, first with the provider's folder cache cold, then cached (switching between two
// categories, as clicking from one category button to another does).
#include "base/data/DataImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiBuildData.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kFolders = 40;
constexpr int kObjectsPerFolder = 50;

struct Catalogue
{
    std::filesystem::path root;

    Catalogue()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        std::wstring programPath = L"Z:";
        for (char ch : root.string())
        {
            programPath.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
        }
        const std::filesystem::path init = root / "init";
        std::filesystem::create_directories(init / "small");
        std::ofstream(init / "datatypes.ini") << "animal=bool\nstaff=bool\nattractiveness=float\nbuildindex=ulong\n"
                                                 "categorylist=string_vector\nnotbuildable=bool\nprice=long\n";
        for (int f = 0; f < kFolders; ++f)
        {
            const std::filesystem::path folder = init / "zoo" / ("set" + std::to_string(f));
            std::filesystem::create_directories(folder);
            for (int o = 0; o < kObjectsPerFolder; ++o)
            {
                std::ofstream(folder / ("object" + std::to_string(o) + ".ini"))
                    << "animal=" << (o % 2) << "\nattractiveness=" << (o % 5)
                    << "\nbuildindex=" << (kObjectsPerFolder - o) << "\ncategorylist=kind" << (o % 4) << ",size"
                    << (o % 3) << "\nprice=" << o * 10 << "\n";
            }
        }
        std::ofstream(init / "small" / "bench.ini") << "price=10\n";
        ERROR()->consoleEnabled = false;
        ERROR()->debugEnabled = false;
        DataImpl* store = DATA();
        store->SetProgramFolder(programPath);
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        // Every entry's parameters read once, so that the runs measure the list, not the disk.
        GuiBuildData warm;
        Collect(warm, L"zoo");
    }

    ~Catalogue()
    {
        DeleteSingleton<DataImpl>();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    static std::size_t Collect(GuiBuildData& data, const wchar_t* category)
    {
        data.SetCategory(category, true, true);
        std::vector<GuiBuildoptionsItemRecord> items;
        std::set<std::wstring> categories;
        data.CollectItems(items, categories, {}, {});
        return items.size();
    }
};

const Catalogue& Data()
{
    static const Catalogue catalogue;
    return catalogue;
}

void BM_CategoryClickCold(benchmark::State& state)
{
    Data();
    std::size_t listed = 0;
    for (auto _ : state)
    {
        GuiBuildData data;
        listed = Catalogue::Collect(data, L"zoo");
        benchmark::DoNotOptimize(listed);
    }
    state.counters["entries"] = kFolders * kObjectsPerFolder;
    state.counters["buttons"] = static_cast<double>(listed);
}
BENCHMARK(BM_CategoryClickCold)->Unit(benchmark::kMillisecond);

void BM_CategoryClickCached(benchmark::State& state)
{
    Data();
    GuiBuildData data;
    Catalogue::Collect(data, L"zoo");
    std::size_t listed = 0;
    for (auto _ : state)
    {
        // Another category between two clicks, so that each click changes the category.
        state.PauseTiming();
        Catalogue::Collect(data, L"small");
        state.ResumeTiming();
        listed = Catalogue::Collect(data, L"zoo");
        benchmark::DoNotOptimize(listed);
    }
    state.counters["entries"] = kFolders * kObjectsPerFolder;
    state.counters["buttons"] = static_cast<double>(listed);
}
BENCHMARK(BM_CategoryClickCached)->Unit(benchmark::kMillisecond);
} // namespace
