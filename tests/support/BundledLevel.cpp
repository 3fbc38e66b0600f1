/*
 * Starts and stops the game over the bundled data in nested pairs: the park's start wraps the
 * data's start, and its stop wraps the data's stop. What they set up lives in singletons and
 * installed hooks, so a start that returns false undoes nothing and still needs its stop. A level
 * is loaded into the managers once they run.
 */
#include "BundledLevel.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/data/GraphicVariables.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/location/AppTerrain.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/ServicesHooks.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/win32/PathResolver.h"

#include <cstdlib>

namespace testsupport
{
std::filesystem::path BundledDataPath()
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    // Three steps up from tests/<layer>/<module> reach the project: /p/tests/game/screens gives
    // /p/data. Without the variable the steps start at the working folder.
    return std::filesystem::weakly_canonical(std::filesystem::path(source ? source : ".") / ".." / ".." / ".." /
                                             "data");
}

bool StartBundledData()
{
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    AddAppGameObjectHooks(objects);
    GameObjectHooks::Install(objects);
    DataImpl* store = DATA();
    // The program folder and both "init" folders are entered before Init, which starts the store
    // from them.
    store->SetProgramFolder(win32::ToProgramPath(BundledDataPath().string()));
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    if (!store->Init())
    {
        return false;
    }
    GROUNDSURFACEMANAGER()->ReadTable();
    TERRAIN()->m_WaterSimulationFailed = false;
    return true;
}

void StopBundledData()
{
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
    GameObjectHooks::Reset();
}

// The index is passed on by address and withdrawn only in StopBundledPark, so it must outlive the
// park.
bool StartBundledPark(FolderFileIndex& index, const AppGameObjectHooks& layer)
{
    index.folders = {L"init"};
    index.Rebuild();
    UseGraphicVariables(&index);
    RegisterPathFindingModule();
    AppGameObjectHooks::Install(layer);
    if (!StartBundledData())
    {
        return false;
    }
    GAMEOBJECTMANAGER()->AddIndexFlag(ACTOR);
    return true;
}

void StopBundledPark()
{
    // The objects go while their hooks are still installed, and the singletons before the tables.
    GAMEOBJECTMANAGER()->Clear();
    AppGameObjectHooks::Reset();
    DestroySingletons();
    StopBundledData();
    UnregisterPathFindingModule();
    UseGraphicVariables(nullptr);
}

bool LoadLevelText(const std::string& text)
{
    // Opened for reading as the game opens a level file: lists are read back only in read mode.
    XMLDocument document;
    if (!document.OpenText(text))
    {
        return false;
    }
    ServicesHooks services;
    services.loadTerrain = [](XMLDocument& level) { return APPTERRAIN()->Load(level); };
    ServicesHooks::Install(services);
    LOADSAVE()->SetIsLocation(true);
    // The result is kept so that the service hooks are reset whether or not the load succeeds.
    const bool loaded = LOADSAVE()->Load(document, L"loc");
    ServicesHooks::Reset();
    return loaded;
}
} // namespace testsupport
