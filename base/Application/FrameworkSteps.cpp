/*
 * Brings the application shell up and takes it down in separate static steps, which keep no state
 * of their own and delegate to the Application, to FrameworkStartup, to PlatformSteps or to a
 * singleton. A start step answers through its bool whether it succeeded; where it has a failure
 * text, it logs or shows that itself. Results travel between steps inside the Application:
 * m_config is read by the window, preload and event-file steps and m_renderer by the input step,
 * which fixes part of their order. The shutdown steps return nothing and mostly act on singletons.
 */
#include "base/Application/FrameworkSteps.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/DirectInputSystemImpl.h"
#include "base/Application/EventSystem.h"
#include "base/Application/FontFiles.h"
#include "base/Application/FrameworkStartup.h"
#include "base/Application/InputSystemImpl.h"
#include "base/Application/JobManager.h"
#include "base/Application/LanguageImpl.h"
#include "base/Application/PerformanceStatistics.h"
#include "base/Application/PlatformSteps.h"
#include "base/Application/StartFault.h"
#include "base/Application/VersionDef.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/data/DataStart.h"
#include "base/data/GraphicVariables.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "base/utils/ThreadManager.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "platform/win32/Com.h"
#include "platform/win32/MessageBox.h"

#include <algorithm>
#include <chrono>

namespace
{
// Being fixed, the seed starts the generator at the same point on each run, so draws made in the
// same order after StartJobs repeat.
constexpr std::uint32_t kStartSeed = 1337;
// COINIT_APARTMENTTHREADED.
constexpr DWORD kComApartmentThreaded = 2;

// Runs from construction, through the member's initializer, and cannot be paused: each Seconds()
// call gives the total since then. The steady clock never goes backwards, so a change of the
// system time during a measurement does not distort it.
class Stopwatch
{
public:
    float Seconds() const { return std::chrono::duration<float>(std::chrono::steady_clock::now() - m_start).count(); }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// A failure that ends the start, told with a single OK button: before the GUI exists through the
// system box the GUI chooses, afterwards through its own box; the system's box when the GUI has
// installed neither.
void ShowStartFailure(const std::wstring& caption, const std::wstring& text, bool beforeGui)
{
    // No button, OK, no button.
    const int codes[3] = {11, 0, 11};
    // The two GUI calls answer differently: AskGuiSystemBox is tested for truth, ShowGuiErrorBox
    // for a number that is not negative. An answer of 0 from the latter therefore counts as shown,
    // and only a negative one falls through to the system's box.
    if (beforeGui ? AskGuiSystemBox(caption, text, codes) : ShowGuiErrorBox(caption, text, codes) >= 0)
    {
        return;
    }
    // No owner window is passed, since this can run before the main window exists. The call
    // returns once the user has closed the box, so the start waits here.
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | (beforeGui ? MB_ICONERROR : MB_ICONWARNING));
}
} // namespace

bool FrameworkSteps::ReadStartOptions(Application& application)
{
    application.ReadStartOptionsFile(L"settings/config.ini");
    LogConsoleFormat(LOGSOURCE(), L"Checked Special Flags");
    return true;
}

// With kAppFlagServer set the && stops early, so a server process neither performs the check nor
// is turned away by it.
bool FrameworkSteps::CheckSingleInstance(Application& application)
{
    // The instance check comes before the version file: reading it points the logs at the user's
    // log folder and empties it, which would wipe the running instance's logs.
    if ((application.m_appFlags & kAppFlagServer) == 0 && !application.CheckSingleInstance())
    {
        LogConsoleWString(LOGSOURCE(), L"Another instance of # is running; this one ends",
                          application.m_applicationName);
        return false;
    }
    return true;
}

