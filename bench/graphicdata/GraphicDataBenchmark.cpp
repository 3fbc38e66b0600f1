// The graphic data's hot paths: the scan of a cast tree of 10,000 labelled files (100 folders of
// 40 scenes, 30 TGA and 30 DDS pictures; the file cache is warm after the first pass), a key
// lookup, and a counted load of an entry that is already loaded.
#include "base/Application/EncryptionImpl.h"
#include "base/Application/LanguageImpl.h"
#include "base/graphic/data/GraphicData.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "platform/win32/TextEncoding.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Measures the graphic data registry against a generated folder tree in the temporary directory.
// The tree is built on first use, together with the language table that labels its files, and
// lives until the program exits. Each benchmark gets a newly made registry through StartedRegistry
// and deletes it at its end, so no entries or use counts carry over to the next one.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

std::wstring ProgramPathOf(const std::filesystem::path& path)
{
    return L"Z:" + win32::Utf8ToWide(path.string());
}

// The tree, its language table and the engine, made once and removed at exit.
class CastTree
{
public:
    CastTree()
    {
        m_root = std::filesystem::temp_directory_path() / ("bench_graphicdata_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_root / "text");
        // The byte order mark has a literal of its own because a hex escape takes in every hex
        // digit that follows, and the f of folder is one.
        std::wstring table = L"\xfeff"
                             L"folder\tlabel\ttextual\n";
        for (int folder = 0; folder < kFolders; ++folder)
        {
            const std::string name = "group" + std::to_string(folder);
            std::filesystem::create_directories(m_root / "cast" / "animal" / name);
            for (int file = 0; file < kFilesPerFolder; ++file)
            {
                // Files 0 to 39 are scenes, 40 to 69 TGA and 70 to 99 DDS, so the Item63 looked up
                // below is a TGA file and item80 a DDS file.
                const char* extension = file < 40 ? ".nif" : (file < 70 ? ".tga" : ".dds");
                const std::string title = "item" + std::to_string(file);
                std::ofstream(m_root / "cast" / "animal" / name / (title + extension)) << "x";
                table += L"animal\\" + win32::Utf8ToWide(name) + L"\t" + win32::Utf8ToWide(title) + L"\tx\n";
            }
        }
        const std::vector<std::uint8_t> bytes = win32::WideToUtf16Le(table);
        std::ofstream(m_root / "text" / "en.txt", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

        SetLogFolder(ProgramPathOf(m_root / "log") + L"\\");
        ERROR()->consoleEnabled = false;
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        ENCRYPTION()->Initialize({}, false, L"");
        LANGUAGE()->SetLanguage(L"en", {ProgramPathOf(m_root / "text")}, false);
    }
    ~CastTree()
    {
        // The singletons go while the engine libraries are still up. The folder goes last, with an
        // error code so that a failed removal does not throw out of the destructor.
        DestroySingletons();
        LibraryLifecycleRegistry::RunShutdowns();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    std::wstring CastFolder() const { return ProgramPathOf(m_root / "cast"); }

private:
    std::filesystem::path m_root;
};

CastTree& Tree()
{
    static CastTree tree;
    return tree;
}

GraphicData* StartedRegistry()
{
    // Dropping the old registry makes every call start from an empty one; a pointer returned by an
    // earlier call is invalid from here on.
    DeleteSingleton<GraphicData>();
    GraphicData* graphicData = GRAPHICDATA();
    graphicData->AddCastFolder(Tree().CastFolder());
    graphicData->Initialize(true);
    return graphicData;
}

void BM_ScanCastTree(benchmark::State& state)
{
    // This untimed call builds the tree if no benchmark has yet, which would otherwise fall into
    // the first timed pass.
    StartedRegistry();
    std::size_t entries = 0;
    for (auto _ : state)
    {
        GraphicData* graphicData = StartedRegistry();
        for (std::uint32_t folder = 0; folder < graphicData->GetFolderCount(); ++folder)
        {
            // Overwritten for each folder, so the reported counter is that of the last folder.
            entries = graphicData->GetEntryCount(graphicData->GetFolderName(folder));
        }
    }
    state.counters["entries per folder"] = static_cast<double>(entries);
    DeleteSingleton<GraphicData>();
}
BENCHMARK(BM_ScanCastTree)->Unit(benchmark::kMillisecond);

void BM_FindEntry(benchmark::State& state)
{
    GraphicData* graphicData = StartedRegistry();
    const std::wstring folder = L"Animal\\Group57";
    const std::wstring name = L"Item63";
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(graphicData->FindEntry(name, folder));
    }
    DeleteSingleton<GraphicData>();
}
BENCHMARK(BM_FindEntry);

void BM_CountedLoad(benchmark::State& state)
{
    GraphicData* graphicData = StartedRegistry();
    const std::wstring folder = L"animal\\group12";
    const std::wstring name = L"item80";
    // The first load is done outside the loop, so the timed ones find the entry already loaded.
    // None is released in between.
    graphicData->LoadResource(name, folder);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(graphicData->LoadResource(name, folder));
    }
    state.counters["use count"] = static_cast<double>(graphicData->FindEntry(name, folder)->useCount);
    DeleteSingleton<GraphicData>();
}
BENCHMARK(BM_CountedLoad);
} // namespace
