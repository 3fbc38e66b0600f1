#include "base/Application/Application.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/DisplayModeChange.h"
#include "base/Application/Entry.h"
#include "base/Application/EventSystem.h"
#include "base/Application/FontFiles.h"
#include "base/Application/FrameworkStartup.h"
#include "base/Application/IniReaders.h"
#include "base/Application/JobManager.h"
#include "base/Application/LanguageImpl.h"
#include "base/Application/ObjectFolders.h"
#include "base/Application/Options.h"
#include "base/Application/PerformanceStatistics.h"
#include "base/Application/PlatformSteps.h"
#include "base/Application/VersionDef.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/data/DataStart.h"
#include "base/data/GraphicVariables.h"
#include "base/data/IniFile.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "base/utils/ThreadManager.h"
#include "engine/main/core/EngineSystem.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "platform/win32/Com.h"
#include "platform/win32/DisplayModes.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Timing.h"

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <sstream>

namespace
{
Application* g_application = nullptr;

constexpr std::uint32_t kStartSeed = 1337;
// COINIT_APARTMENTTHREADED.
constexpr DWORD kComApartmentThreaded = 2;
constexpr int kCursorHidden = 0;

class Stopwatch
{
public:
    Stopwatch() : m_start(std::chrono::steady_clock::now()) {}
    void Restart() { m_start = std::chrono::steady_clock::now(); }
    float Seconds() const { return std::chrono::duration<float>(std::chrono::steady_clock::now() - m_start).count(); }

private:
    std::chrono::steady_clock::time_point m_start;
};

// The systems' steps at one place of the start, in order; false as soon as one ends the start.
bool RunStartSteps(Application& application, std::initializer_list<StartupStep> steps)
{
    for (StartupStep step : steps)
    {
        if (step && !step(application))
        {
            return false;
        }
    }
    return true;
}

// A failure that ends the start, told with a single OK button: before the GUI exists through the
// system box the GUI chooses, afterwards through its own box; the system's box when the GUI has
// installed neither.
void ShowStartFailure(const std::wstring& caption, const std::wstring& text, bool beforeGui)
{
    // No button, OK, no button.
    const int codes[3] = {11, 0, 11};
    if (beforeGui ? AskGuiSystemBox(caption, text, codes) : ShowGuiErrorBox(caption, text, codes) >= 0)
    {
        return;
    }
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | (beforeGui ? MB_ICONERROR : MB_ICONWARNING));
}

} // namespace

Application* GetApplication()
{
    return g_application;
}

Application::Application(const std::wstring& windowTitle)
    : Window(windowTitle), StringStateMachine("init"), m_windowTitle(windowTitle),
      m_applicationName(GetExecutableTitle())
{
    m_versionFileName = m_applicationName + L".def";
    g_application = this;
    SetInstance(GetInstanceHandle());
}

Application::~Application()
{
    // Objects built later (the next application's, a test's) must not find files through the
    // index that dies here.
    ForgetInitFolderIndex(&m_initIndex);
    if (GraphicVariablesIndex() == &m_initIndex)
    {
        UseGraphicVariables(nullptr);
    }
    if (g_application == this)
    {
        g_application = nullptr;
    }
    ReleaseInstanceMutex();
    ReleaseRenderer();
}

void Application::ReadStartOptionsFile(const std::wstring& path)
{
    IniFile ini(true);
    if (!ini.Open(path, false, true, false))
    {
        return;
    }
    m_developerWord = ReadDeveloperWord(ini, m_developerWord);
    m_appFlags |= ReadStartWords(ini, m_developerWord);
    ReadStartOptions(ini);
    TellDeveloperMode(*this);
}

bool Application::SetupUserFolders(bool useDocuments)
{
    std::wstring company;
    std::wstring application;
    if (useDocuments)
    {
        std::string companyName;
        if (m_versionFile)
        {
            ReadIniText(*m_versionFile, "companyname", companyName);
        }
        company = ToWide(companyName);
        application = m_windowTitle.empty() ? GetExecutableTitle() : m_windowTitle;
    }
    else if (m_saveFolders.empty())
    {
        return false;
    }
    SetBaseFolderName(L"log", kBaseFolderLog);
    SetBaseFolderName(company, kBaseFolderCompany);
    SetBaseFolderName(application, kBaseFolderUser);
    SetBaseFolderName(L"Settings", kBaseFolderSettings);
    SetBaseFolderName(L"Screenshots", kBaseFolderScreenshots);
    if (!InitBaseFolders(useDocuments))
    {
        return false;
    }
    SetLogFolder(GetBaseFolder(kBaseFolderLog, true));
    return true;
}

