#include "base/Application/Application.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/Entry.h"
#include "base/Application/EventSystem.h"
#include "base/Application/FrameworkStartup.h"
#include "base/Application/IniReaders.h"
#include "base/Application/LanguageImpl.h"
#include "base/Application/ObjectFolders.h"
#include "base/Application/PlatformSteps.h"
#include "base/Application/VersionDef.h"
#include "base/data/DataStart.h"
#include "base/data/GraphicVariables.h"
#include "base/data/IniFile.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "engine/main/core/EngineSystem.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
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

class Stopwatch
{
public:
    Stopwatch() : m_start(std::chrono::steady_clock::now()) {}
    void Restart() { m_start = std::chrono::steady_clock::now(); }
    float Seconds() const { return std::chrono::duration<float>(std::chrono::steady_clock::now() - m_start).count(); }

private:
    std::chrono::steady_clock::time_point m_start;
};

struct StartWord
{
    const char* word;
    std::uint32_t flag;
};

constexpr StartWord kStartWords[] = {
    {"noaudio", kAppFlagNoAudio}, {"novideo", kAppFlagNoVideo}, {"nocompression", kAppFlagNoCompression},
    {"nosync", kAppFlagNoSync},   {"server", kAppFlagServer},   {"lqv5836", kAppFlagDeveloper},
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

void RunShutdownSteps(Application& application, std::initializer_list<ShutdownStep> steps)
{
    for (ShutdownStep step : steps)
    {
        if (step)
        {
            step(application);
        }
    }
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
}

void Application::ReadStartOptionsFile(const std::wstring& path)
{
    IniFile ini(true);
    if (!ini.Open(path, false, true, false))
    {
        return;
    }
    ini.BeginKeys(std::string());
    std::string word;
    while (ini.NextKey(word))
    {
        for (const StartWord& entry : kStartWords)
        {
            if (word == entry.word)
            {
                m_appFlags |= entry.flag;
            }
        }
    }
    ReadStartOptions(ini);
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
    const SystemSteps::Start& systems = GetApplicationHooks().steps.start;
    Stopwatch stopwatch;
    ERROR()->consoleEnabled = true;
    LogConsoleWString(LOGSOURCE(), L"Start #", m_applicationName);

    ReadStartOptionsFile(L"settings/config.ini");
    LogConsoleFormat(LOGSOURCE(), L"Checked Special Flags");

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

    if (!FrameworkStartup::InitOptions(*this))
    {
        LogErrorFormat(LOGSOURCE(), false, L"OPTIONS().Initialize() failed!");
    }
    LogConsoleFormat(LOGSOURCE(), L"OPTIONS initialized");
    if (!RunStartSteps(*this, {systems.preloadAnimations}))
    {
        return false;
    }

    LogConsoleFormat(LOGSOURCE(), L"Load Config File");
    if (!LoadConfig())
    {
        MessageBoxW(nullptr, L"Error in loading the config file", L"Config file", MB_OK | MB_ICONERROR);
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"Config loaded");
    if (!RunStartSteps(*this, {systems.guiFullScreen, systems.cursorSystem}))
    {
        return false;
    }

    PlatformSteps::CreateMainWindow(*this, m_config);
    if (!RunStartSteps(*this, {systems.renderer}))
    {
        return false;
    }
    SetupGuiLayoutFolders();
    if (!RunStartSteps(*this, {systems.mirrorWater}) || !PlatformSteps::InitInputSystem(*this, nullptr) ||
        !RunStartSteps(*this, {systems.guiStandardValues, systems.fonts, systems.guiDirectXModules, systems.guiManager,
                               systems.objectBrowser, systems.loadBar, systems.audioSystem, systems.shaderSystem,
                               systems.graphicData}) ||
        !PlatformSteps::InitJobsAndThreads())
    {
        return false;
    }

    // The state machine ticks once per timer tick, never consuming it.
    EVENTSYSTEM()->AddListener("Application::DoStateTickWithEventSys",
                               NewCallback<MethodCallback1Param<Application, bool, const EventData&>>(
                                   this, &Application::DoStateTickWithEventSys),
                               evtTimer, 0, 0, 1, 0);
    if (!RunStartSteps(*this, {systems.renderCursor, systems.guiGraphicSystem, systems.terrain, systems.cellPartition,
                               systems.collisionSystem, systems.groundSurfaces, systems.aiCodeTables, systems.aiSystem,
                               systems.cameraSystem, systems.lightSystem, systems.graphicSystem, systems.weatherSystem,
                               systems.aiWeatherSystem, systems.globalDate, systems.calendarLogic, systems.soundVolume,
                               systems.questSystem}))
    {
        return false;
    }

    std::wstring scopes = L"|";
    for (const std::wstring& pack : ActiveContentPacks())
    {
        scopes += pack + L"|";
    }
    LogConsoleWString(LOGSOURCE(), L"list of activated scopes: #", scopes);

    stopwatch.Restart();
    if (!RunStartSteps(*this, {systems.preloadGraphicData}))
    {
        return false;
    }
    AddApplicationStates();

    LogConsoleFormat(LOGSOURCE(), L"Init Game");
    if (!InitializeGame())
    {
        LogConsoleFormat(LOGSOURCE(), L"InitializeGame() failed!");
        LANGUAGE()->SelectFolder(L"Error");
        const std::wstring caption = LANGUAGE()->GetText(L"Warning").textual;
        const std::wstring text = LANGUAGE()->GetText(L"InitializationFailed").textual;
        MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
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
    if (!RunStartSteps(*this, {systems.radarMap, systems.wayObjectSystem}))
    {
        return false;
    }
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

bool Application::LoadConfig()
{
    // The sizes the display offers at the configured depth, then the accepted sizes and the
    // start switches from the options.
    m_config.availableModes.clear();
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    for (DWORD index = 0; EnumDisplaySettingsW(nullptr, index, &mode); ++index)
    {
        if (static_cast<std::int32_t>(mode.dmBitsPerPel) == m_config.colourDepth)
        {
            DisplayMode available;
            available.width = static_cast<std::int32_t>(mode.dmPelsWidth);
            available.height = static_cast<std::int32_t>(mode.dmPelsHeight);
            m_config.availableModes.push_back(available);
        }
    }
    return FrameworkStartup::ReadDisplayConfig(*this);
}

bool Application::DoStateTickWithEventSys(const EventData&)
{
    StringStateMachine::Update();
    return false;
}

void Application::AddState(ApplicationState* state)
{
    if (state)
    {
        m_states[state->GetName()] = state;
    }
}

ApplicationState* Application::GetState(const std::string& name) const
{
    auto it = m_states.find(name);
    return it == m_states.end() ? nullptr : it->second;
}

void Application::UpdateState()
{
    if (ApplicationState* state = GetState(GetCurrentStateName()))
    {
        m_reportedUnknownState.clear();
        state->Update();
        return;
    }
    // Once per stay in an unknown state: fifty lines a second would bury the log.
    if (m_reportedUnknownState != GetCurrentStateName())
    {
        m_reportedUnknownState = GetCurrentStateName();
        LogConsoleString(LOGSOURCE(), L"Unknown State # ticked", m_reportedUnknownState);
    }
}

void Application::ExitState(const std::string& from, const std::string& to)
{
    if (ApplicationState* state = GetState(from))
    {
        state->Leave(to, true);
    }
}

void Application::EnterState(const std::string& to, const std::string& from)
{
    if (ApplicationState* state = GetState(to))
    {
        state->Enter(from);
    }
}

void Application::ShutdownStates()
{
    for (auto& entry : m_states)
    {
        entry.second->Shutdown();
    }
    m_states.clear();
}

bool Application::IsInActiveScope(const std::wstring& label, const std::wstring& folder)
{
    LANGUAGE()->SelectFolder(folder);
    const std::wstring& scope = LANGUAGE()->FindText(label).scope;
    return scope.empty() || ActiveContentPacks().count(scope) > 0;
}

std::wstring Application::SaveGame(bool)
{
    return std::wstring();
}

void Application::Exit(bool confirm, bool restart, bool offerSave)
{
    if (m_running && confirm)
    {
        if (offerSave && GetCurrentStateName() != "mainmenu")
        {
            // Yes: save and exit; No: exit; Cancel: keep playing.
            const int answer = MessageBoxW(nullptr, LANGUAGE()->GetText(L"textquit").textual.c_str(),
                                           LANGUAGE()->GetText(L"captionexitgame").textual.c_str(), MB_YESNOCANCEL);
            if (answer == IDYES)
            {
                SaveGame(false);
            }
            else if (answer != IDNO)
            {
                return;
            }
        }
    }
    else if (offerSave)
    {
        SaveGame(false);
    }
    m_restart = restart;
    m_running = false;
}

void Application::Shutdown()
{
    if (GetCurrentStateName() != "init")
    {
        LeaveCurrentState();
    }
    PlatformSteps::Shutdown(*this);
    ShutdownGame();
    const SystemSteps::Shutdown& systems = GetApplicationHooks().steps.shutdown;
    RunShutdownSteps(*this, {systems.mirrorWaterAndShadows,
                             systems.guiLayersAndTextures,
                             systems.fonts,
                             systems.radarMap,
                             systems.questSystem,
                             systems.weatherSystem,
                             systems.graphicObjectLists,
                             systems.graphicSystem,
                             systems.lightSystem,
                             systems.cameraSystem,
                             systems.aiSystem,
                             systems.globalDate,
                             systems.calendarLogic,
                             systems.collisionSystem,
                             systems.cellPartition,
                             systems.terrain,
                             systems.cursorSystem,
                             systems.graphicData,
                             systems.guiGraphicSystem,
                             systems.aiCodeTables,
                             systems.audioSystem});
    EVENTSYSTEM()->Reset();
    ShutdownStates();
    RunShutdownSteps(*this, {systems.renderer});
    ActiveContentPacks().clear();
    // A start that failed before the engine libraries came up has nothing to shut down there.
    if (m_engineLibrariesStarted)
    {
        LibraryLifecycleRegistry::RunShutdowns();
        m_engineLibrariesStarted = false;
    }
}
