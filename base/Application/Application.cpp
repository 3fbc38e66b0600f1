/*
 * Builds and destroys the application shell and holds the steps that prepare its start: reading
 * start words, naming the user folders, deriving the mode flags, showing the intro and indexing
 * the GUI layout folders. Initialize only switches the console on and runs the installed list of
 * start records, which decides the order of the systems. The steps share m_appFlags:
 * ReadStartOptionsFile adds to it, and ApplyModeFlags and ShowIntro act on it, so the start words
 * have to be read before those two run.
 */
#include "base/Application/Application.h"

#include "base/Application/StartFault.h"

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
#include "engine/main/render/NiRenderer.h"
#include "platform/win32/Com.h"
#include "platform/win32/DisplayModes.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Timing.h"

#include <cstdio>
#include <sstream>

namespace
{
// Points to the application constructed last, until that one is destroyed; it does not own it.
Application* g_application = nullptr;

constexpr int kCursorHidden = 0;
} // namespace

Application* GetApplication()
{
    return g_application;
}

Application::Application(const std::wstring& windowTitle)
    : Window(windowTitle), StringStateMachine("init"), m_windowTitle(windowTitle),
      m_applicationName(GetExecutableTitle())
{
    // An application name of "Game" gives the version file name "Game.def".
    m_versionFileName = m_applicationName + L".def";
    g_application = this;
    SetInstance(GetInstanceHandle());
}

Application::~Application()
{
    // Objects built later (the next application's, a test's) must not find files through the
    // index that dies here.
    ForgetInitFolderIndex(&m_initIndex);
    // Cleared only when it is this application's index, so an index that another owner has set
    // since stays in use.
    if (GraphicVariablesIndex() == &m_initIndex)
    {
        UseGraphicVariables(nullptr);
    }
    // If a second application was constructed after this one, the pointer is already the second
    // one's and must survive this destructor.
    if (g_application == this)
    {
        g_application = nullptr;
    }
    ReleaseInstanceMutex();
    ReleaseRenderer();
}

void Application::ReadStartOptionsFile(const std::wstring& path, bool playersFile)
{
    IniFile ini(true);
    const bool opened = ini.Open(path, false, true, false);
    // A file that does not exist is no fault: the defaults simply stay, and nothing is reported.
    if (!opened && !PathIsTaken(path))
    {
        return;
    }
    // A file can open and still carry damage; its words are then dropped as a whole, not used in
    // part.
    if (!opened || !ini.GetDamage().empty())
    {
        // The player's file is the options' value file as well: the options read it next, say
        // once what is wrong with it and keep it (aside, or as it is), so here its words are only
        // left unused. Named here as well, a file that cannot be moved aside would be named twice.
        if (playersFile)
        {
            return;
        }
        std::wstring unreadable = opened ? std::wstring() : UnreadableReason(path);
        // The reason is asked for only when opening failed. An empty reason therefore means
        // damaged, with the reader's own account as the detail; any other reason means unreadable.
        StartFault fault{path, false, unreadable.empty() ? StartFaultKind::damaged : StartFaultKind::unreadable,
                         unreadable.empty() ? ini.GetDamage() : unreadable, StartFaultOutcome::defaultsUsed};
        if (fault.kind == StartFaultKind::damaged && fault.detail.empty())
        {
            fault.detail = L"its packed text does not unpack";
        }
        ReportStartFault(L"Start options", std::wstring(), fault);
        return;
    }
    // The developer word comes first because ReadStartWords needs it to recognise the developer
    // switch. The flags are or-ed in, so reading a further file can add flags but cannot clear
    // those an earlier file set.
    m_developerWord = ReadDeveloperWord(ini, m_developerWord);
    m_appFlags |= ReadStartWords(ini, m_developerWord);
    ReadStartOptions(ini);
    TellDeveloperMode(*this);
}

bool Application::SetupUserFolders(bool useDocuments)
{
    std::wstring company;
    std::wstring application;
    // With the documents folder, the company name comes from the version file and stays empty
    // without one. Without it, both names stay empty and at least one save folder must be known,
    // or the method fails before it has set a name.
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
    // The names are set before InitBaseFolders, which works with them, and the log folder is asked
    // for only once that has succeeded.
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
    // Switched on before the first line is logged, so that the "Start" line is written with the
    // console enabled.
    ERROR()->consoleEnabled = true;
    LogConsoleWString(LOGSOURCE(), L"Start #", m_applicationName);
    return RunStartRecords(*this, ApplicationHooks::Get().sequence.start);
}

void Application::ApplyModeFlags()
{
    // Each flag is set or cleared on every call, so the method can run again after the option has
    // changed. A missing "Client" option counts as off.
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
    // Local play is only cleared here, never set: with "Client" off and the server flag on, the
    // location service bit is set and the local bit goes.
    if (m_appModeFlags & (kAppModeClient | kAppModeLocationService))
    {
        m_appModeFlags &= ~kAppModeLocal;
    }
}

void Application::ShowIntro()
{
    // Returns before the cursor or the display is touched, so a skipped intro leaves nothing to
    // restore.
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
    // Pairs with the hiding above; an early return put between the two would leave the cursor
    // hidden.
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
    // Emptied first, so that a repeated call, for instance after a change of size, does not list
    // the folders twice.
    m_guiLayoutIndex.folders.clear();
    for (const std::wstring& folder : m_initFolders)
    {
        // Each init folder gives two entries, the general one before the one for the screen size:
        // "init" adds "init\menu" and then "init\menu\" followed by the relation found for a key
        // such as "1024x768".
        m_guiLayoutIndex.folders.push_back(folder + L"\\menu");
        m_guiLayoutIndex.folders.push_back(folder + L"\\menu\\" + relation);
    }
    // The index is rebuilt only after the list is complete, since it is made from these folders.
    m_guiLayoutIndex.Rebuild();
}

bool Application::IsInActiveScope(const std::wstring& label, const std::wstring& folder)
{
    // The lookup below depends on this selection, which is not undone: the language system stays
    // on the given folder after the call.
    LANGUAGE()->SelectFolder(folder);
    const std::wstring& scope = LANGUAGE()->FindText(label).scope;
    // A label with no scope belongs to no pack and always counts as active. Any other scope must
    // equal an active pack's name exactly; its case is not changed here.
    return scope.empty() || ActiveContentPacks().count(scope) > 0;
}
