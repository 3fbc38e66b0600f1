// Any bytes as a game document: CAIWeatherSystemImpl::Load must take what it can use and give
// every other value its default, so that the loaded weather stays in its ranges, its current
// period is one of the list (or none), and the steps and a save run on it.
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "platform/win32/PathResolver.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

void QuietFuzzLogs();

namespace
{
// Named after the process id in the initializer, so fuzz processes running side by side keep their
// files apart.
std::filesystem::path g_folder;

// Runs at exit; the error_code overload keeps a failed removal from throwing there.
void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

void WriteText(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Aborts in release builds too, where an assert may be compiled out, and the fuzzer records the
// abort as a crash.
void Check(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    g_folder = std::filesystem::temp_directory_path() / ("menagerie-weatherfuzz-" + std::to_string(getpid()));
    std::atexit(RemoveFolder);
    WriteText(g_folder / "init" / "datatypes.ini",
              "mintemp = float\nmaxtemp = float\nminwind = float\nmaxwind = float\nminfog = float\n"
              "maxfog = float\nmaxweatherchangeperday = float\nmaxtemperaturechangeperday = float\n"
              "weathervaluelist = float_vector\nweatherdurationlist = long_vector\n");
    // The last period lasts 0 days, and minwind and minfog are left out although their types are
    // declared above.
    WriteText(g_folder / "init" / "weather" / "three.ini",
              "mintemp = -5\nmaxtemp = 25\nmaxwind = 0.7\nmaxfog = 0.4\n"
              "weathervaluelist = 0.2, 0.95, 0.5\nweatherdurationlist = 4, 1, 0\n");
    DataImpl* store = DATA();
    store->SetProgramFolder(win32::ToProgramPath(g_folder.string()));
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    Check(store->Init());
    // The remaining-time check and the 500-tick loop below both count on this length of a day, so
    // change the three together.
    GLOBALDATE()->m_TicksPerDay = 500;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = g_folder / "document.xml";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Each input starts with new weather, or values left by the previous one could hide or cause a
    // failure. The pointer has to be fetched after these deletions.
    DeleteSingleton<CAIWeatherSystemImpl>();
    DeleteSingleton<CWeatherSystemImpl>();
    CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    {
        XMLDocument document;
        // Bytes that do not open as a document end the run here; once one opens, Load has to
        // succeed whatever it holds.
        if (!document.Open(win32::ToProgramPath(file.string()), XMLDocument::kRead))
        {
            return 0;
        }
        Check(weather->Load(document));
    }
    Check(weather->m_Weather >= 0.0f && weather->m_Weather <= 1.0f);
    Check(weather->m_SnowFactor >= 0.0f && weather->m_SnowFactor <= 1.0f);
    Check(std::isfinite(weather->m_Temperature));
    // An empty list lets any index pass here, so the index is compared with the size again before
    // it is used below.
    Check(weather->m_CurrentEntry == CAIWeatherSystemImpl::kNoEntry || weather->m_WeatherList.empty() ||
          weather->m_CurrentEntry < weather->m_WeatherList.size());
    for (const WeatherEntry& entry : weather->m_WeatherList)
    {
        Check(entry.value >= 0.0f && entry.value <= 1.0f);
    }
    if (weather->m_CurrentEntry < weather->m_WeatherList.size())
    {
        // No saved count keeps a period beyond its own length.
        const std::int32_t days = weather->m_WeatherList[weather->m_CurrentEntry].days;
        // A period of 4 days allows at most 2000 ticks, and one of 0 or fewer days allows 0. The
        // product is taken in 64 bits because a loaded day count above 4294967 would overflow 32.
        Check(weather->m_WeatherTimeRemaining <= std::int64_t{days > 0 ? days : 0} * 500);
    }

    // A day of steps on what was loaded, then a save of it.
    for (int tick = 0; tick < 500; ++tick)
    {
        ++AITIME()->m_Count;
        ++AITIME()->m_TotalCount;
        // True at ticks 0, 100, 200, 300 and 400, so the weather is updated five times while the
        // thunderstorm is stepped 500 times.
        if (tick % 100 == 0)
        {
            weather->UpdateWeather();
        }
        weather->UpdateThunderstorm();
    }
    weather->UpdateTemperature();
    Check(weather->m_Weather >= 0.0f && weather->m_Weather <= 1.0f);
    // The range is half open: a full turn has to come out as 0.
    Check(weather->m_WindDirection >= 0.0f && weather->m_WindDirection < 6.2831855f);
    XMLDocument saved;
    Check(saved.Open(win32::ToProgramPath((g_folder / "saved.xml").string()), XMLDocument::kCreate));
    Check(weather->Save(saved));
    saved.Close();
    return 0;
}