bool FrameworkSteps::ReadVersionFile(Application& application)
{
    // The result of ReadVersionDef goes straight into ApplyVersionDef, whose answer alone decides,
    // so a failed read has to be recognised there.
    if (!application.ApplyVersionDef(application.ReadVersionDef()))
    {
        LogErrorFormat(LOGSOURCE(), false, L"Error reading version.def!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"Reading Version.def succeed");
    LogConsoleWString(LOGSOURCE(), L"Version #", application.GetVersion());
    return true;
}

bool FrameworkSteps::StartEngineLibraries(Application& application)
{
    LibraryLifecycleRegistry::RunInits();
    // Raised after RunInits has returned and before the resource files are configured; an
    // exception leaving RunInits would keep it unset.
    application.m_engineLibrariesStarted = true;
    FrameworkStartup::ConfigureResourceFiles(application);
    return true;
}

bool FrameworkSteps::ResetEventSystem(Application&)
{
    EVENTSYSTEM()->Reset();
    return true;
}

bool FrameworkSteps::SetupGameCallbacks(Application& application)
{
    application.SetupGameCallbacks();
    return true;
}

bool FrameworkSteps::StartLanguage(Application& application)
{
    // The language code and text folders must be filled in by now. The failure text below gives
    // the version file as the source of the folders, so ReadVersionFile has to come first.
    if (!LANGUAGE()->SetLanguage(application.m_languageCode, application.m_textFolders, application.IsDeveloperMode()))
    {
        // The files and what is wrong with each, before the general advice.
        for (const LanguageFileFailure& failure : LANGUAGE()->GetFileFailures())
        {
            LogErrorFormat(LOGSOURCE(), false, L"Language file \"#\" cannot be used: #", failure.path, failure.reason);
        }
        if (application.m_textFolders.empty())
        {
            LogErrorFormat(LOGSOURCE(), false, L"No text folder is named in the version file");
        }
        LogErrorFormat(LOGSOURCE(), false,
                       L"Failed to initialize language system! Please check right working directory.");
        return false;
    }
    LANGUAGE()->SelectFolder(L"Error");
    LogConsoleFormat(LOGSOURCE(), L"LANGUAGE initialized");
    FrameworkStartup::InitObjectFolders(application);
    return true;
}

bool FrameworkSteps::CheckDataFolders(Application& application)
{
    const std::vector<std::wstring>& folders = application.m_initFolders;
    // One existing folder is enough: with three folders of which only the last exists, the step
    // passes. An empty list needs its own test, because any_of answers false for it and front()
    // below would then be called on an empty vector.
    if (folders.empty() ||
        std::any_of(folders.begin(), folders.end(), [](const std::wstring& folder) { return FolderExists(folder); }))
    {
        return true;
    }
    // The content folders below the user's data folder are optional; the game's own are named.
    const std::wstring appData = GetAppDataFolder();
    auto named = std::find_if(folders.begin(), folders.end(),
                              [&](const std::wstring& folder)
                              { return appData.empty() || folder.compare(0, appData.size(), appData) != 0; });
    // If the search finds nothing, every folder lies below the user's data folder and the first
    // one is reported instead.
    const std::wstring& folder = named != folders.end() ? *named : folders.front();
    ReportStartFault(L"Data folder", std::wstring(),
                     StartFault{folder, true, StartFaultKind::missing, std::wstring(), StartFaultOutcome::programEnds});
    return false;
}

bool FrameworkSteps::StartData(Application& application)
{
    // Hands over the address of m_initIndex before the store starts, so it is in place while the
    // data loads. The application must outlive any use of that pointer.
    UseGraphicVariables(&application.m_initIndex);
    const bool started = StartDataStore(application.m_initFolders);
    if (!started)
    {
        LogErrorFormat(LOGSOURCE(), false, L"DATA().Init() failed!");
    }
    LogConsoleFormat(LOGSOURCE(), L"DATA initialized");
    return started;
}

bool FrameworkSteps::StartOptions(Application& application)
{
    FrameworkStartup::InitOptions(application);
    LogConsoleFormat(LOGSOURCE(), L"OPTIONS initialized");
    // The mode flags follow the options, so where both touch the same setting the flags have the
    // last word.
    application.ApplyModeFlags();
    return true;
}

// The window, preload and event-file steps read application.m_config, so this step has to run
// before them. It belongs to the time before the GUI, hence the true passed to ShowStartFailure.
bool FrameworkSteps::LoadConfigFile(Application& application)
{
    if (!application.LoadConfig())
    {
        ShowStartFailure(L"Config file", L"Error in loading the config file", true);
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"Config loaded");
    return true;
}

bool FrameworkSteps::StartCom(Application& application)
{
    // FAILED lets S_FALSE through, which COM returns when this thread is already initialised in
    // the same mode. A thread already in the multithreaded model gets RPC_E_CHANGED_MODE instead,
    // and the step fails. The initialisation holds for the calling thread.
    if (FAILED(CoInitializeEx(nullptr, kComApartmentThreaded)))
    {
        LogDebugFormat(LOGSOURCE(), L"Application::Initialize(): COM-System couldn't be initialized");
        return false;
    }
    // COM wants one CoUninitialize for each successful CoInitializeEx and none for a failed one;
    // this flag records that one is owed.
    application.m_comInitialized = true;
    LogConsoleFormat(LOGSOURCE(), L"CO initialized");
    return true;
}

bool FrameworkSteps::CreateMainWindow(Application& application)
{
    PlatformSteps::CreateMainWindow(application, application.m_config);
    application.ShowIntro();
    return true;
}

bool FrameworkSteps::CreateRenderer(Application& application)
{
    if (!application.CreateRenderer())
    {
        LogErrorFormat(LOGSOURCE(), false, L"CreateRenderer() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"Renderer created");
    application.SetupGuiLayoutFolders();
    return true;
}

bool FrameworkSteps::RegisterDeviceNotifications(Application& application)
{
    application.RegisterDeviceNotifications();
    return true;
}

// The timer listener is given the application's address, so the application must stay alive for as
// long as the listener is registered.
bool FrameworkSteps::StartInput(Application& application)
{
    // The renderer is passed on here, so CreateRenderer has to run earlier. A failure returns
    // before the listener is added, and no state tick is registered for a start that is ending.
    if (!PlatformSteps::InitInputSystem(application, application.m_renderer))
    {
        return false;
    }
    // The state machine ticks once per timer tick, never consuming it.
    EVENTSYSTEM()->AddListener("Application::DoStateTickWithEventSys",
                               NewCallback<MethodCallback1Param<Application, bool, const EventData&>>(
                                   &application, &Application::DoStateTickWithEventSys),
                               evtTimer, 0, 0, 1, 0);
    LogConsoleFormat(LOGSOURCE(), L"INPUTSYSTEM created");
    return true;
}

bool FrameworkSteps::StartFonts(Application&)
{
    if (!InitFonts())
    {
        LogErrorFormat(LOGSOURCE(), false, L"InitFonts() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"InitFonts succeeded");
    return true;
}

bool FrameworkSteps::InstallFrameHooks(Application& application)
{
    application.InstallFrameHooks();
    return true;
}

bool FrameworkSteps::CheckDataFiles(Application& application)
{
    // With the check disabled the && stops before CheckDataFiles, so the files are not examined
    // and the step passes.
    if (application.IsDataFileCheckEnabled() && !application.CheckDataFiles())
    {
        LogErrorFormat(LOGSOURCE(), false,
                       L"\n\n   Security check within # failed!\n   One or more data files are corrupted or not "
                       L"original.\n   Application reinstall may solve the problem.\n   Closing program now!",
                       application.m_versionFileName);
        return false;
    }
    return true;
}

bool FrameworkSteps::StartPerformanceStatistics(Application&)
{
    if (!PERFORMANCESTATISTICS()->Initialize())
    {
        LogErrorFormat(LOGSOURCE(), false, L"PERFORMANCESTATISTICS().Initialize() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"PERFORMANCESTATISTICS initialized");
    return true;
}

bool FrameworkSteps::StartExternShaders(Application& application)
{
    // The answer is passed on unchanged and nothing is logged here, so any failure text has to
    // come from the called method.
    return application.StartExternShaders();
}

bool FrameworkSteps::StartThreadManager(Application&)
{
    if (!THREADMANAGER()->Start())
    {
        LogDebugFormat(LOGSOURCE(), L"Could not initialize ThreadManager");
        return false;
    }
    return true;
}

bool FrameworkSteps::StartObjectManager(Application&)
{
    // Called for its side effect: the first access creates the singleton, so it exists from this
    // step on and ClearGameObjects finds it at shutdown.
    GAMEOBJECTMANAGER();
    LogConsoleFormat(LOGSOURCE(), L"GAMEOBJECTMANAGER initialized");
    return true;
}

bool FrameworkSteps::StartJobs(Application&)
{
    MTRAND()->Seed(kStartSeed);
    JobManager::Initialize();
    std::wstring scopes = L"|";
    // Each name is closed by a bar, so the packs "a" and "b" give "|a|b|" and an empty list leaves
    // "|".
    for (const std::wstring& pack : ActiveContentPacks())
    {
        scopes += pack + L"|";
    }
    LogConsoleWString(LOGSOURCE(), L"list of activated scopes: #", scopes);
    return true;
}

bool FrameworkSteps::PreloadBaseData(Application& application)
{
    // Started ahead of the noPreload test, so the logged time covers the load-bar step and
    // LoadBaseData, and is close to zero when both are skipped.
    const Stopwatch stopwatch;
    if (!application.m_config.noPreload)
    {
        LogConsoleFormat(LOGSOURCE(), L"Preload Graphic Data");
        AdvanceStartupLoadBar(L"PreloadGraphicData");
        application.LoadBaseData();
    }
    // Set with noPreload as well: it tells that this step has been passed, not that LoadBaseData
    // ran.
    application.m_baseDataLoaded = true;
    LogConsoleFloat(LOGSOURCE(), L"Application: graphic data preloaded: in # s", stopwatch.Seconds());
    return true;
}

bool FrameworkSteps::AddApplicationStates(Application& application)
{
    application.AddApplicationStates();
    return true;
}

bool FrameworkSteps::StartGame(Application& application)
{
    if (!application.InitializeGame())
    {
        LogConsoleFormat(LOGSOURCE(), L"InitializeGame() failed!");
        // Other code may have selected another text folder since StartLanguage chose "Error". The
        // two lookups below pass only a key, so the folder is selected again first.
        LANGUAGE()->SelectFolder(L"Error");
        const std::wstring caption = LANGUAGE()->GetText(L"Warning").textual;
        const std::wstring text = LANGUAGE()->GetText(L"InitializationFailed").textual;
        ShowStartFailure(caption, text, false);
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"InitializeGame succeeded");
    return true;
}

bool FrameworkSteps::OpenEventFiles(Application& application)
{
    FrameworkStartup::ApplyOptions();
    const AppConfig& config = application.m_config;
    // The file names are appended to this folder directly, without a separator, so the returned
    // path has to end with one.
    const std::wstring logFolder = GetBaseFolder(kBaseFolderLog, true);
    if (config.logging && NamesFile(config.eventLog))
    {
        EVENTSYSTEM()->OpenEventLog(logFolder + ToWide(config.eventLog));
    }
    // Unlike the event log and the record file, a replay does not depend on the logging switch. If
    // it cannot be opened, OnReplayOpened is skipped and the start still goes on.
    if (NamesFile(config.replay))
    {
        if (EVENTSYSTEM()->OpenReplayFile(logFolder + ToWide(config.replay)))
        {
            PlatformSteps::OnReplayOpened();
        }
    }
    // Recording into the file being replayed is ruled out: with replay and record both "a.rec"
    // only the replay is opened, while "a.rec" and "b.rec" open both. An unset replay name never
    // blocks the recording.
    if (config.logging && NamesFile(config.record) && (!NamesFile(config.replay) || config.record != config.replay))
    {
        EVENTSYSTEM()->OpenRecordFile(logFolder + ToWide(config.record));
    }
    // Switched on last, so that the log, replay and record files are already open when input
    // begins to arrive.
    PlatformSteps::SetInputEnabled(true);
    return true;
}

bool FrameworkSteps::FinishStart(Application& application)
{
    CloseStartupLoadBar();
    LogConsoleULong(LOGSOURCE(), L"Size of the hashkeycache (in bytes): #",
                    static_cast<std::uint32_t>(KEYREGISTRY()->GetMemorySize()));
    LogConsoleString(LOGSOURCE(), L"Application::Initialize succeeded, setting state: #", application.m_startState);
    application.RequestState(application.m_startState, false);
    if (!application.m_startLevel.empty())
    {
        // The lookup can yield null, and the start level is then dropped without failing the step.
        // AddApplicationStates has to run earlier for the state to be found.
        if (ApplicationState* state = application.GetState(application.m_startState))
        {
            state->SetLocation(ToWide(application.m_startLevel));
        }
    }
    return true;
}

void FrameworkSteps::StopThreads(Application&)
{
    THREADMANAGER()->Stop();
}

// The member hides the global function of the same name, so the call below needs its leading "::";
// without it the name would resolve to this member, which expects an argument.
void FrameworkSteps::RemoveFonts(Application&)
{
    ::RemoveFonts();
}

void FrameworkSteps::DisableDirectInput(Application&)
{
    // Clears the flag and nothing more; the devices are let go in ReleaseInputDevices, which works
    // on the same singleton.
    DIRECTINPUTSYSTEM()->enabled = false;
}

void FrameworkSteps::DeactivateInput(Application&)
{
    INPUTSYSTEM()->active = false;
}

void FrameworkSteps::ClearGameObjects(Application&)
{
    // Accessing the manager would create it, so the test keeps a shutdown after an early failed
    // start from building one just to clear it.
    if (SingletonExists<GameObjectManager>())
    {
        GAMEOBJECTMANAGER()->Clear();
    }
}

void FrameworkSteps::ReleaseStatistics(Application&)
{
    PERFORMANCESTATISTICS()->ReleaseResources();
}

void FrameworkSteps::ReleaseInputDevices(Application&)
{
    DIRECTINPUTSYSTEM()->ReleaseInputSystem();
}

void FrameworkSteps::ForgetEvents(Application&)
{
    // The same Reset that ResetEventSystem performs during the start.
    EVENTSYSTEM()->Reset();
}
