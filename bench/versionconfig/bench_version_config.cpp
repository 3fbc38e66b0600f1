// The start's readers before the window (goal: under 20 ms together): the packed version file,
// the configuration (resolution list, start switches, graphic record) and the system check on
// the engine's description of the headless device, over the bundled data.
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/AppConfig.h"
#include "base/Application/GraphicConfig.h"
#include "base/Application/Options.h"
#include "base/Application/StartSwitches.h"
#include "base/Application/SystemCheck.h"
#include "base/Application/SystemDescription.h"
#include "base/Application/VersionDef.h"
#include "base/data/DataStart.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "platform/d3d9/D3D9.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Times the readings of a program start as one iteration, run in a temporary folder that holds
// copies of the version file and the init data. The setup builds that folder, registers the
// libraries and fills the data store and the options once per call, outside the timing. Each
// iteration then passes one configuration from reader to reader, and the later steps use what the
// earlier ones left in it. The teardown undoes the global state, because the benchmark library may
// call the function several times.
class BenchApplication : public MinimalApplication
{
public:
    VersionDef Read() const { return ReadVersionDef(); }
};

std::string OptionValue(const std::string& name)
{
    // An unknown option yields an empty string, so callers can't tell it from an option set to
    // nothing.
    const OptionDescriptor* option = OPTIONS()->FindOption(name);
    return option ? option->value : std::string();
}

void BM_VersionFileConfigurationAndSystemCheck(benchmark::State& state)
{
    testsupport::TempFolder work;
    const std::filesystem::path previous = std::filesystem::current_path();
    // The last argument 1 replaces the caller's folders, keeping user files inside the temporary
    // one; the 0 for the video driver lets a value set outside win.
    setenv("HOME", work.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (work.Path() / "share").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (work.Path() / "Documents").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::wstring title = GetExecutableTitle();
    // The copy takes the running executable's title as its name. The title is narrowed character
    // by character, which suits plain ASCII only.
    std::filesystem::copy_file(std::filesystem::path(MENAGERIE_RUN_DIR) / "menagerie.def",
                               work.Path() / (std::string(title.begin(), title.end()) + ".def"));
    std::filesystem::copy(std::filesystem::path(MENAGERIE_RUN_DIR) / "init", work.Path() / "init",
                          std::filesystem::copy_options::recursive);
    std::filesystem::current_path(work.Path());
    SetLogFolder(work.ProgramPath() + L"\\log\\");
    ERROR()->consoleEnabled = false;
    RegisterD3D9Module();
    RegisterEngineLibraries();
    // Runs after both registrations, so that their init steps are already known to the registry.
    LibraryLifecycleRegistry::RunInits();
    // The data store holds the resolution list ("config\resolution").
    StartDataStore({work.ProgramPath() + L"\\init"});
    OPTIONS()->Initialize({work.ProgramPath() + L"\\init"}, work.ProgramPath() + L"\\user");

    BenchApplication application;
    bool read = true;
    for (auto _ : state)
    {
        const VersionDef def = application.Read();
        // Once false it stays false, so a single failed read among many iterations is still
        // reported.
        read = read && !def.fault;
        // Built anew in every iteration, so no pass starts from the results of the one before.
        AppConfig config;
        Application::InitResolutions(config);
        config.ReadResolutions();
        ReadStartSwitches(*OPTIONS(), config);
        GraphicConfig graphics;
        ReadGraphicOptions(graphics, OptionValue);
        // The first argument is the negated fullscreen flag: a fullscreen configuration passes
        // false.
        RunSystemCheck(DescribeSystem(!config.fullscreen, config.colourDepth, config.stencil), config);
        ApplyDeviceFeatures(graphics, OptionValue, config.vertexShaderVersion, config.pixelShaderVersion,
                            config.renderTargetCount, false);
        benchmark::DoNotOptimize(graphics.enabledFeatures);
    }
    LibraryLifecycleRegistry::RunShutdowns();
    // Leaves the temporary folder before its owner goes out of scope.
    std::filesystem::current_path(previous);
    DestroySingletons();
    if (!read)
    {
        state.SkipWithError("the bundled version file was not read");
    }
}
BENCHMARK(BM_VersionFileConfigurationAndSystemCheck)->Unit(benchmark::kMillisecond);
} // namespace
