// Linux entry: prepares the platform layers, installs what each framework module needs of the
// modules above it, then runs the program entry with the game.
#include "base/Application/ApplicationHooks.h"
#include "base/Application/EngineInputDeviceSystem.h"
#include "base/Application/Entry.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/ai/AIStartSteps.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/AITime.h"
#include "base/ai/AITimeGraphicHooks.h"
#include "base/ai/AIWeatherStartSteps.h"
#include "base/ai/AnimCodeGraphicHooks.h"
#include "base/ai/CollisionGraphicHooks.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/ObjectPathHooks.h"
#include "base/ai/WeatherGraphicHooks.h"
#include "base/audio/OpenALAudioBackend.h"
#include "base/data/DataHooks.h"
#include "base/data/DataStart.h"
#include "base/graphic/CursorSystemSteps.h"
#include "base/graphic/GraphicApplicationHooks.h"
#include "base/graphic/GraphicDataStartSteps.h"
#include "base/graphic/GraphicHooks.h"
#include "base/graphic/GraphicShellSteps.h"
#include "base/graphic/GraphicStartSteps.h"
#include "base/graphic/GraphicSystemHooks.h"
#include "base/graphic/GroundTerrainHooks.h"
#include "base/gui/GuiFrameHooks.h"
#include "base/gui/GuiStartSteps.h"
#include "base/quest/QuestStartSteps.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "base/terrain/TerrainStartSteps.h"
#include "base/utils/LogFormat.h"
#include "base/utils/UtilsHooks.h"
#include "engine/libraries/EngineLibraries.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIEconomyHooks.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/AppAIObjectLayerHooks.h"
#include "game/ai/MarketplaceController.h"
#include "game/build/BuildSystemObjectLayerHooks.h"
#include "game/economy/EconomyHooks.h"
#include "game/location/AppTerrain.h"
#include "game/location/AppTerrainObjectHooks.h"
#include "game/location/AppTerrainObjectLayerHooks.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/TerraformSystem.h"
#include "game/location/TerrainBlock.h"
#include "game/location/WayObjectSteps.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/objects/AppGraphicData.h"
#include "game/services/LevelSettings.h"
#include "game/services/ServicesHooks.h"
#include "game/shell/Game.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WindowObject.h"

#include <utility>

namespace
{
// One call per module with hooks; the systems still to come add their entries here (their
// start-up and shutdown steps go into ApplicationHooks::steps).
void InstallModuleHooks()
{
    UtilsHooks utils;
    utils.translateLogText = &TranslateThroughLanguage;
    utils.cellIndexAt = &CellPartitionCellIndexAt;
    InstallUtilsHooks(utils);

    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    AddCollisionSystemHooks(objects);
    AddAIGameObjectHooks(objects);
    AddAppGameObjectHooks(objects);
    AddGraphicSystemObjectHooks(objects);
    InstallGameObjectHooks(objects);

    DataHooks data;
    AddGraphicSystemDataHooks(data);
    InstallDataHooks(data);

    AppGameObjectHooks objectLayer;
    AddUndoSystemHooks(objectLayer);
    AddAppAIObjectLayerHooks(objectLayer);
    AddBuildSystemObjectLayerHooks(objectLayer);
    AddAppTerrainObjectLayerHooks(objectLayer);
    AddAppTerrainObjectHooks(objectLayer);
    InstallAppGameObjectHooks(objectLayer);

    AppAIHooks aiHub;
    AddTerraformSystemHooks(aiHub);
    InstallAppAIHooks(aiHub);

    EconomyHooks economy;
    AddLevelSettingsHooks(economy);
    AddAppAIEconomyHooks(economy);
    AddAppGameObjectEconomyHooks(economy);
    InstallEconomyHooks(economy);

    ServicesHooks services;
    services.loadTerrain = [](XMLDocument& document) { return APPTERRAIN()->Load(document); };
    services.saveTerrain = [](XMLDocument& document) { return APPTERRAIN()->Save(document); };
    services.checkTerrain = [](XMLDocument& document)
    {
        TerrainBlock block;
        return ReadTerrainBlock(document, TERRAIN()->GetNumGridPoints(), block);
    };
    services.resetGameSystems = [] { APPTERRAIN()->ResetGameSystems(); };
    services.ensureMarketObject = []
    {
        if (auto* market = dynamic_cast<MarketplaceController*>(AISYSTEM()->GetController("market")))
        {
            market->EnsureMarketObject();
        }
    };
    // Ticks the timer counted before the load belong to the park that was thrown away.
    services.resetAIAfterLoad = [] { APPAI()->m_PendingTicks = 0; };
    InstallServicesHooks(services);

    TerrainHooks terrain;
    AddGroundTerrainHooks(terrain);
    InstallTerrainHooks(terrain);

    GraphicHooks graphics;
    AddAnimCodeGraphicHooks(graphics);
    AddIndicationObjectHooks(graphics);
    AddWeatherGraphicHooks(graphics);
    AddCollisionGraphicHooks(graphics);
    AddAITimeGraphicHooks(graphics);
    InstallGraphicHooks(graphics);

    ApplicationHooks application;
    application.createInputDevices = &CreateEngineInputDeviceSystem;
    AddAudioBackend(application);
    gui::AddGuiSteps(application.steps);
    gui::AddGuiLoadBarHooks(application.loadBar);
    gui::AddGuiStateHooks(application.states);
    gui::AddGuiErrorReporterHooks(application.errorReporter);
    AddGraphicShellHooks(application);
    AddWayObjectSteps(application.steps);
    AddTerrainSteps(application.steps);
    AddGraphicSteps(application.steps);
    AddCollisionSteps(application.steps);
    AddCollisionReportSources(application.memoryReport);
    AddAISteps(application.steps);
    AddAIWeatherSteps(application.steps);
    AddQuestSteps(application.steps);
    AddAIReportSources(application.memoryReport);

    // The cursor system: its start and shutdown steps and the window procedure's cursor calls.
    AddCursorSystemSteps(application.steps);
    AddCursorWindowHooks(application.windowProcedure);

    // The graphic data's start, shutdown and memory figures.
    AddGraphicDataSteps(application.steps);
    AddGraphicDataMemorySources(application.memoryReport);

    // The graphic system's figures for the reports and the F5 and F7 toggles of a replay.
    AddGraphicSystemMemorySources(application.memoryReport);
    AddGraphicSystemWindowHooks(application.windowProcedure);

    // The shader set-up on the shader cache's folder, the base-data preload, the modal loops'
    // frame callbacks and the re-link of attached objects' graphics.
    AddGraphicApplicationHooks(application.steps);
    gui::AddGuiFrameHooks(application.steps);

    // Sounds without keep pause while the AI time stands (game speed 0).
    application.gamePaused = [] { return AITIME()->StepsPerTick() == 0; };

    InstallApplicationHooks(std::move(application));
}
} // namespace

int main(int, char**)
{
    win32::InstallTerminationHandler();
    // Libraries the program loads by name are linked in and registered with the module table.
    RegisterD3D9Module();
    // The renderer draws into the main window, not into a hidden window of its own.
    d3d9::SetWindowResolver(&win32::GetSdlWindow);
    RegisterPathFindingModule();
    // The engine libraries start with the application, in this order.
    RegisterEngineLibraries();
    InstallModuleHooks();
    return WinMain(nullptr, nullptr, nullptr, 0, &CreateGame);
}
