/*
 * Starts the game's systems in a fixed order, then picks the first state and, in an online mode,
 * opens a network replay or record file. Two constant tables hold the order and texts of the
 * steps, while the functions they run come from the game's m_systemStarts, so the same sequence
 * can run with other starts than the defaults. InitializeGame walks the first table, sets up
 * dialogs and the test environment, walks the second table, and then builds the screens and object
 * indexes. The first failing step ends the whole start.
 */
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/ClientConnectionManager.h"
#include "base/Network/LocationServiceConnectionManager.h"
#include "base/Network/NetConnection.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "game/ai/AppAI.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/economy/Achievement.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"
#include "game/economy/UserManager.h"
#include "game/location/AppTerrain.h"
#include "game/location/TerraformSystem.h"
#include "game/quests/AppQuestSystemInit.h"
#include "game/screens/DialogSystem.h"
#include "game/screens/GuiScreens.h"
#include "game/services/IUGCInterface.h"
#include "game/services/NoticeSystem.h"
#include "game/services/UGCSystem.h"
#include "game/shell/Game.h"
#include "game/shell/TestImpl.h"
#include "platform/dialogs/CommCtrl.h"

namespace
{
// One game system's step: its console line and load-bar label (null: none), the error line of its
// failure and its start.
struct SystemStep
{
    const wchar_t* console;
    const wchar_t* label;
    const wchar_t* failure;
    // Points at a member of GameSystemStarts, which is itself a function pointer. The table
    // therefore names a slot, and the function in it is looked up only when the step runs.
    bool (*GameSystemStarts::*start)();
};

// Array order is start order, so moving a row changes which systems are already up when a step
// runs.
constexpr SystemStep kSystemsBeforeDialogs[] = {
    {L"Init AppAI.", L"InitApplicationAI", L"AppAI().Initialize() failed!", &GameSystemStarts::appAI},
    {L"Init BuildSystem", L"initbuildsystem", L"BUILDSYSTEM().Initialize() failed!", &GameSystemStarts::buildSystem},
    {L"Init BUILDTOOLS.", L"initbuildtools", L"BUILDTOOLS().Initialize() failed!", &GameSystemStarts::buildTools},
    {L"Init DIRECTCAMERACONTROLLER.", L"initcameracontroller", L"DIRECTCAMERACONTROLLER().Initialize() failed!",
     &GameSystemStarts::cameraController},
    {L"Init Ecosim.", L"InitEcoSim", L"ECOSIM.Init() failed!", &GameSystemStarts::ecoSim},
    {L"Init Statistic.", L"InitStatistic", L"STATISTIC.Init() failed!", &GameSystemStarts::statistic},
    // The achievement tables start silently.
    {nullptr, nullptr, L"ACHIEVEMENT.Init() failed!", &GameSystemStarts::achievement},
    // Emptying the campaign list cannot fail.
    {L"Init MarketingSystem.", L"InitMarketingSystem", L"", &GameSystemStarts::marketingSystem},
    {L"Init TERRAFORMSYSTEM.", L"InitTerraformSystem", L"TERRAFORMSYSTEM().Initialize() failed!",
     &GameSystemStarts::terraformSystem},
};

// These steps run only once the dialog system has its window and the test environment has started.
constexpr SystemStep kSystemsAfterDialogs[] = {
    {L"Init Usermanager.", L"InitUsermanager", L"USERMANAGER().Initialize() failed!", &GameSystemStarts::userManager},
    {L"Init AppQuestSystem.", L"InitApplicationQuestSystem", L"AppQuestSystem()::Initialize() failed!",
     &GameSystemStarts::questSystem},
    {L"Init UGCSystem.", L"InitUGCSystem", L"UGCSYSTEM().Initialize() failed!", &GameSystemStarts::ugcSystem},
};

// The flags the object manager indexes objects by, in this order (keys are lower-cased names, so
// WAY is the flag "way").
constexpr KeyId kIndexKeys[] = {
    AVATAR,
    WAY,
    WAYGUIDE,
    PATHINDICATOR,
    WAYTILEOBJECT,
    LOCATIONENTRANCE,
    MULTITARGETPORTAL,
    PORTAL,
    OBJECTSET,
    ACTOR,
    FOODPRODUCTION,
    ANIMAL,
    PLANT,
    STAFF,
    VISITOR,
    OPEN,
    ANIMALDEVICE,
    DECORATION,
    RIDE,
    SERVICE,
    ENTERTAINMENT,
    BLOG,
    GATE,
};

// Like the wrappers after it, this gives a system's start the plain bool() shape a
// GameSystemStarts slot takes. The system is fetched when the step runs, not when the slots are
// filled.
bool StartAppAI()
{
    return APPAI()->Initialize();
}

bool StartBuildSystem()
{
    return BUILDSYSTEM()->Initialize();
}

bool StartBuildTools()
{
    // The terrain tools of the data and one painting tool per ground surface (their prices).
    return BUILDTOOLS()->Initialize();
}

bool StartCameraController()
{
    return DIRECTCAMERACONTROLLER()->Initialize();
}

bool StartEcoSim()
{
    return ECOSIM()->Init();
}

bool StartStatistic()
{
    return STATISTIC()->Init();
}

bool StartAchievement()
{
    return ACHIEVEMENT()->Init();
}

// Clear gives no result to pass on, so the fixed true fits the step to the common signature.
bool StartMarketingSystem()
{
    MARKETINGSYSTEM()->Clear();
    return true;
}

bool StartTerraformSystem()
{
    // The terrain layer's traversal listener runs from here on; its cells wait for a location.
    APPTERRAIN();
    return TERRAFORMSYSTEM()->Initialize();
}

bool StartUserManager()
{
    return USERMANAGER()->Initialize();
}

bool StartUGCSystem()
{
    UGCSystemImpl* ugc = UGCSYSTEM();
    if (!ugc->Initialize())
    {
        return false;
    }
    // Having no item interface is not a failure: only the count line is skipped and the step still
    // succeeds.
    if (IUGCInterface* items = ugc->GetInterface())
    {
        LogConsoleFormat(LOGSOURCE(), L"Number of installed UGC Items: #", items->GetItemCount());
    }
    return true;
}

// No table lists this start or the location service's one. ChooseStartState calls whichever
// matches the application mode.
bool StartClientConnection()
{
    return CLIENTCONNECTIONMANAGER()->Initialize();
}

bool StartLocationServiceConnection()
{
    return LOCATIONSERVICECONNECTIONMANAGER()->Initialize();
}
} // namespace

