// The map scan as the free-play list runs it when it opens: two free maps in the level roots and
// 200 installed content items of five levels each, every item read through the content back end.
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "bench/support/QuietBenchLogs.h"
#include "game/services/LevelAccess.h"
#include "game/services/UGCSystem.h"
#include "platform/steam/SteamApi.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Times the map scan over a content tree and a level folder written for the purpose. The fixture
// creates the files, points the environment variable at the content, registers the two free maps
// and then starts the platform interface and the content system, noting in one flag whether all of
// it worked. The benchmark gives up without that flag; otherwise it scans again and again into the
// same vector and checks the length at the end.
constexpr int kItems = 200;
constexpr int kLevelsPerItem = 5;

class ScanFixture
{
public:
    ScanFixture()
    {
        benchsupport::QuietBenchLogs(temp.ProgramPath());
        for (int item = 1; item <= kItems; ++item)
        {
            // Ids run from 1001 to 1200; each names both a folder of levels and the .item file
            // beside it.
            const std::string id = std::to_string(1000 + item);
            for (int level = 0; level < kLevelsPerItem; ++level)
            {
                temp.Write("content/" + id + "/level" + std::to_string(level) + ".loc", "x");
            }
            temp.Write("content/" + id + ".item", "title=Item " + id + "\nowner=7\n");
        }
        temp.Write("levels/freeplay.loc", "x");
        temp.Write("levels/meadow.loc", "x");
        // Has to be set before the back end starts below. setenv copies the text, so the temporary
        // path string may go afterwards.
        setenv("MENAGERIE_CONTENT_ROOT", (temp.Path() / "content").c_str(), 1);
        application.SetDataFolders({temp.ProgramPath() + L"\\init"}, {temp.ProgramPath() + L"\\levels"});
        access.FreeMaps()[L"freeplay.loc"] = {0, 1};
        access.FreeMaps()[L"meadow.loc"] = {1, 1};
        // The order counts: the && chain stops at the first failure, so the content system is
        // started only once the platform interface is up.
        ready = SteamAPI_Init() && UGCSYSTEM()->Initialize() && LevelAccess::ContentBackEnd() != nullptr;
    }
    ~ScanFixture()
    {
        // Shuts down in the reverse order of the start.
        UGCSYSTEM()->Shutdown();
        SteamAPI_Shutdown();
        unsetenv("MENAGERIE_CONTENT_ROOT");
    }

    testsupport::TempFolder temp;
    MinimalApplication application;
    LevelAccess access;
    bool ready = false;
};

void BM_ScanMapsOf200Items(benchmark::State& state)
{
    ScanFixture fixture;
    if (!fixture.ready)
    {
        state.SkipWithError("the content back end did not start");
        return;
    }
    std::vector<LevelAccess::MapEntry> scan;
    for (auto _ : state)
    {
        fixture.access.ScanMaps(scan);
        benchmark::DoNotOptimize(scan.data());
    }
    // Expects 2 + 200 x 5 = 1,002 entries. As the vector is reused, a scan that added to the old
    // entries instead of replacing them would show up here after the second pass.
    if (scan.size() != static_cast<std::size_t>(2 + kItems * kLevelsPerItem))
    {
        state.SkipWithError("not every level was listed");
    }
}
BENCHMARK(BM_ScanMapsOf200Items)->Unit(benchmark::kMillisecond);
} // namespace
