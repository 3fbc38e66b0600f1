// Linux entry: prepares the platform layers, installs what each framework module needs of the
// modules above it, then runs the program entry with the game.
#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/EngineInputDeviceSystem.h"
#include "base/Application/Entry.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/ai/AIHooks.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/audio/AudioHooks.h"
#include "base/data/DataHooks.h"
#include "base/data/DataStart.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/cursor/CursorSystemSteps.h"
#include "base/graphic/data/GraphicDataStartSteps.h"
#include "base/graphic/data/GraphicStartSteps.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/shell/GraphicShellSteps.h"
#include "base/gui/manager/GuiStartSteps.h"
#include "base/quest/QuestHooks.h"
#include "base/quest/QuestStartSteps.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainHooks.h"
#include "base/time/AITime.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/UtilsHooks.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/scene/NiCamera.h"
#include "game/ai/AIAnimalStatusScreensHooks.h"
#include "game/ai/AICommandScreensHooks.h"
#include "game/ai/AIObjectInfoScreensHooks.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/EmitterController.h"
#include "game/ai/MarketplaceController.h"
#include "game/ai/MarketplaceServicesHooks.h"
#include "game/ai/NavigationController.h"
#include "game/ai/TradeShopScreensHooks.h"
#include "game/build/BuildCommandScreensHooks.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/economy/EconomyCommandScreensHooks.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/EconomyShopScreensHooks.h"
#include "game/economy/Kontor.h"
#include "game/economy/ObjectIdsByKind.h"
#include "game/economy/Statistic.h"
#include "game/economy/UserManager.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/LocationHooks.h"
#include "game/location/TerraformSystem.h"
#include "game/location/WayManager.h"
#include "game/main/StartupList.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/objects/AppGraphicData.h"
#include "game/objects/Customization.h"
#include "game/objects/ObjectCommandScreensHooks.h"
#include "game/quests/QuestObjectiveHooks.h"
#include "game/screens/GuiAvatarStatusQuestlist.h"
#include "game/screens/GuiPieMenu.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/LevelAccess.h"
#include "game/services/LevelSettings.h"
#include "game/services/MessageSystem.h"
#include "game/services/NoticeSystem.h"
#include "game/services/ObjectAction.h"
#include "game/services/ServicesCommandScreensHooks.h"
#include "game/services/ServicesHooks.h"
#include "game/services/ServicesNewsScreensHooks.h"
#include "game/shell/Game.h"
#include "game/shell/SetLocationState.h"
#include "game/shell/StateEditor.h"
#include "game/shell/TestImpl.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WindowObject.h"

#include <utility>