// Fills the slots that both step tables and ChooseStartState read. A slot set to null afterwards
// does not act alike everywhere: a table step passes over it as a success, while ChooseStartState
// logs it as a failed connection.
GameSystemStarts DefaultGameSystemStarts()
{
    GameSystemStarts starts;
    starts.appAI = &StartAppAI;
    starts.buildSystem = &StartBuildSystem;
    starts.buildTools = &StartBuildTools;
    starts.cameraController = &StartCameraController;
    starts.ecoSim = &StartEcoSim;
    starts.statistic = &StartStatistic;
    starts.achievement = &StartAchievement;
    starts.marketingSystem = &StartMarketingSystem;
    starts.terraformSystem = &StartTerraformSystem;
    starts.userManager = &StartUserManager;
    starts.questSystem = &AppQuestSystemInit;
    starts.ugcSystem = &StartUGCSystem;
    starts.clientConnection = &StartClientConnection;
    starts.locationServiceConnection = &StartLocationServiceConnection;
    return starts;
}

// Returns false at the first failing step. Steps already done are not undone here, and
// gameInitialized is not set.
bool Game::InitializeGame()
{
    const auto run = [this](const SystemStep& step)
    {
        if (step.console)
        {
            LogConsoleFormat(LOGSOURCE(), step.console);
        }
        if (step.label)
        {
            AdvanceLoadBar(step.label);
        }
        // The member access binds tighter than .*, so step.start is read first and then picks the
        // slot out of m_systemStarts.
        bool (*start)() = m_systemStarts.*step.start;
        if (start && !start())
        {
            LogErrorFormat(LOGSOURCE(), false, step.failure);
            return false;
        }
        return true;
    };

    // The notice styles come first: any later start step may already raise a notice.
    // The defaults first, so that every notice of the second pass starts from them.
    NoticeSystem* notices = NOTICESYSTEM();
    notices->Clear();
    notices->Initialize(GetInitFolders(), true);
    notices->Initialize(GetInitFolders(), false);

    for (const SystemStep& step : kSystemsBeforeDialogs)
    {
        if (!run(step))
        {
            return false;
        }
    }

    LogConsoleFormat(LOGSOURCE(), L"Init Dialogsystem.");
    AdvanceLoadBar(L"InitDialogsystem");
    DIALOGSYSTEM()->SetWindow(GetWindowHandle(), GetInstance());
    // Registers the Windows common control classes, which must exist before a dialog using such
    // controls is created.
    InitCommonControls();

    LogConsoleFormat(LOGSOURCE(), L"Init Test.");
    AdvanceLoadBar(L"InitTestEnvironment");
    // Runs before InitGuiScreens below, whatever its name suggests. A false result ends the start
    // as a failed table step does.
    if (!TEST()->InitializeAfterGUI())
    {
        LogConsoleFormat(LOGSOURCE(), L"TEST().InitializeAfterGUI() failed!");
        return false;
    }

    for (const SystemStep& step : kSystemsAfterDialogs)
    {
        if (!run(step))
        {
            return false;
        }
    }

    LogConsoleFormat(LOGSOURCE(), L"Init GUI.");
    AdvanceLoadBar(L"InitGUI");
    InitGuiScreens();

    GameObjectManager* objects = GAMEOBJECTMANAGER();
    for (const KeyId key : kIndexKeys)
    {
        objects->AddIndexFlag(key);
    }

    // Must come before StartNetworkRecording, which asks the connection managers for the
    // connection that is started in here.
    ChooseStartState();
    MIRRORWATER()->switchedOn = true;
    StartNetworkRecording();

    // Set last, so it marks a start in which no step reported failure.
    gameInitialized = true;
    return true;
}

