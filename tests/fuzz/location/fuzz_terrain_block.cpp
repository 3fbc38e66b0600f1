// Any bytes as a level document: AppTerrain::Load must either refuse the block and leave the
// running location exactly as it was, or load a location whose cells all hold a surface of the
// table, finite heights and a cell layer of the terrain's size.
#include "base/GameObject/GameObjectHooks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/location/AppTerrain.h"
#include "game/location/TerrainBlock.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/win32/PathResolver.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Sets up one running location and then offers it each input as a level document. Start-up writes
// a small set of ini files to a temporary folder, points the data store at them and builds the
// terrain, its cells and the path-finding module on top. An input that parses as XML and keeps to
// the grid limit goes to AppTerrain::Load. A refusal is judged by comparing two fingerprints of
// the ground, a success by walking the cells and saving again. Nothing resets the terrain between
// inputs, so each one starts from the location the last accepted input left.
void QuietFuzzLogs();

namespace
{
// Larger grids are the unit tests' to cover; here they would only slow every run down.
constexpr std::int32_t kMaxFuzzGridPoints = 129;

// Set once during initialisation and read again by the exit handler. It is constructed before that
// handler is registered, so it is still alive when the handler runs.
std::filesystem::path g_folder;

void RemoveFolder()
{
    // The error_code overload reports failure without throwing; an exception that leaves an exit
    // handler would end the process through std::terminate.
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

void WriteText(const std::filesystem::path& file, const std::string& text)
{
    // An ofstream creates the file but not its parent folders, so these come first.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the text has left its
    // buffer before the data store opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Unlike assert, this still aborts when NDEBUG is defined, and the fuzzer keeps the input that
// caused it.
void Check(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

// What a refused block must leave unchanged.
struct Fingerprint
{
    // Points along one side; the grid holds n * n of them.
    std::int32_t n = 0;
    std::uint64_t sum = 0;

    // Folds height and base surface of each point into one sum. Multiplying by 31 makes the order
    // count: contributions 5 then 7 give 5 * 31 + 7 = 162, while 7 then 5 give 222. Overflow
    // simply wraps, as the sum is unsigned.
    static Fingerprint Of()
    {
        Fingerprint print;
        TerrainImpl* terrain = TERRAIN();
        print.n = terrain->GetNumGridPoints();
        GroundGrid& grid = terrain->GetGroundGrid();
        for (std::int32_t i = 0; i < print.n * print.n; ++i)
        {
            std::uint32_t bits = 0;
            const float height = grid.Heights()[i];
            // Comparing bit patterns keeps the test exact: a NaN matches itself, and 0 differs
            // from -0.
            std::memcpy(&bits, &height, sizeof(bits));
            print.sum = print.sum * 31 + bits + static_cast<std::uint32_t>(grid.Surfaces()[i].baseSurface);
        }
        return print;
    }
    bool operator==(const Fingerprint&) const = default;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    // The library's root before every singleton that holds its objects, so that it goes last.
    PathFindingEntryPoint(nullptr);
    // The process id keeps fuzzers running side by side from sharing a folder.
    g_folder = std::filesystem::temp_directory_path() / ("menagerie-terrainfuzz-" + std::to_string(getpid()));
    std::atexit(RemoveFolder);
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    GameObjectHooks::Install(objects);
    std::string types = "groundtorockheight = float\ndefaultterrainheight = float\nminterrainheight = float\n"
                        "maxterrainheight = float\nplateaustepheight = float\nwaterleakage = float\nsoluble = bool\n"
                        "defaultirrigation = float\nsinglerocksurface = string\nusesinglerocksurface = bool\n";
    std::string table;
    const char* names[] = {"rocksoutheast", "rockeast", "rocknortheast", "rocknorth",  "snow", "earth",
                           "grass",         "grass01",  "grass02",       "pathgravel", "path", "mud",
                           "rock",          "sand",     "forestfloor",   "wet"};
    int number = 1;
    for (const char* name : names)
    {
        // Numbers are padded to two digits: the ninth name becomes surface09, the tenth surface10.
        const std::string key = std::string("surface") + (number < 10 ? "0" : "") + std::to_string(number);
        types += key + " = string\n";
        table += key + " = " + name + "\n";
        ++number;
        WriteText(g_folder / "init" / "ground" / (std::string(name) + ".ini"),
                  "waterleakage = 0.5\nsoluble = 1\ndefaultirrigation = 0.3\n");
    }
    // Written only after the loop, because each pass adds the type line of its surface key.
    WriteText(g_folder / "init" / "datatypes.ini", types);
    WriteText(g_folder / "init" / "groundsurfacemanager.ini", table + "singlerocksurface = rock\n");
    WriteText(g_folder / "init" / "terrain.ini", "groundtorockheight = 200\ndefaultterrainheight = 0\n"
                                                 "minterrainheight = -200\nmaxterrainheight = 10000\n"
                                                 "plateaustepheight = 100\n");
    DataImpl* store = DATA();
    store->SetProgramFolder(win32::ToProgramPath(g_folder.string()));
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    // The folders and files have to be in place by now; a failed set-up aborts here rather than
    // spoiling later results.
    Check(store->Init());
    GROUNDSURFACEMANAGER()->ReadTable();
    // The loads build the path-finding mesh and the environment cells over the loaded ground.
    RegisterPathFindingModule();
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    collision->SetLadder(20, 10.0f, 500.0f);
    for (const char* name : {"animal", "visitor"})
    {
        collision->SetPassUnderHeight(name);
        collision->SetStepOverHeight(name);
    }
    TerrainImpl* terrain = TERRAIN();
    terrain->m_WaterSimulationFailed = false;
    Check(terrain->Initialize(1, 9, 100.0f, 1));
    Check(APPTERRAIN()->InitializeCells(true));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XMLDocument document;
    if (!document.Tree().ReadText(std::string_view(reinterpret_cast<const char*>(data), size)))
    {
        return 0;
    }
    {
        TerrainBlock block;
        // A trial read into a scratch block, made only to learn the grid size: 129 points go on,
        // 130 are dropped. A block this read refuses still goes to Load, so the refusal path is
        // exercised.
        if (ReadTerrainBlock(document, TERRAIN()->GetNumGridPoints(), block) && block.gridPoints > kMaxFuzzGridPoints)
        {
            return 0;
        }
    }
    const Fingerprint before = Fingerprint::Of();
    AppTerrain* layer = APPTERRAIN();
    if (!layer->Load(document))
    {
        Check(Fingerprint::Of() == before);
        return 0;
    }
    TerrainImpl* terrain = TERRAIN();
    const std::int32_t n = terrain->GetNumGridPoints();
    const std::int32_t surfaces = static_cast<std::int32_t>(GROUNDSURFACEMANAGER()->GetSurfaceCount());
    GroundGrid& grid = terrain->GetGroundGrid();
    Check(layer->CellsInitialised());
    Check(layer->CellObjects().size() == static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n * n; ++i)
    {
        const SurfaceData& cell = grid.Surfaces()[i];
        // Base surfaces are signed table indices, so both ends of the range need testing.
        Check(cell.baseSurface >= 0 && cell.baseSurface < surfaces);
        Check(std::isfinite(grid.Heights()[i]) && std::isfinite(cell.snow) && std::isfinite(cell.irrigation) &&
              std::isfinite(cell.decay));
    }
    // A loaded location saves again.
    XMLDocument again;
    Check(layer->Save(again));
    return 0;
}
