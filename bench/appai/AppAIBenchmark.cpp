// The AI hub: one AI step as the frame runs it (AI time, the game date, the terrain clock, the
// environment tick of a loaded 257 x 257 location, and 59 controllers with 20,000 attached
// objects whose updates do no work, so the figure is the framework's own cost); the overall
// attractiveness of a stand with items and upgrades; and reading the facility table of a folder
// of 2,000 types.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/LoadPathEngine.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/AppAI.h"
#include "platform/pathfinding/PathFindingModule.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Neighbouring tiles share their edge points, so 16 tiles of 17 points make 16 * 16 + 1 = 257
// points a side.
constexpr std::int32_t kTiles = 16;
constexpr std::int32_t kPointsPerTile = 17;
constexpr std::int32_t kCellSize = 200;
constexpr int kControllers = 59;
constexpr std::uint32_t kObjects = 20'000;
constexpr int kLongestInterval = 50;
constexpr int kFacilityTypes = 2'000;

// Turns a host path into the drive-letter form that the store and the log take: /tmp/a becomes
// Z:\tmp\a. Characters are widened one by one without decoding, so this relies on ASCII paths.
std::wstring ProgramPathOf(const std::filesystem::path& path)
{
    std::wstring program = L"Z:";
    for (char ch : path.string())
    {
        program.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return program;
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read back at once.
    std::ofstream(path) << text;
}

// Counts calls instead of working. The count is static, so all the controllers add to one total,
// and it carries over between runs until it is reset.
class NoOpController : public AIController
{
public:
    void UpdateObject(const GameObjectPtr&) override { ++updates; }
    static inline std::uint64_t updates = 0;
};

// A private data folder (with the facility types when asked), the code tables and the store.
class BenchData
{
public:
    explicit BenchData(bool facilities)
    {
        // mkdtemp overwrites the X's in place and returns the same buffer, so the pattern has to
        // be a writable string that lives until m_folder has copied it.
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-appaibench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        const std::filesystem::path init = m_folder / "init";
        // Gives the value type of every key that the files below write. A new key in one of those
        // files needs an entry here as well.
        WriteFile(init / "datatypes.ini",
                  "groundtorockheight = float\ndefaultterrainheight = float\nminterrainheight = float\n"
                  "maxterrainheight = float\nplateaustepheight = float\ncollisioncontextadd = string_vector\n"
                  "size = vec3float\ninterval = long\nmultiplicator = long\nmaxfee = long\ndefaultfee = long\n"
                  "price = long\nmaintenance = long\nattractiveness = float\nwarming = bool\ncooling = bool\n"
                  "roofing = bool\noffereat = float\nofferdrink = float\n");
        WriteFile(init / "terrain.ini", "groundtorockheight = 200\ndefaultterrainheight = 0\nminterrainheight = -200\n"
                                        "maxterrainheight = 10000\nplateaustepheight = 100\n");
        // These four list the same five collision names that LoadLocation sets heights for, so the
        // two lists should change together. The size of 200 equals kCellSize.
        for (const char* name : {"cellfrontier", "cellrockside", "cellwaterside", "cellwayside"})
        {
            WriteFile(init / "environment" / (std::string(name) + ".ini"),
                      "collisioncontextadd = animal, wanimal, visitor, wvisitor, staff\nsize = 200, 200, 0\n");
        }
        for (const char* name : {"cellwater", "cellmud", "celllawn"})
        {
            WriteFile(init / "environment" / (std::string(name) + ".ini"), "size = 200, 200, 0\n");
        }
        if (facilities)
        {
            // The types differ only in price and offer. The price repeats the number in the name,
            // which lets a lookup prove that the right entry was read: type5 costs 5 and, being
            // odd, offers eat, while type6 offers drink.
            for (int i = 0; i < kFacilityTypes; ++i)
            {
                WriteFile(init / "item" / ("type" + std::to_string(i) + ".ini"),
                          "maxfee = 9\ndefaultfee = 4\nprice = " + std::to_string(i) +
                              "\nmaintenance = 7\nattractiveness = 2.5\nwarming = 1\n" +
                              (i % 2 ? "offereat = 1\n" : "offerdrink = 1\n"));
            }
        }
        SetLogFolder(ProgramPathOf(m_folder) + L"\\");
        ERROR()->consoleEnabled = false;
        ERROR()->debugEnabled = false;
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        DataImpl* store = DATA();
        store->SetProgramFolder(ProgramPathOf(m_folder));
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
    }
    ~BenchData()
    {
        // The objects go first, while the singletons, the code tables and the hooks they were
        // created under still exist.
        GAMEOBJECTMANAGER()->Clear();
        DestroySingletons();
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        GameObjectHooks::Reset();
        std::error_code ignored;
        // The overload with an error code does not throw for a file it cannot remove; an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::filesystem::path m_folder;
};

// The loaded location with rolling hills, a lake, ways and an exterior ring.
void LoadLocation()
{
    TerrainImpl* terrain = TERRAIN();
    terrain->m_WaterSimulationFailed = false;
    terrain->m_WaterEnabled = true;
    terrain->m_WaterLevel = -20.0f;
    // This helper has no benchmark state to report an error through, so a failed setup stops the
    // whole program instead of timing a half-built location.
    if (!terrain->Initialize(kTiles, kPointsPerTile, static_cast<float>(kCellSize), 1))
    {
        std::abort();
    }
    const std::int32_t n = terrain->GetNumGridPoints();
    std::set<std::int32_t> all;
    auto& surfaces = terrain->GetGroundGrid().Surfaces();
    for (std::int32_t i = 0; i < n * n; ++i)
    {
        // Points are stored row by row, so i = r * n + c. With n = 257, point 600 is column 86 of
        // row 2.
        const std::int32_t c = i % n;
        const std::int32_t r = i / n;
        const float x = static_cast<float>(c * kCellSize);
        const float y = static_cast<float>(r * kCellSize);
        // The hill is worked out in world units, within 300 either way, and stored as a fraction
        // of the terrain size.
        terrain->GetGroundGrid().Heights()[i] =
            (300.0f * std::sin(x * 0.0007f) * std::cos(y * 0.0011f)) / terrain->GetTerrainSize();
        SurfaceData& data = surfaces[i];
        // The first match wins: columns 7, 47, 87 and so on get surface 8, then rows 3, 53, 103
        // get 2, then columns 11, 41, 71 get 11, and the rest 7. Where column 7 crosses row 3 the
        // point is 8; where column 11 crosses it, 2.
        data.currentSurface = (c % 40 == 7) ? 8 : (r % 50 == 3 ? 2 : (c % 30 == 11 ? 11 : 7));
        // The ring is four points wide on each side: 0 to 3 and 253 to 256 for n = 257.
        if (c < 4 || r < 4 || c >= n - 4 || r >= n - 4)
        {
            data.flags |= SurfaceData::exterior;
        }
        all.insert(i);
    }
    // The loop wrote straight into the height array, so the height range, the normals and the
    // refined heights of every point are brought up to date only now, before the path engine is
    // loaded from the terrain.
    terrain->GetGroundGrid().UpdateHeightRange();
    terrain->GetGroundGrid().ComputeNormals();
    terrain->InvalidateRefinedHeights(all);
    CELLPARTITIONSYSTEM()->Initialize({});
    RegisterPathFindingModule();
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    collision->SetLadder(50, 10.0f, 500.0f);
    for (const char* name : {"animal", "wanimal", "visitor", "wvisitor", "staff"})
    {
        collision->SetPassUnderHeight(name);
        collision->SetStepOverHeight(name);
    }
    if (!LoadPathEngine(kTiles, *collision, kPointsPerTile, kCellSize))
    {
        std::abort();
    }
}

void BM_AIStep(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after everything below has finished with the
    // store and the singletons.
    BenchData data(false);
    LoadLocation();
    CDateImpl* date = GLOBALDATE();
    date->m_TicksPerDay = 500;
    date->SetStartDate(2012, 1, 1);
    AISystemImpl* system = AISYSTEM();
    for (int i = 0; i < kControllers; ++i)
    {
        auto* controller = new NoOpController;
        system->RegisterController("controller" + std::to_string(i), controller, i + 1 == kControllers ? 1 : 0);
        // Spreads the intervals over 1 to 50 and then starts again: controller 49 gets 50,
        // controller 50 gets 1 and the last, 58, gets 9. A step therefore meets a mix of frequent
        // and rare controllers.
        controller->SetUpdateInterval(i % kLongestInterval + 1);
    }
    system->Initialize();
    for (std::uint32_t id = 1; id <= kObjects; ++id)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"thing", L"bench", id);
        // The name has to match one registered above. Ids 1 to 20,000 modulo 59 give controller 0
        // 338 objects and each of the others 339.
        system->AddObjectToController("controller" + std::to_string(id % kControllers), object);
    }
    AppAI* hub = APPAI();
    // The library may call this function several times while it looks for an iteration count, so
    // the total of an earlier run must not leak into this one.
    NoOpController::updates = 0;
    for (auto _ : state)
    {
        hub->Tick();
    }
    // kAvgIterations divides the total by the number of steps, which gives the average number of
    // objects updated in one step.
    state.counters["objects/step"] =
        benchmark::Counter(static_cast<double>(NoOpController::updates), benchmark::Counter::kAvgIterations);
    // Runs while the objects and singletons still exist; the destructor of data takes them down
    // afterwards.
    system->Shutdown();
}
BENCHMARK(BM_AIStep)->Unit(benchmark::kMicrosecond);

