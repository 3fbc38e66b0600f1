/*
 * Builds the world a location test runs in: log hooks that record into two static lists, account
 * settings, a private data folder written from the surface table, the data store and a 10 x 10
 * terrain. The files must be written before the store reads them, and the surfaces are loaded
 * before the terrain is made. TearDown destroys the singletons first, then resets the object hooks
 * and empties the lists. The helpers give tests access to the terrain, the layer, its cells and
 * the recorded lines.
 */
#include "LocationFixture.h"

#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/AppTerrain.h"

#include <climits>
#include <sstream>

std::vector<std::wstring> LocationFixture::console;
std::vector<std::wstring> LocationFixture::debug;

namespace
{
// Keys are padded to two digits, surface01 to surface16, and must match those SetUp writes into
// groundsurfacemanager.ini.
std::string SurfaceKeyTypes()
{
    std::string types;
    for (int number = 1; number <= 16; ++number)
    {
        types += std::string("surface") + (number < 10 ? "0" : "") + std::to_string(number) + " = string\n";
    }
    return types;
}
void RecordConsole(std::wstring line)
{
    LocationFixture::console.push_back(std::move(line));
}
void RecordDebug(std::wstring line)
{
    LocationFixture::debug.push_back(std::move(line));
}

// name, leakage, soluble, default irrigation
struct SurfaceSpec
{
    const char* name;
    float leakage;
    bool soluble;
    float defaultIrrigation;
};
// The order matters: the entry at position 5, earth, is written as surface06, while tests address
// it by the zero-based index 5. Moving a row would change which surface those indices mean.
constexpr SurfaceSpec kSurfaces[] = {
    {"rocksoutheast", 0.5f, false, 0.0f}, {"rockeast", 0.5f, false, 0.0f},
    {"rocknortheast", 0.5f, false, 0.0f}, {"rocknorth", 0.5f, false, 0.0f},
    {"snow", 0.5f, false, 0.0f},          {"earth", 0.5f, true, 0.2f},
    {"grass", 0.25f, true, 0.4f},         {"grass01", 0.25f, false, 0.3f},
    {"grass02", 0.25f, false, 0.1f},      {"pathgravel", 1.0f, false, 0.0f},
    {"pathsand", 1.0f, false, 0.0f},      {"mud", 0.5f, true, 0.9f},
    {"rock", 0.5f, false, 0.0f},          {"sand", 2.0f, false, 0.0f},
    {"forestfloor", 0.5f, false, 0.5f},   {"wet", 0.5f, true, 0.7f},
};
} // namespace

void LocationFixture::SetUp()
{
    ErrorImpl* log = ERROR();
    SetLogFolder(folder.ProgramPath() + L"\\log\\");
    log->consoleEnabled = true;
    log->debugEnabled = true;
    log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordConsole));
    log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordDebug));
    // The lists are static and outlive a test, so they start empty here as well as being cleared
    // in TearDown.
    console.clear();
    debug.clear();
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    GameObjectHooks::Install(objects);
    // The account types the location books on; no debt blocks them unless a test says so.
    const std::vector<std::string> accounts = {"construction", "plant",        "animal",
                                               "ground",       "facilitysale", "animalsale"};
    // Both vectors take their length from the account list, so the three stay parallel when an
    // account is added. INT32_MIN is the lowest limit the type can hold.
    ECOSIM()->ApplySettings({accounts, std::vector<std::int32_t>(accounts.size(), INT32_MIN),
                             std::vector<std::int32_t>(accounts.size(), 0), 0.0f});

    folder.Write("init/datatypes.ini",
                 "groundtorockheight = float\ndefaultterrainheight = float\nminterrainheight = float\n"
                 "maxterrainheight = float\nplateaustepheight = float\nwaterleakage = float\nsoluble = bool\n"
                 "defaultirrigation = float\nirrigation = float\ndecay = float\nlockcount = long\n"
                 "secondsperfullmaptraversal = float\nsinglerocksurface = string\nusesinglerocksurface = bool\n" +
                     SurfaceKeyTypes() + ExtraTypes());
    folder.Write("init/terrain.ini", "groundtorockheight = 200\ndefaultterrainheight = 0\nminterrainheight = -200\n"
                                     "maxterrainheight = 10000\nplateaustepheight = 100\n");
    std::ostringstream table;
    int number = 1;
    for (const SurfaceSpec& surface : kSurfaces)
    {
        table << "surface" << (number < 10 ? "0" : "") << number << " = " << surface.name << "\n";
        ++number;
        std::ostringstream object;
        object << "waterleakage = " << surface.leakage << "\nsoluble = " << (surface.soluble ? 1 : 0)
               << "\ndefaultirrigation = " << surface.defaultIrrigation << "\nirrigation = 0\ndecay = 0\n"
               << "lockcount = 0\n";
        folder.Write(std::string("init/ground/") + surface.name + ".ini", object.str());
    }
    table << "singlerocksurface = rock\nusesinglerocksurface = 1\n";
    folder.Write("init/groundsurfacemanager.ini", table.str());
    // A derived fixture's files have to exist before Init reads the folder, so this is the last
    // point at which to add them.
    WriteData();

    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    GROUNDSURFACEMANAGER()->ReadTable();
    ASSERT_EQ(GROUNDSURFACEMANAGER()->GetSurfaceCount(), 16u);
    ASSERT_TRUE(MakeTerrain(10));
}

void LocationFixture::TearDown()
{
    DestroySingletons();
    GameObjectHooks::Reset();
    console.clear();
    debug.clear();
}

bool LocationFixture::MakeTerrain(std::int32_t n)
{
    TerrainImpl* terrain = TERRAIN();
    // A failure left by an earlier terrain must not carry over, since tests resize the same
    // singleton repeatedly.
    terrain->m_WaterSimulationFailed = false;
    return terrain->Initialize(1, n, 100.0f, 1);
}

AppTerrain* LocationFixture::SetUpCells(bool resetIrrigation)
{
    AppTerrain* layer = APPTERRAIN();
    EXPECT_TRUE(layer->InitializeCells(resetIrrigation));
    return layer;
}

SurfaceData& LocationFixture::Cell(std::int32_t index)
{
    // The reference leads into the terrain's own grid, so tests can write through it; fetch it
    // again after MakeTerrain.
    return TERRAIN()->GetGroundGrid().GetSurfaceData(index);
}

int LocationFixture::Count(const std::vector<std::wstring>& lines, const std::wstring& text)
{
    int count = 0;
    for (const std::wstring& line : lines)
    {
        // Counts lines, not occurrences: a line holding the text twice adds one, and an empty text
        // matches each line.
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}
