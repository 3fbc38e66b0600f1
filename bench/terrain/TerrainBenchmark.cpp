// The terrain's hot paths on a 257 x 257 terrain (16 x 16 tiles of 17 points, cells of 200,
// refinement 4): height queries from the filled cache and from an empty one, a height change of
// 21 x 21 points, the footprint of a 2,000-unit circle and of a 30-degree rectangle, and moving
// a placed object across a cell border. The terrain's memory is reported as a counter.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace
{
// Times height queries, height changes, brush footprints and object moves on one shared terrain of
// sine hills. Bench() builds it on first use, outside the timed loops, and the benchmarks then
// work on the same grid, brush and cache of refined heights. Because that state carries over, each
// benchmark first brings the part it depends on into a known condition, by filling or emptying the
// cache, setting the brush or placing its own object.
constexpr std::int32_t kTiles = 16;
// Neighbouring tiles share their edge points, so a side has 16 * 16 + 1 = 257 points and 256
// cells.
constexpr std::int32_t kPointsPerTile = 17;
constexpr float kCellSize = 200.0f;
// Also passed to SetResolution() by the cold benchmark, where setting the same value again serves
// to empty the cache.
constexpr std::uint16_t kResolution = 4;

// Turns a host path into the Windows form the data store is given: /tmp/a becomes Z:\tmp\a. Each
// byte is widened by itself, so the path must be plain ASCII.
std::wstring ProgramPathOf(const std::filesystem::path& path)
{
    std::wstring program = L"Z:";
    for (char ch : path.string())
    {
        program.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return program;
}

// The data folder, the terrain with rolling hills and the cell partition, made once.
class BenchTerrain
{
public:
    BenchTerrain()
    {
        // mkdtemp replaces the six X characters in the buffer itself, which is why the pattern is
        // a named, writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-terrainbench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        std::filesystem::create_directories(m_folder / "init");
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // the store is initialized.
        std::ofstream(m_folder / "init" / "datatypes.ini")
            << "groundtorockheight = float\ndefaultterrainheight = float\nminterrainheight = float\n"
               "maxterrainheight = float\nplateaustepheight = float\n";
        std::ofstream(m_folder / "init" / "terrain.ini")
            << "groundtorockheight = 200\ndefaultterrainheight = 0\nminterrainheight = -200\n"
               "maxterrainheight = 10000\nplateaustepheight = 100\n";
        SetLogFolder(ProgramPathOf(m_folder) + L"\\");
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        DataImpl* store = DATA();
        store->SetProgramFolder(ProgramPathOf(m_folder));
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();

        terrain = TERRAIN();
        terrain->m_WaterSimulationFailed = false;
        terrain->m_WaterEnabled = true;
        // No benchmark here means anything without the terrain, so a failed setup ends the
        // process.
        if (!terrain->Initialize(kTiles, kPointsPerTile, kCellSize, kResolution))
        {
            std::abort();
        }
        const std::int32_t n = terrain->GetNumGridPoints();
        std::set<std::int32_t> all;
        for (std::int32_t i = 0; i < n * n; ++i)
        {
            // The index runs along the rows: with n = 257, point 258 is column 1, row 1, at (200,
            // 200).
            const float x = static_cast<float>(i % n) * kCellSize;
            const float y = static_cast<float>(i / n) * kCellSize;
            // Waves of up to 300 units on a slope that rises by 0.02 * 51,200 = 1,024 units across
            // the terrain. The grid holds heights as fractions of the terrain size, hence the
            // division.
            terrain->GetGroundGrid().Heights()[i] =
                (300.0f * std::sin(x * 0.0007f) * std::cos(y * 0.0011f) + 0.02f * x) / terrain->GetTerrainSize();
            all.insert(i);
        }
        // The heights were written straight into the array, so the grid must be told which points
        // changed and the refined heights must be dropped; otherwise later queries could answer
        // from values of the flat ground.
        terrain->GetGroundGrid().OnChanged(all, 1);
        terrain->InvalidateRefinedHeights(all);
        CELLPARTITIONSYSTEM()->Initialize({});
    }

    ~BenchTerrain()
    {
        // Objects are cleared while the other singletons still exist, and the hooks are reset
        // last.
        GAMEOBJECTMANAGER()->Clear();
        DestroySingletons();
        GameObjectHooks::Reset();
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    TerrainImpl* terrain = nullptr;

private:
    std::filesystem::path m_folder;
};

BenchTerrain& Bench()
{
    static BenchTerrain bench;
    return bench;
}

void BM_GetHeightAtCached(benchmark::State& state)
{
    TerrainImpl* terrain = Bench().terrain;
    // A fixed seed gives the same points in every run, so that results can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(0.0f, terrain->GetTerrainSize());
    std::vector<std::pair<float, float>> points(4096);
    float height = 0.0f;
    for (auto& point : points)
    {
        point = {position(random), position(random)};
        // This untimed pass computes the heights around every point, so the timed queries below
        // find them in the cache.
        terrain->GetHeightAt(nullptr, point.first, point.second, height);
    }
    std::size_t next = 0;
    for (auto _ : state)
    {
        // The mask wraps the index without a division: 4096 & 4095 is 0. It works only while the
        // number of points is a power of two and the mask is one less.
        const auto& point = points[next++ & 4095];
        terrain->GetHeightAt(nullptr, point.first, point.second, height);
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_GetHeightAtCached);

// Every query lands in a refined cell none of whose corners was computed yet (every other cell
// on every other row); the cache is emptied, untimed, when the cells run out.
void BM_GetHeightAtCold(benchmark::State& state)
{
    TerrainImpl* terrain = Bench().terrain;
    const std::int32_t m = terrain->GetRefinedSize();
    // m points in a row bound m - 1 refined cells, so this is the width of one refined cell.
    const float step = terrain->GetTerrainSize() / static_cast<float>(m - 1);
    // Every other cell is used in each direction. With m = 1,025, for example, half is 512 and one
    // emptying of the cache lasts for 262,144 queries.
    const std::int32_t half = (m - 1) / 2;
    std::int32_t next = 0;
    // Earlier benchmarks may have filled the cache, so it is emptied before the first query.
    terrain->SetResolution(kResolution);
    float height = 0.0f;
    for (auto _ : state)
    {
        if (next == half * half)
        {
            state.PauseTiming();
            terrain->SetResolution(kResolution);
            next = 0;
            state.ResumeTiming();
        }
        // Query half + 1 is column 1, row 1 of the pattern and lands at 2.3 and 2.6 steps. The
        // fractions keep the point inside its cell, away from the edges it shares with its
        // neighbours.
        const float x = (static_cast<float>(2 * (next % half)) + 0.3f) * step;
        const float y = (static_cast<float>(2 * (next / half)) + 0.6f) * step;
        ++next;
        terrain->GetHeightAt(nullptr, x, y, height);
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_GetHeightAtCold);

// Reports rows 100 to 120 and columns 60 to 80, 441 points, as changed. The heights themselves
// stay as they are, so every iteration starts from the same ground.
void BM_OnChangedHeights21x21(benchmark::State& state)
{
    TerrainImpl* terrain = Bench().terrain;
    const std::int32_t n = terrain->GetNumGridPoints();
    std::set<std::int32_t> points;
    for (std::int32_t r = 100; r < 121; ++r)
    {
        for (std::int32_t c = 60; c < 81; ++c)
        {
            points.insert(c + r * n);
        }
    }
    for (auto _ : state)
    {
        terrain->GetGroundGrid().OnChanged(points, 1);
    }
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_OnChangedHeights21x21)->Unit(benchmark::kMicrosecond);

void RunBrush(benchmark::State& state, bool rectangle)
{
    TerrainImpl* terrain = Bench().terrain;
    terrain->m_Brush.m_Kind = 0;
    terrain->m_Brush.m_Rectangle = rectangle;
    // The centre lies between grid points: 20,345 / 200 = 101.7.
    terrain->m_Brush.m_CenterX = 20345.0f;
    terrain->m_Brush.m_CenterY = 24567.0f;
    terrain->m_Brush.m_RadiusX = 2000.0f;
    terrain->m_Brush.m_RadiusY = rectangle ? 1000.0f : 2000.0f;
    terrain->m_Brush.m_Angle = rectangle ? 30.0f * 3.14159265f / 180.0f : 0.0f;
    std::vector<BrushCell> cells;
    // A circle of radius 2,000 covers about 314 grid points, so the reserve is ample. As clear()
    // keeps the capacity, the loop does not time allocations.
    cells.reserve(1024);
    for (auto _ : state)
    {
        cells.clear();
        terrain->CollectBrushCells(cells, SurfaceData::free, false, true);
        benchmark::DoNotOptimize(cells.data());
    }
    state.counters["cells"] = static_cast<double>(cells.size());
}

void BM_CollectBrushCellsCircle2000(benchmark::State& state)
{
    RunBrush(state, false);
}
BENCHMARK(BM_CollectBrushCellsCircle2000)->Unit(benchmark::kMicrosecond);

void BM_CollectBrushCellsRectangle30Degrees(benchmark::State& state)
{
    RunBrush(state, true);
}
BENCHMARK(BM_CollectBrushCellsRectangle30Degrees)->Unit(benchmark::kMicrosecond);

void BM_SetObjectTranslationAcrossCells(benchmark::State& state)
{
    // Called for its effect alone: the world must exist before the partition is used.
    Bench();
    CCellPartitionSystemImpl* partition = CELLPARTITIONSYSTEM();
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"walker", L"bench", 0);
    object->AddVec3("translation", Vec3f(10190.0f, 10100.0f, 0.0f));
    object->AddVec3("dimension", Vec3f(10.0f, 10.0f, 40.0f));
    object->AddVec3("rotation", Vec3f(0.0f, 0.0f, 0.0f));
    object->AddInt("cell", -1);
    object->AddBool("obstacle", false);
    partition->AddObject(object);
    // The cell border is at 51 * 200 = 10,200. The object starts at 10,190, so the far side must
    // come first; then every move, including the first, crosses the border.
    const NiPoint3 sides[2] = {NiPoint3(10210.0f, 10100.0f, 0.0f), NiPoint3(10190.0f, 10100.0f, 0.0f)};
    std::size_t next = 0;
    for (auto _ : state)
    {
        partition->SetObjectTranslation(sides[next++ & 1], object);
    }
    // The partition is shared and this function can run several times, so the walker must not stay
    // behind on the cells.
    partition->RemoveObject(object->GetId());
}
BENCHMARK(BM_SetObjectTranslationAcrossCells);

void BM_TerrainMemory(benchmark::State& state)
{
    TerrainImpl* terrain = Bench().terrain;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(terrain->MemoryBytes());
    }
    state.counters["terrain_MB"] = static_cast<double>(terrain->MemoryBytes()) / (1024.0 * 1024.0);
    state.counters["grid_points"] = static_cast<double>(terrain->GetNumGridPoints());
}
// The result is the memory counter, not the time, so one iteration is enough.
BENCHMARK(BM_TerrainMemory)->Iterations(1);
} // namespace
