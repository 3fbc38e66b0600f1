#include "BundledWayTool.h"

#include "BundledLevel.h"
#include "MinimalApplication.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/GraphicVariables.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/terrain/TerraformBrush.h"
#include "base/terrain/TerrainHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "base/terrain/TerrainStartSteps.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/LocationHooks.h"
#include "game/location/TerraformSystem.h"
#include "game/location/WayObjectSystem.h"
#include "game/objects/AppGameObjectHooks.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <string>

namespace testsupport
{
bool StartBundledWayTool(std::int32_t numTiles, std::int64_t deposit, const NiPoint3& start, GameObjectPtr& way,
                         FolderFileIndex* graphics)
{
    // The level is made first: its maker starts and ends with no singletons alive.
    std::string text;
    std::string error;
    FreePlayLayout layout;
    layout.numTiles = numTiles;
    if (!BuildFreePlayLevelText(BundledDataPath(), layout, text, error))
    {
        return false;
    }
    if (graphics)
    {
        graphics->folders = {L"init"};
        graphics->Rebuild();
        UseGraphicVariables(graphics);
    }
    AppGameObjectHooks layer;
    AddUndoSystemHooks(layer);
    // Fence parts activated anew keep the length between their ends, as the program wires it.
    AddBuildSystemObjectLayerHooks(layer);
    AppGameObjectHooks::Install(layer);
    BuildHooks hooks;
    AddBuildSystemLocationHooks(hooks);
    BuildHooks::Install(hooks);
    // The painting tools find their surfaces through the ground surface table.
    TerrainHooks terrainHooks;
    AddGroundTerrainHooks(terrainHooks);
    TerrainHooks::Install(terrainHooks);
    if (!StartBundledData())
    {
        return false;
    }
    // The location's ground mesh comes with the level, as in a run.
    RegisterPathFindingModule();
    {
        // The program's renderer reports pixel shaders 3.0: the terrain keeps a water level, and
        // ground below 0 is not taken for water.
        MinimalApplication application;
        application.GetConfig().pixelShaderVersion = 3.0f;
        if (!StartTerrain(application) || !StartCollisionSystem(application))
        {
            return false;
        }
    }
    if (!LoadLevelText(text) || !COLLISIONSYSTEM()->HasGroundMesh() || !ECOSIM()->Init())
    {
        return false;
    }
    ECOSIM()->SetDeposit(deposit);
    BUILDSYSTEM()->Initialize();
    BUILDTOOLS()->Initialize();
    TERRAFORMSYSTEM()->ReadSettings();
    WAYOBJECTSYSTEM()->Initialize();

    // The way tool as the build tools set it up: the ground tool of the way's surface as the
    // terrain's brush, the build object registered at the start point.
    TerraformBrush& brush = TERRAIN()->m_Brush;
    brush.SetTool(L"pathgravel");
    brush.m_RadiusX = 100.0f;
    brush.m_RadiusY = 100.0f;
    BUILDSYSTEM()->toolName = L"waytool";
    GAMEOBJECTMANAGER()->CreateObject(way, L"gravelway", L"guidance", 0);
    if (!way)
    {
        return false;
    }
    // Half of its size, as the graphics give it.
    way->EmplaceVariable<VariableMap::Vec3>(DIMENSION).first->value = Vec3f(20.0f, 20.0f, 1.0f);
    COLLISIONSYSTEM()->SetObjectTranslation(way, start);
    return COLLISIONSYSTEM()->AddGameObject(way);
}

void StopBundledWayTool()
{
    WAYOBJECTSYSTEM()->DeleteWays();
    GAMEOBJECTMANAGER()->Clear();
    AppGameObjectHooks::Reset();
    BuildHooks::Reset();
    TerrainHooks::Reset();
    DestroySingletons();
    UseGraphicVariables(nullptr);
    UnregisterPathFindingModule();
    StopBundledData();
}
} // namespace testsupport
