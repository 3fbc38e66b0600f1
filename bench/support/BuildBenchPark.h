#pragma once
// The flat park the build benchmarks stand on: a temporary folder whose "init" holds the terrain's
// settings and the types given, with the data store's and the object layer's hooks installed.
// Once the benchmark has written its own types, Load starts the data store, a flat terrain of
// 200-unit cells and the collision world over it. The end clears the objects, the singletons, the
// hooks and the collision world.
#include "CollisionWorld.h"
#include "TempFolder.h"

#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace benchsupport
{
class BuildBenchPark
{
public:
    // types: the "datatypes.ini" lines beyond the terrain's own; accounts are opened without a
    // limit (none: the economy keeps its settings).
    explicit BuildBenchPark(const std::string& types, const std::vector<std::string>& accounts = {})
    {
        SetLogFolder(m_folder.ProgramPath() + L"\\");
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        AddAppGameObjectHooks(objects);
        GameObjectHooks::Install(objects);
        if (!accounts.empty())
        {
            ECOSIM()->ApplySettings({accounts, std::vector<std::int32_t>(accounts.size(), INT32_MIN),
                                     std::vector<std::int32_t>(accounts.size(), 0), 0.0f});
        }
        m_folder.Write("init/datatypes.ini",
                       "groundtorockheight = float\ndefaultterrainheight = float\nminterrainheight = float\n"
                       "maxterrainheight = float\nplateaustepheight = float\n" +
                           types);
        m_folder.Write("init/terrain.ini", "groundtorockheight = 200\ndefaultterrainheight = 0\n"
                                           "minterrainheight = -200\nmaxterrainheight = 10000\n"
                                           "plateaustepheight = 100\n");
    }
    ~BuildBenchPark()
    {
        GAMEOBJECTMANAGER()->Clear();
        DestroySingletons();
        GameObjectHooks::Reset();
        testsupport::StopCollisionWorld();
    }
    BuildBenchPark(const BuildBenchPark&) = delete;
    BuildBenchPark& operator=(const BuildBenchPark&) = delete;

    testsupport::TempFolder& Folder() { return m_folder; }

    // The data store over "init", the terrain (tiles and cells per tile side) and
    // the collision world.
    void Load(int tiles, int cellsPerTileSide)
    {
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        TerrainImpl* terrain = TERRAIN();
        terrain->m_WaterSimulationFailed = false;
        terrain->Initialize(tiles, cellsPerTileSide, 200.0f, 1);
        testsupport::StartCollisionWorld();
    }

private:
    testsupport::TempFolder m_folder;
};
} // namespace benchsupport
