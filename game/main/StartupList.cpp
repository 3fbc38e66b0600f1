/*
 * Builds the two ordered tables that carry the program from launch to a running game and back down
 * again. Each row names a step implemented in another module, so this code holds order and failure
 * policy but no start-up logic of its own. The main function stores the result in the application
 * hooks before it enters the program entry, so the tables are complete before the application
 * begins. A start row also carries its texts and a flag for what a failure means, while a shutdown
 * row is a bare step. Rows depend on the ones above them, so moving one changes what it finds
 * ready.
 */
#include "game/main/StartupList.h"

#include "base/Application/FrameworkSteps.h"
#include "base/ai/AIStartSteps.h"
#include "base/ai/AIWeatherStartSteps.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/audio/AudioSystemStart.h"
#include "base/graphic/cursor/CursorSystemSteps.h"
#include "base/graphic/data/GraphicDataStartSteps.h"
#include "base/graphic/data/GraphicStartSteps.h"
#include "base/graphic/shell/GraphicShellSteps.h"
#include "base/gui/manager/GuiStartSteps.h"
#include "base/quest/QuestStartSteps.h"
#include "base/terrain/TerrainStartSteps.h"
#include "base/time/CalendarStartSteps.h"
#include "game/location/WayObjectSteps.h"

namespace
{
// Whether a failing step ends the start.
constexpr bool kEndsStart = true;
// A step marked with this may fail without stopping the program, so the rows after it must not
// count on its result. Audio is one case: when StartAudioSystem fails, the start carries on with
// StartExternShaders.
constexpr bool kStartGoesOn = false;

using F = FrameworkSteps;
} // namespace

