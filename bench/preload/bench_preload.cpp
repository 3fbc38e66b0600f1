// Application::LoadBaseData on the bundled "init/preload.ini" of the staged run folder: each
// iteration starts with a freshly scanned graphic data, so every named folder and entry is
// really loaded from its files.
#include "MinimalApplication.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/EncryptionImpl.h"
#include "base/Application/LanguageImpl.h"
#include "base/data/IniFile.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"

#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace
{
// Times the preload of the bundled graphic data from a real run folder. The small application
// class exists to give LoadBaseData an opened version file, and the benchmark starts libraries,
// language and hooks before creating it. Each iteration replaces the graphic data outside the
// timing and then times LoadBaseData alone.
class PreloadBenchApplication : public MinimalApplication
{
public:
    // Replaces a version file set earlier and returns whether the new one could be opened.
    bool UseVersionFile(const std::wstring& path)
    {
        m_versionFile = std::make_unique<IniFile>(false);
        return m_versionFile->Open(path, false, false, false);
    }
};

void BM_PreloadBundledList(benchmark::State& state)
{
    testsupport::TempFolder work;
    // Folder names such as "cast" are relative, so the working directory is changed for the run
    // and put back at the end.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(MENAGERIE_RUN_DIR);
    SetLogFolder(work.ProgramPath() + L"\\");
    ERROR()->consoleEnabled = false;
    RegisterEngineLibraries();
    LibraryLifecycleRegistry::RunInits();
    ENCRYPTION()->Initialize({}, false, L"");
    LANGUAGE()->SetLanguage(L"en", {L"text"}, false);
    ApplicationHooks hooks;
    AddGraphicApplicationHooks(hooks.systems);
    ApplicationHooks::Install(hooks);
    {
        PreloadBenchApplication app;
        work.Write("version.ini", "initpath=init\n");
        if (!app.UseVersionFile(work.ProgramPath() + L"\\version.ini"))
        {
            // No return is needed: after SkipWithError the loop below does not run, and the
            // teardown still does.
            state.SkipWithError("no version file");
        }
        std::uint32_t loaded = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            // The next GRAPHICDATA() call has to start from a new object, otherwise entries loaded
            // by the previous iteration would still be there.
            DeleteSingleton<GraphicData>();
            GRAPHICDATA()->AddCastFolder(L"cast");
            GRAPHICDATA()->Initialize(false);
            state.ResumeTiming();
            app.LoadBaseData();
            state.PauseTiming();
            loaded = GRAPHICDATA()->CountLoaded();
            state.ResumeTiming();
        }
        state.counters["loaded entries"] = static_cast<double>(loaded);
    }
    // The application's scope has closed by now, so the hooks, singletons and libraries go after
    // it, with the libraries last.
    ApplicationHooks::Reset();
    DestroySingletons();
    LibraryLifecycleRegistry::RunShutdowns();
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_PreloadBundledList)->Unit(benchmark::kMillisecond);
} // namespace