// The client flag is tested first and wins if both online flags are set. A preset start state
// survives only offline: "editor" stays "editor" there, but becomes "login" in client mode. An
// empty one becomes "mainmenu".
void Game::ChooseStartState()
{
    // The online modes start in their own states whatever the version file names.
    if ((m_appModeFlags & kAppModeClient) != 0)
    {
        // A failed connection is only logged. The state is still set, and InitializeGame carries
        // on because this method returns nothing.
        if (!m_systemStarts.clientConnection || !m_systemStarts.clientConnection())
        {
            LogDebugFormat(LOGSOURCE(), L"Could not initialize Client Connection");
        }
        m_startState = "login";
    }
    else if ((m_appModeFlags & kAppModeLocationService) != 0)
    {
        if (!m_systemStarts.locationServiceConnection || !m_systemStarts.locationServiceConnection())
        {
            LogDebugFormat(LOGSOURCE(), L"Could not initialize LocationService Connection");
        }
        m_startState = "locationservice";
    }
    else if (m_startState.empty())
    {
        m_startState = "mainmenu";
    }
}

// Tests the mode flags in the same order as ChooseStartState, so both deal with the same
// connection manager. Offline the connection stays null and nothing is opened.
void Game::StartNetworkRecording()
{
    NetConnection* connection = nullptr;
    if ((m_appModeFlags & kAppModeClient) != 0)
    {
        connection = CLIENTCONNECTIONMANAGER()->GetConnection();
    }
    else if ((m_appModeFlags & kAppModeLocationService) != 0)
    {
        connection = LOCATIONSERVICECONNECTIONMANAGER()->GetConnection();
    }
    if (!connection)
    {
        return;
    }
    // An empty value and "none" both mean off. The comparison is case-sensitive, so "None" would
    // be taken as a file name.
    const auto isSet = [](const std::string& value) { return !value.empty() && value != "none"; };
    const std::wstring folder = GetBaseFolder(kBaseFolderLog, true);
    // Replay takes precedence over recording. With replay "run1" and record "run2", net_run1 in
    // the log folder is opened for replay and net_run2 is left alone, even if opening the replay
    // fails.
    if (isSet(m_config.replay))
    {
        const std::wstring path = folder + L"net_" + WidenBytes(m_config.replay);
        if (!connection->OpenReplay(path))
        {
            LogConsoleWString(LOGSOURCE(), L"Network replay file # cannot be opened: no replay", path);
        }
    }
    else if (isSet(m_config.record))
    {
        const std::wstring path = folder + L"net_" + WidenBytes(m_config.record);
        if (!connection->Open(path))
        {
            LogConsoleWString(LOGSOURCE(), L"Network record file # cannot be opened: no recording", path);
        }
    }
}