// A stand offering eat and drink with four items (three available) and two upgrades (one bought).
void BM_ComputeAttractiveness(benchmark::State& state)
{
    BenchData data(true);
    AppAI* hub = APPAI();
    // Loaded outside the timed loop, so the figure covers the computation and not the reading of
    // 2,000 files.
    hub->LoadFacilityTable(L"item", false);
    GameObjectPtr stand;
    GAMEOBJECTMANAGER()->CreateObject(stand, L"stand", L"bench", 1);
    stand->AddFloat("attractiveness", 2.0f);
    stand->AddFloat("offereat", 1.0f);
    stand->AddFloat("offerdrink", 1.0f);
    // Each list of names is paired by position with the list of flags after it: type3 is the
    // closed item, and type6 is the one upgrade that counts. The names use the folder\type form
    // under which the table is queried.
    stand->AddStringList("provideitemlist", {"item\\type1", "item\\type2", "item\\type3", "item\\type4"});
    stand->AddBoolList("provideitemopenlist", {true, true, false, true});
    stand->AddStringList("upgradelist", {"item\\type5", "item\\type6"});
    stand->AddBoolList("upgradeopenlist", {false, true});
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(hub->ComputeAttractiveness(stand));
    }
}
BENCHMARK(BM_ComputeAttractiveness);

void BM_LoadFacilityTable(benchmark::State& state)
{
    BenchData data(true);
    AppAI* hub = APPAI();
    for (auto _ : state)
    {
        // Shutdown comes before each load, so its cost is part of the figure, and the last table
        // is still loaded for the check after the loop.
        hub->Shutdown();
        hub->LoadFacilityTable(L"item", false);
    }
    std::int32_t price = 0;
    // The last type is a telling probe: its price of 1999 can be neither the initial 0 nor the
    // price of another type.
    if (!hub->GetPrice("item\\type1999", price) || price != 1999)
    {
        state.SkipWithError("the table lacks the last type");
    }
}
BENCHMARK(BM_LoadFacilityTable)->Unit(benchmark::kMillisecond);
} // namespace