namespace
{
// The listener stands at the master camera, looking where it looks.
bool MasterCameraPlacement(ListenerPlacement& placement)
{
    if (!SingletonExists<CameraSystemImpl>())
    {
        return false;
    }
    const NiCamera* camera = CAMERASYSTEM()->GetMasterCamera();
    if (!camera)
    {
        return false;
    }
    const NiPoint3& at = camera->GetWorldLocation();
    const NiPoint3& direction = camera->GetWorldDirection();
    const NiPoint3& up = camera->GetWorldUpVector();
    placement.position = {at.x, at.y, at.z};
    placement.direction = {direction.x, direction.y, direction.z};
    placement.up = {up.x, up.y, up.z};
    return true;
}

// One call per table of hooks, before the program entry; the systems still to come add their
// entries here (their start-up and shutdown steps go into the lists of StartupList.cpp).
void InstallModuleHooks()
{
    UtilsHooks utils;
    utils.translateLogText = &TranslateThroughLanguage;
    utils.cellIndexAt = &CellPartitionCellIndexAt;
    UtilsHooks::Install(utils);

    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    AddCollisionSystemHooks(objects);
    AddAIGameObjectHooks(objects);
    AddGraphicSystemObjectHooks(objects);
    // After the graphics': an object that leaves the manager leaves the game's systems first (the
    // graphic among them).
    AddAppGameObjectHooks(objects);
    GameObjectHooks::Install(objects);

    DataHooks data;
    AddGraphicSystemDataHooks(data);
    DataHooks::Install(data);

    AppGameObjectHooks objectLayer;
    AddUndoSystemHooks(objectLayer);
    AddAppAIObjectLayerHooks(objectLayer);
    AddBuildSystemObjectLayerHooks(objectLayer);
    AddAppTerrainObjectHooks(objectLayer);
    AddWayManagerHooks(objectLayer);
    AddReturnPortalHooks(objectLayer);
    objectLayer.shopObjectDestroyed = &Kontor::OnShopObjectDestroyed;
    AppGameObjectHooks::Install(objectLayer);

    AppAIHooks aiHub;
    AddTerraformSystemHooks(aiHub);
    AddAppTerrainAIHooks(aiHub);
    aiHub.focusedObject = &BuildSystemImpl::GetFocusedObject;
    AppAIHooks::Install(aiHub);

    EconomyHooks economy;
    AddLevelSettingsHooks(economy);
    AddAppAIEconomyHooks(economy);
    AddAppGameObjectEconomyHooks(economy);
    AddLevelAccessEconomyHooks(economy);
    economy.addPlayerMessage = [](const std::wstring& label) { MESSAGESYSTEM()->AddMessage(label); };
    EconomyHooks::Install(economy);

    BuildHooks build;
    AddBuildSystemLocationHooks(build);
    BuildHooks::Install(build);

    ScreensHooks screens;
    AddNoticeSystemScreensHooks(screens);
    AddBuildSystemScreensHooks(screens);
    AddGameScreensHooks(screens);
    AddLevelAccessScreensHooks(screens);
    AddUserManagerScreensHooks(screens);
    AddLevelAccessUserHooks(screens);
    AddAppGameObjectScreensHooks(screens);
    AddAvatarScreensHooks(screens);
    AddCustomizationScreensHooks(screens);
    screens.stopAvatar = [](const GameObjectPtr& avatar)
    {
        NavigationController::ResetTarget(avatar);
        StateMachine::SetAIStateTarget(avatar, 2);
    };
    AddStatisticScreensHooks(screens);
    AddLevelSettingsScreensHooks(screens);
    screens.getMarketObjectId = []
    {
        const auto* market = dynamic_cast<MarketplaceController*>(AISYSTEM()->GetController("market"));
        return market ? market->GetMarketObjectId() : 0u;
    };
    AddEconomyItemScreensHooks(screens);
    AddEconomyShopScreensHooks(screens);
    // The command ring's actions of the avatar.
    screens.getInteractorId = [](const GameObjectPtr& object)
    {
        GameObjectPtr interactor;
        NavigationController::GetInteractor(interactor, object);
        return interactor ? interactor->GetId() : 0u;
    };
    screens.isMountedAnimation = &NavigationController::IsMountedAnimation;
    screens.startActorAction = &StartActorAction;
    screens.turnActorTo = [](const GameObjectPtr& actor, float heading, const GameObjectPtr& interactor,
                             std::int32_t difference, std::int32_t animation)
    { NavigationController::TurnTo(actor, heading, interactor, difference, animation); };
    screens.playActorAnimation =
        [](const GameObjectPtr& actor, const GameObjectPtr& interactor, std::int32_t difference, std::int32_t animation)
    { NavigationController::PlayAnimation(actor, interactor, difference, std::string(), animation); };
    AddAIItemScreensHooks(screens);
    AddBuildCommandScreensHooks(screens);
    AddEconomyCommandScreensHooks(screens);
    AddObjectCommandScreensHooks(screens);
    AddAICommandScreensHooks(screens);
    AddAIAnimalStatusScreensHooks(screens);
    AddAIObjectInfoScreensHooks(screens);
    AddServicesCommandScreensHooks(screens);
    AddServicesNewsScreensHooks(screens);
    AddTradeShopScreensHooks(screens);
    screens.cellGameObject = [](std::int32_t cell)
    { return SingletonExists<AppTerrain>() ? APPTERRAIN()->GetCellGameObject(cell) : GameObjectPtr(); };
    ScreensHooks::Install(screens);

    ServicesHooks services;
    AddAppTerrainServicesHooks(services);
    AddMarketplaceServicesHooks(services);
    // Ticks the timer counted before the load belong to the park that was thrown away.
    services.resetAIAfterLoad = [] { APPAI()->DropPendingTicks(); };
    services.emitForGlobalMinimums = &EmitterController::EmitForGlobalMinimums;
    services.checkAttachments = &TestImpl::CheckForInvalidAttachments;
    services.requestLocationState = &SetLocationStateIfRunning;
    ServicesHooks::Install(services);

    TerrainHooks terrain;
    AddGroundTerrainHooks(terrain);
    TerrainHooks::Install(terrain);

    GraphicHooks graphics;
    AddIndicationObjectHooks(graphics);
    AddWeatherGraphicHooks(graphics);
    AddCollisionGraphicHooks(graphics);
    AddNavigationCameraHooks(graphics);
    AddBuildSystemCameraHooks(graphics);
    graphics.collectObjectIdsByKind = &CollectObjectIdsByKind;
    graphics.setWaterLevel = [](float level) { APPTERRAIN()->SetWaterLevel(level, true); };
    GraphicHooks::Install(graphics);

    QuestObjectiveHooks questObjectives;
    // The objectives' kind and name choices come from the level editor's catalogue.
    AddStateEditorQuestHooks(questObjectives);
    // The mission commands send the player to the main menu (and its campaign menu).
    questObjectives.requestState = [](const std::string& state, bool openCampaignMenu)
    {
        Application* application = GetApplication();
        if (!application)
        {
            return false;
        }
        SetLocationState(std::wstring(), std::wstring(), *application, state, openCampaignMenu);
        return true;
    };
    QuestObjectiveHooks::Install(questObjectives);

    QuestHooks quest;
    // An objective whose shown figure changed brings the quest list's rows up to date.
    quest.refreshQuestList = &UpdateAvatarQuestListEntries;
    QuestHooks::Install(quest);

    AIHooks ai;
    // Actors' AI state requests reach the online peers.
    ai.aiStateChange = &SendAIStateChange;
    AIHooks::Install(ai);

    ApplicationHooks application;
    // The start-up and shutdown lists (StartupList.cpp).
    application.sequence = ProgramStartupSequence();
    application.createInputDevices = &CreateEngineInputDeviceSystem;
    AddAudioApplicationHooks(application);
    gui::AddGuiLoadBarHooks(application.loadBar);
    gui::AddGuiStateHooks(application.states);
    AddGameStateHooks(application.states);
    gui::AddGuiErrorReporterHooks(application.errorReporter);
    AddGraphicShellHooks(application);
    AddCollisionReportSources(application.memoryReport);
    AddAIReportSources(application.memoryReport);
    // The window procedure's cursor calls.
    AddCursorWindowHooks(application.windowProcedure);
    // The graphic data's memory figures.
    AddGraphicDataMemorySources(application.memoryReport);
    // The graphic system's figures for the reports and the F5 and F7 toggles of a replay.
    AddGraphicSystemMemorySources(application.memoryReport);
    AddGraphicSystemWindowHooks(application.windowProcedure);
    // The shader set-up on the shader cache's folder, the base-data preload, the modal loops'
    // frame callbacks, the re-link of attached objects' graphics and the quest system's developer
    // flag.
    AddGraphicApplicationHooks(application.systems);
    gui::AddGuiFrameHooks(application.systems);
    AddQuestSystemHooks(application.systems);
    application.renderFrame.drawPieMenu = &DrawGuiPieMenu;

    ApplicationHooks::Install(std::move(application));

    AudioHooks audio;
    // Sounds without keep pause while the AI time stands (game speed 0).
    audio.gamePaused = [] { return AITIME()->StepsPerTick() == 0; };
    audio.masterCamera = &MasterCameraPlacement;
    AudioHooks::Install(audio);

    d3d9::D3D9Hooks device;
    // The renderer draws into the main window, not into a hidden window of its own.
    device.resolveWindow = &win32::GetSdlWindow;
    d3d9::D3D9Hooks::Install(device);
}
} // namespace

int main(int, char**)
{
    win32::InstallTerminationHandler();
    // Libraries the program loads by name are linked in and registered with the module table.
    RegisterD3D9Module();
    RegisterPathFindingModule();
    // The engine libraries start with the application, in this order.
    RegisterEngineLibraries();
    InstallModuleHooks();
    return WinMain(nullptr, nullptr, nullptr, 0, &CreateGame);
}