bool Application::Initialize()
{
    const SystemSteps::Start& systems = ApplicationHooks::Get().steps.start;
    Stopwatch stopwatch;
    ERROR()->consoleEnabled = true;
    LogConsoleWString(LOGSOURCE(), L"Start #", m_applicationName);

    ReadStartOptionsFile(L"settings/config.ini");
    LogConsoleFormat(LOGSOURCE(), L"Checked Special Flags");

    // The instance check comes before the version file: reading it points the logs at the user's
    // log folder and empties it, which would wipe the running instance's logs.
    if ((m_appFlags & kAppFlagServer) == 0 && !CheckSingleInstance())
    {
        LogConsoleWString(LOGSOURCE(), L"Another instance of # is running; this one ends", m_applicationName);
        return false;
    }

    LogConsoleFormat(LOGSOURCE(), L"ReadVersionDef");
    if (!ApplyVersionDef(ReadVersionDef()))
    {
        LogErrorFormat(LOGSOURCE(), false, L"Error reading version.def!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"Reading Version.def succeed");
    LogConsoleWString(LOGSOURCE(), L"Version #", GetVersion());

    LogConsoleFormat(LOGSOURCE(), L"Init Vantrelo");
    LibraryLifecycleRegistry::RunInits();
    m_engineLibrariesStarted = true;
    FrameworkStartup::ConfigureResourceFiles(*this);

    LogConsoleFormat(LOGSOURCE(), L"Init EventSystem");
    EVENTSYSTEM()->Reset();
    if (!RunStartSteps(*this, {systems.guiBasicInterfaces}))
    {
        return false;
    }

    LogConsoleFormat(LOGSOURCE(), L"Setup Game Callbacks");
    SetupGameCallbacks();

    LogConsoleFormat(LOGSOURCE(), L"Init LANGUAGE");
    if (!LANGUAGE()->SetLanguage(m_languageCode, m_textFolders, IsDeveloperMode()))
    {
        // The files and what is wrong with each, before the general advice.
        for (const LanguageFileFailure& failure : LANGUAGE()->GetFileFailures())
        {
            LogErrorFormat(LOGSOURCE(), false, L"Language file \"#\" cannot be used: #", failure.path, failure.reason);
        }
        if (m_textFolders.empty())
        {
            LogErrorFormat(LOGSOURCE(), false, L"No text folder is named in the version file");
        }
        LogErrorFormat(LOGSOURCE(), false,
                       L"Failed to initialize language system! Please check right working directory.");
        return false;
    }
    LANGUAGE()->SelectFolder(L"Error");
    LogConsoleFormat(LOGSOURCE(), L"LANGUAGE initialized");

    FrameworkStartup::InitObjectFolders(*this);

    LogConsoleFormat(LOGSOURCE(), L"Init DATA");
    UseGraphicVariables(&m_initIndex);
    if (!StartDataStore(m_initFolders))
    {
        // The start goes on without the data that failed to load.
        LogErrorFormat(LOGSOURCE(), false, L"DATA().Init() failed!");
    }
    LogConsoleFormat(LOGSOURCE(), L"DATA initialized");

    // Logs its own start and its failure; the start goes on with the options' defaults.
    FrameworkStartup::InitOptions(*this);
    LogConsoleFormat(LOGSOURCE(), L"OPTIONS initialized");

    ApplyModeFlags();
    if (!RunStartSteps(*this, {systems.preloadAnimations}))
    {
        return false;
    }

    LogConsoleFormat(LOGSOURCE(), L"Load Config File");
    if (!LoadConfig())
    {
        ShowStartFailure(L"Config file", L"Error in loading the config file", true);
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"Config loaded");
    if (!RunStartSteps(*this, {systems.guiFullScreen}))
    {
        return false;
    }

    LogConsoleFormat(LOGSOURCE(), L"Init Com-System");
    if (FAILED(CoInitializeEx(nullptr, kComApartmentThreaded)))
    {
        LogDebugFormat(LOGSOURCE(), L"Application::Initialize(): COM-System couldn't be initialized");
        return false;
    }
    m_comInitialized = true;
    LogConsoleFormat(LOGSOURCE(), L"CO initialized");

    if (!RunStartSteps(*this, {systems.cursorSystem}))
    {
        return false;
    }

    PlatformSteps::CreateMainWindow(*this, m_config);
    ShowIntro();

    LogConsoleFormat(LOGSOURCE(), L"Create Renderer");
    if (!CreateRenderer())
    {
        LogErrorFormat(LOGSOURCE(), false, L"CreateRenderer() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"Renderer created");
    SetupGuiLayoutFolders();
    if (!RunStartSteps(*this, {systems.mirrorWater}))
    {
        return false;
    }
    RegisterDeviceNotifications();

    if (!PlatformSteps::InitInputSystem(*this, m_renderer))
    {
        return false;
    }
    // The state machine ticks once per timer tick, never consuming it.
    EVENTSYSTEM()->AddListener("Application::DoStateTickWithEventSys",
                               NewCallback<MethodCallback1Param<Application, bool, const EventData&>>(
                                   this, &Application::DoStateTickWithEventSys),
                               evtTimer, 0, 0, 1, 0);
    LogConsoleFormat(LOGSOURCE(), L"INPUTSYSTEM created");

    if (!RunStartSteps(*this, {systems.guiStandardValues}))
    {
        return false;
    }

    LogConsoleFormat(LOGSOURCE(), L"Init fonts");
    if (!InitFonts())
    {
        LogErrorFormat(LOGSOURCE(), false, L"InitFonts() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"InitFonts succeeded");

    if (!RunStartSteps(*this,
                       {systems.guiDirectXModules, systems.guiManager, systems.objectBrowser, systems.textureView}))
    {
        return false;
    }

    InstallFrameHooks();
    if (IsDataFileCheckEnabled() && !CheckDataFiles())
    {
        LogErrorFormat(LOGSOURCE(), false,
                       L"\n\n   Security check within # failed!\n   One or more data files are corrupted or not "
                       L"original.\n   Application reinstall may solve the problem.\n   Closing program now!",
                       m_versionFileName);
        return false;
    }

    if (!RunStartSteps(*this, {systems.loadBar}))
    {
        return false;
    }

    LogConsoleFormat(LOGSOURCE(), L"Init PerformanceStatistics");
    AdvanceLoadBar(L"InitPerformanceStatistics");
    if (!PERFORMANCESTATISTICS()->Initialize())
    {
        LogErrorFormat(LOGSOURCE(), false, L"PERFORMANCESTATISTICS().Initialize() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"PERFORMANCESTATISTICS initialized");

    LogConsoleFormat(LOGSOURCE(), L"Init AudioSystem");
    AdvanceLoadBar(L"InitAudioSystem");
    if (systems.audioSystem)
    {
        systems.audioSystem(*this); // the start goes on without sound
    }

    if (!StartExternShaders())
    {
        return false;
    }
    stopwatch.Restart();

    AdvanceLoadBar(L"InitGraphicData");
    if (!RunStartSteps(*this, {systems.graphicData}))
    {
        return false;
    }

    if (!THREADMANAGER()->Start())
    {
        LogDebugFormat(LOGSOURCE(), L"Could not initialize ThreadManager");
    }
    stopwatch.Restart();

    if (!RunStartSteps(*this, {systems.renderCursor, systems.guiGraphicSystem}))
    {
        return false;
    }
    AdvanceLoadBar(L"InitTerrain");
    if (!RunStartSteps(*this, {systems.terrain, systems.cellPartition}))
    {
        return false;
    }
    AdvanceLoadBar(L"InitCollisionSystem");
    if (!RunStartSteps(*this, {systems.collisionSystem, systems.groundSurfaces, systems.aiCodeTables}))
    {
        return false;
    }
    AdvanceLoadBar(L"InitAISystem");
    if (!RunStartSteps(*this, {systems.aiSystem}))
    {
        return false;
    }
    AdvanceLoadBar(L"InitCameraSystem");
    if (systems.cameraSystem)
    {
        systems.cameraSystem(*this); // its result does not matter to the start
    }
    AdvanceLoadBar(L"InitLightSystem");
    if (!RunStartSteps(*this, {systems.lightSystem}))
    {
        return false;
    }
    AdvanceLoadBar(L"InitGraphicSystem");
    if (!RunStartSteps(*this, {systems.graphicSystem}))
    {
        return false;
    }

    LogConsoleFormat(LOGSOURCE(), L"Init ObjectManager");
    AdvanceLoadBar(L"InitObjectManager");
    GAMEOBJECTMANAGER();
    LogConsoleFormat(LOGSOURCE(), L"GAMEOBJECTMANAGER initialized");

    AdvanceLoadBar(L"InitWeathersystem");
    if (!RunStartSteps(*this,
                       {systems.weatherSystem, systems.aiWeatherSystem, systems.globalDate, systems.calendarLogic}))
    {
        return false;
    }

    if (!RunStartSteps(*this, {systems.soundVolume}))
    {
        return false;
    }

    AdvanceLoadBar(L"InitQuestSystem");
    if (!RunStartSteps(*this, {systems.questSystem}))
    {
        return false;
    }

    MTRAND()->Seed(kStartSeed);
    JobManager::Initialize();

    std::wstring scopes = L"|";
    for (const std::wstring& pack : ActiveContentPacks())
    {
        scopes += pack + L"|";
    }
    LogConsoleWString(LOGSOURCE(), L"list of activated scopes: #", scopes);

    stopwatch.Restart();
    if (!m_config.noPreload)
    {
        LogConsoleFormat(LOGSOURCE(), L"Preload Graphic Data");
        AdvanceLoadBar(L"PreloadGraphicData");
        LoadBaseData();
    }
    m_baseDataLoaded = true;
    LogConsoleFloat(LOGSOURCE(), L"Application: graphic data preloaded: in # s", stopwatch.Seconds());
    stopwatch.Restart();

    AdvanceLoadBar(L"AddApplicationStates");
    AddApplicationStates();

    LogConsoleFormat(LOGSOURCE(), L"Init Game");
    AdvanceLoadBar(L"InitGame");
    if (!InitializeGame())
    {
        LogConsoleFormat(LOGSOURCE(), L"InitializeGame() failed!");
        LANGUAGE()->SelectFolder(L"Error");
        const std::wstring caption = LANGUAGE()->GetText(L"Warning").textual;
        const std::wstring text = LANGUAGE()->GetText(L"InitializationFailed").textual;
        ShowStartFailure(caption, text, false);
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"InitializeGame succeeded");

    FrameworkStartup::ApplyOptions();

    const std::wstring logFolder = GetBaseFolder(kBaseFolderLog, true);
    if (m_config.logging && NamesFile(m_config.eventLog))
    {
        EVENTSYSTEM()->OpenEventLog(logFolder + ToWide(m_config.eventLog));
    }
    if (NamesFile(m_config.replay))
    {
        if (EVENTSYSTEM()->OpenReplayFile(logFolder + ToWide(m_config.replay)))
        {
            PlatformSteps::OnReplayOpened();
        }
    }
    if (m_config.logging && NamesFile(m_config.record) &&
        (!NamesFile(m_config.replay) || m_config.record != m_config.replay))
    {
        EVENTSYSTEM()->OpenRecordFile(logFolder + ToWide(m_config.record));
    }

    PlatformSteps::SetInputEnabled(true);
    AdvanceLoadBar(L"InitRadarmap");
    if (!RunStartSteps(*this, {systems.radarMap, systems.wayObjectSystem}))
    {
        return false;
    }

    AdvanceLoadBar(L"InitSuccessful");
    CloseStartupLoadBar();
    LogConsoleULong(LOGSOURCE(), L"Size of the hashkeycache (in bytes): #",
                    static_cast<std::uint32_t>(KEYREGISTRY()->GetMemorySize()));
    LogConsoleString(LOGSOURCE(), L"Application::Initialize succeeded, setting state: #", m_startState);
    RequestState(m_startState, false);
    if (!m_startLevel.empty())
    {
        if (ApplicationState* state = GetState(m_startState))
        {
            state->SetLocation(ToWide(m_startLevel));
        }
    }
    return true;
}

void Application::ApplyModeFlags()
{
    OptionDescriptor* client = OPTIONS()->FindOption("Client");
    if (client && StringToBool(client->value))
    {
        m_appModeFlags |= kAppModeClient;
    }
    else
    {
        m_appModeFlags &= ~kAppModeClient;
    }
    if (m_appFlags & kAppFlagServer)
    {
        m_appModeFlags |= kAppModeLocationService;
    }
    else
    {
        m_appModeFlags &= ~kAppModeLocationService;
    }
    if (m_appModeFlags & (kAppModeClient | kAppModeLocationService))
    {
        m_appModeFlags &= ~kAppModeLocal;
    }
}

void Application::ShowIntro()
{
    if ((m_appFlags & kAppFlagNoVideo) != 0 || m_config.debug)
    {
        return;
    }
    SetCursorShape(kCursorHidden, false);
    if (m_config.fullscreen)
    {
        // The result does not matter: a failed change is logged and the game goes on.
        SetDisplayMode(m_config.screenWidth, m_config.screenHeight, true);
        // The display settles before the first video.
        Sleep(kDisplaySettleMilliseconds);
    }
    PlayIntroVideos("intro", m_config.screenWidth, m_config.screenHeight, m_config.fullscreen);
    SetCursorShape(WindowProcHooks::kCursorNormal, true);
}

void Application::AdvanceLoadBar(const std::wstring& label)
{
    AdvanceStartupLoadBar(label);
}

void Application::SetupGuiLayoutFolders()
{
    bool found = false;
    const std::wstring relation =
        GetGuiRelation(std::to_wstring(GetScreenWidth()) + L"x" + std::to_wstring(GetScreenHeight()), found);
    m_guiLayoutIndex.folders.clear();
    for (const std::wstring& folder : m_initFolders)
    {
        m_guiLayoutIndex.folders.push_back(folder + L"\\menu");
        m_guiLayoutIndex.folders.push_back(folder + L"\\menu\\" + relation);
    }
    m_guiLayoutIndex.Rebuild();
}

bool Application::IsInActiveScope(const std::wstring& label, const std::wstring& folder)
{
    LANGUAGE()->SelectFolder(folder);
    const std::wstring& scope = LANGUAGE()->FindText(label).scope;
    return scope.empty() || ActiveContentPacks().count(scope) > 0;
}