// Only stores the addresses of the steps, so calling it starts nothing and needs no module to be
// up. Each call builds a fresh pair of lists.
StartupSequence ProgramStartupSequence()
{
    StartupSequence sequence;
    // The load-bar labels begin only below StartGuiLoadBar; the rows above it pass null there
    // because the bar has not been started yet. The two texts are independent: StartTerrain has a
    // label but no console line, LoadConfigFile the reverse, and many rows have neither.
    // CreateMainWindow comes before CreateRenderer because the renderer draws into the main
    // window. A new step belongs below everything it uses, with the flag chosen by whether the
    // later rows can do without it.
    sequence.start = {
        // {console line, load-bar label, step, whether its failure ends the start}
        {nullptr, nullptr, &F::ReadStartOptions, kEndsStart},
        {nullptr, nullptr, &F::CheckSingleInstance, kEndsStart},
        {L"ReadVersionDef", nullptr, &F::ReadVersionFile, kEndsStart},
        {L"Init Vantrelo", nullptr, &F::StartEngineLibraries, kEndsStart},
        {L"Init EventSystem", nullptr, &F::ResetEventSystem, kEndsStart},
        {nullptr, nullptr, &gui::StartGuiBasicInterfaces, kEndsStart},
        {L"Setup Game Callbacks", nullptr, &F::SetupGameCallbacks, kEndsStart},
        {L"Init LANGUAGE", nullptr, &F::StartLanguage, kEndsStart},
        {nullptr, nullptr, &F::CheckDataFolders, kEndsStart},
        {L"Init DATA", nullptr, &F::StartData, kStartGoesOn},
        {nullptr, nullptr, &F::StartOptions, kStartGoesOn},
        {nullptr, nullptr, &StartGraphicDataPreload, kEndsStart},
        {L"Load Config File", nullptr, &F::LoadConfigFile, kEndsStart},
        {nullptr, nullptr, &gui::StartGuiFullScreen, kEndsStart},
        {L"Init Com-System", nullptr, &F::StartCom, kEndsStart},
        {nullptr, nullptr, &StartCursorSystem, kStartGoesOn},
        {nullptr, nullptr, &F::CreateMainWindow, kEndsStart},
        {L"Create Renderer", nullptr, &F::CreateRenderer, kEndsStart},
        {nullptr, nullptr, &StartMirrorWater, kEndsStart},
        {nullptr, nullptr, &F::RegisterDeviceNotifications, kEndsStart},
        {nullptr, nullptr, &F::StartInput, kEndsStart},
        {nullptr, nullptr, &gui::StartGuiStandardValues, kStartGoesOn},
        {L"Init fonts", nullptr, &F::StartFonts, kEndsStart},
        {nullptr, nullptr, &InitDxModuls, kEndsStart},
        {nullptr, nullptr, &gui::StartGuiManager, kEndsStart},
        {nullptr, nullptr, &gui::StartObjectBrowser, kEndsStart},
        {nullptr, nullptr, &StartGuiTextureView, kStartGoesOn},
        {nullptr, nullptr, &F::InstallFrameHooks, kEndsStart},
        {nullptr, nullptr, &F::CheckDataFiles, kEndsStart},
        {nullptr, nullptr, &gui::StartGuiLoadBar, kEndsStart},
        {L"Init PerformanceStatistics", L"InitPerformanceStatistics", &F::StartPerformanceStatistics, kEndsStart},
        {L"Init AudioSystem", L"InitAudioSystem", &StartAudioSystem, kStartGoesOn},
        {nullptr, nullptr, &F::StartExternShaders, kEndsStart},
        {nullptr, L"InitGraphicData", &StartGraphicData, kEndsStart},
        {nullptr, nullptr, &F::StartThreadManager, kStartGoesOn},
        {nullptr, nullptr, &StartRenderCursor, kEndsStart},
        {nullptr, nullptr, &StartGuiGraphicSystem, kEndsStart},
        {nullptr, L"InitTerrain", &StartTerrain, kEndsStart},
        {nullptr, nullptr, &StartCellPartition, kEndsStart},
        {nullptr, L"InitCollisionSystem", &StartCollisionSystem, kEndsStart},
        {nullptr, nullptr, &StartGroundSurfaces, kStartGoesOn},
        {nullptr, nullptr, &StartAICodeTables, kEndsStart},
        {nullptr, L"InitAISystem", &StartAISystem, kEndsStart},
        {nullptr, L"InitCameraSystem", &StartCameraSystem, kStartGoesOn},
        {nullptr, L"InitLightSystem", &StartLightSystem, kEndsStart},
        {nullptr, L"InitGraphicSystem", &StartGraphicSystem, kEndsStart},
        {L"Init ObjectManager", L"InitObjectManager", &F::StartObjectManager, kEndsStart},
        {nullptr, L"InitWeathersystem", &StartWeatherSystem, kEndsStart},
        {nullptr, nullptr, &StartAIWeatherSystem, kEndsStart},
        {nullptr, nullptr, &StartGlobalDate, kEndsStart},
        {nullptr, nullptr, &StartCalendarLogic, kEndsStart},
        {nullptr, nullptr, &ApplySoundVolume, kEndsStart},
        {nullptr, L"InitQuestSystem", &StartQuestSystem, kEndsStart},
        {nullptr, nullptr, &F::StartJobs, kEndsStart},
        {nullptr, nullptr, &F::PreloadBaseData, kEndsStart},
        {nullptr, L"AddApplicationStates", &F::AddApplicationStates, kEndsStart},
        {L"Init Game", L"InitGame", &F::StartGame, kEndsStart},
        {nullptr, nullptr, &F::OpenEventFiles, kEndsStart},
        {nullptr, L"InitRadarmap", &StartRadarMap, kEndsStart},
        {nullptr, nullptr, &StartWayObjectSystem, kEndsStart},
        {nullptr, L"InitSuccessful", &F::FinishStart, kEndsStart},
    };
    // After the game's own shutdown; every step copes with a start that never reached it.
    sequence.shutdown = {
        {&F::StopThreads},
        {&ShutdownMirrorWater},
        {&F::RemoveFonts},
        {&F::DisableDirectInput},
        {&ShutdownQuestSystem},
        {&F::DeactivateInput},
        {&F::ClearGameObjects},
        {&ShutdownGraphicSystem},
        {&ShutdownLightSystem},
        {&ShutdownCameraSystem},
        {&ShutdownAISystem},
        {&ShutdownGlobalDate},
        {&ShutdownCalendarLogic},
        {&ShutdownCollisionSystem},
        {&ShutdownCellPartition},
        {&F::ReleaseStatistics},
        {&ShutdownCursorSystem},
        {&ShutdownGraphicData},
        {&ShutdownGuiGraphicSystem},
        {&ShutdownAICodeTables},
        // The sound device goes before the event system forgets the audio system's timed updates.
        {&ShutdownAudioSystem},
        {&F::ReleaseInputDevices},
        {&F::ForgetEvents},
    };
    // The shutdown list is not an exact mirror of the start. Graphics, light, camera and AI do
    // stop in the reverse of their start order, but threads stop first of all, and the global date
    // goes before the calendar logic in both directions. A step added to the start therefore needs
    // its shutdown place chosen by hand.
    return sequence;
}
