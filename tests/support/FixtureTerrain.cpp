/*
 * Builds a terrain singleton from settings files written to a temporary folder. The data store
 * serves only the build: its hooks go in, a fresh store reads the folder, the terrain initializes
 * from it, then store and hooks are taken back. The terrain outlives the call until
 * DropFixtureTerrain deletes it.
 */
#include "FixtureTerrain.h"

#include "TempFolder.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"

#include <string>

namespace testsupport
{
TerrainImpl* MakeFixtureTerrain(std::int32_t tiles, std::int32_t pointsPerTile, float cellSize, float defaultHeight)
{
    TempFolder folder;
    folder.Write("init/datatypes.ini", "groundtorockheight = float\ndefaultterrainheight = float\n"
                                       "minterrainheight = float\nmaxterrainheight = float\n"
                                       "plateaustepheight = float\n");
    folder.Write("init/terrain.ini",
                 "groundtorockheight = 200\ndefaultterrainheight = " + std::to_string(defaultHeight) +
                     "\nminterrainheight = -200\nmaxterrainheight = 10000\nplateaustepheight = 100\n");
    // The settings object takes its parameters through the data store's hooks, for as long as
    // the terrain reads them.
    const GameObjectHooks previous = GameObjectHooks::Get();
    // Extends a copy, so that the untouched set can be put back at the end.
    GameObjectHooks withStore = previous;
    AddDataStoreHooks(withStore);
    GameObjectHooks::Install(withStore);
    DeleteSingleton<DataImpl>();
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    TerrainImpl* terrain = TERRAIN();
    terrain->m_WaterSimulationFailed = false;
    // The terrain is initialized only if the store loaded. Failure of either still runs the
    // clean-up below before null is returned.
    const bool made = store->Init() && terrain->Initialize(tiles, pointsPerTile, cellSize, 1);
    DeleteSingleton<DataImpl>();
    GameObjectHooks::Install(previous);
    return made ? terrain : nullptr;
}

void DropFixtureTerrain()
{
    DeleteSingleton<TerrainImpl>();
}
} // namespace testsupport
