// The weather of a game document: one Save of "weatheroptions" into a document and one Load of it
// back, with the climate's settings file imported from the data store as a saved game does.
// Also the three weather steps of one AI step.
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
std::wstring ProgramPathOf(const std::filesystem::path& path)
{
    std::wstring program = L"Z:";
    for (char ch : path.string())
    {
        program.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return program;
}

// A data folder with a climate of eight periods, imported and running.
class BenchWeather
{
public:
    BenchWeather()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-weatherbench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        std::filesystem::create_directories(m_folder / "init" / "weather");
        std::ofstream(m_folder / "init" / "datatypes.ini")
            << "mintemp = float\nmaxtemp = float\nminwind = float\nmaxwind = float\nminfog = float\n"
               "maxfog = float\nmaxweatherchangeperday = float\nmaxtemperaturechangeperday = float\n"
               "weathervaluelist = float_vector\nweatherdurationlist = long_vector\n";
        std::ofstream(m_folder / "init" / "weather" / "temperate.ini")
            << "mintemp = -4\nmaxtemp = 24\nminwind = 0.1\nmaxwind = 0.8\nminfog = 0.01\nmaxfog = 0.35\n"
               "maxweatherchangeperday = 0.5\nmaxtemperaturechangeperday = 3\n"
               "weathervaluelist = 0.15, 0.4, 0.8, 0.9, 0.3, 0.6, 0.2, 0.7\n"
               "weatherdurationlist = 6, 4, 2, 1, 5, 3, 7, 2\n";
        SetLogFolder(ProgramPathOf(m_folder) + L"\\");
        DataImpl* store = DATA();
        store->SetProgramFolder(ProgramPathOf(m_folder));
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        GLOBALDATE()->m_TicksPerDay = 500;
        CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
        weather->Initialize();
        weather->ImportWeatherFile(true, L"weather\\temperate");
        weather->Reinitialize();
    }

    ~BenchWeather()
    {
        DestroySingletons();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::wstring File(const char* name) const { return ProgramPathOf(m_folder / name); }

private:
    std::filesystem::path m_folder;
};

void BM_WeatherSaveAndLoad(benchmark::State& state)
{
    BenchWeather bench;
    CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    // The document read back: what a save of this weather writes.
    {
        XMLDocument document;
        document.Open(bench.File("saved.xml"), XMLDocument::kCreate);
        weather->Save(document);
        document.Close();
    }
    XMLDocument loaded;
    if (!loaded.Open(bench.File("saved.xml"), XMLDocument::kRead))
    {
        state.SkipWithError("the saved document does not read");
        return;
    }
    // Saves go into a document that is never written to disk.
    XMLDocument saving;
    saving.Open(bench.File("scratch.xml"), XMLDocument::kCreate);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(weather->Save(saving));
        benchmark::DoNotOptimize(weather->Load(loaded));
    }
    saving.Tree().Clear();
}
BENCHMARK(BM_WeatherSaveAndLoad)->Unit(benchmark::kMicrosecond);

void BM_WeatherSteps(benchmark::State& state)
{
    BenchWeather bench;
    CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    AITime* time = AITIME();
    for (auto _ : state)
    {
        time->IncCount();
        if (weather->m_TickCounter % weather->m_TemperatureInterval == 0)
        {
            weather->UpdateTemperature();
        }
        if (weather->m_TickCounter % weather->m_WeatherInterval == 0)
        {
            weather->UpdateWeather();
        }
        weather->UpdateThunderstorm();
        ++weather->m_TickCounter;
    }
}
BENCHMARK(BM_WeatherSteps);
} // namespace
