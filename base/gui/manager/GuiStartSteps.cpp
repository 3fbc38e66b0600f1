/*
 * Connects the application to the GUI manager through free functions that keep no state of their
 * own. The Start functions are start-up steps answering whether the start may go on; of those
 * here, StartGuiManager alone can answer false. The Add functions copy function pointers into the
 * application's hook tables, and through these the application later drives the load bar, asks the
 * exit question and reports errors. StartGuiManager must have succeeded before the error reporter
 * gets a GUI box.
 */
#include "base/gui/manager/GuiStartSteps.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/GuiApplication.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/manager/LoadBar.h"
#include "base/gui/widgets/Console.h"
#include "base/utils/Callback.h"
#include "base/utils/LogFormat.h"
#include "platform/win32/HostEvents.h"

namespace gui
{
bool StartGuiBasicInterfaces(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init gui basic interfaces");
    GUIAPPLICATION();
    return true;
}

bool StartGuiStandardValues(Application&)
{
    if (!STDVALUES()->ReadConfig())
    {
        LogDebugFormat(LOGSOURCE(), L"Gui std values initialization failed!");
    }
    return true;
}

bool StartGuiFullScreen(Application& application)
{
    GUIMANAGER()->fullScreen = application.GetConfig().fullscreen;
    return true;
}

bool StartGuiManager(Application& application)
{
    Manager* manager = GUIMANAGER();
    if (!manager->Initialize(application.GetWidth(), application.GetHeight()))
    {
        // The debug and developer switches are set only after a successful initialisation; a
        // failed one leaves them as they were.
        return false;
    }
    manager->debugMode = application.GetConfig().debug;
    manager->developerMode = application.IsDeveloperMode();
    return true;
}

bool StartObjectBrowser(Application&)
{
    // The browser's folder, object and edit windows are made when they are first shown; nothing
    // of them can fail here.
    LogConsoleFormat(LOGSOURCE(), L"GUI Gameobjectbrowser initialized");
    return true;
}

bool StartGuiLoadBar(Application& application)
{
    LogConsoleFormat(LOGSOURCE(), L"Init LoadBar");
    LoadBar* bar = GUIMANAGER()->GetLoadBar();
    if (!bar)
    {
        LogConsoleFormat(LOGSOURCE(), L"No load bar: the start shows no progress");
        return true;
    }
    if (bar->versionText)
    {
        bar->versionText->SetText(application.GetVersion(), true);
    }
    // Both callbacks keep the plain application pointer, so the application must outlive the bar's
    // use of them. They are installed before Begin, because Begin runs them on each pass while the
    // bar fades in; set later, the fade would pass without a drawn frame.
    bar->updateHook.reset(NewCallback<MethodCallback<Application, void>>(&application, &Application::Update));
    bar->renderHook.reset(NewCallback<MethodCallback<Application, void>>(&application, &Application::RenderFrame));
    LogConsoleFormat(LOGSOURCE(), L"LoadBar creation succeeded");
    // Blocks until the bar has faded in, or until its update limit is reached.
    bar->Begin(application.GetInitLoadSteps());
    return true;
}

void AdvanceStartLoadBar(const std::wstring& label)
{
    // Looks the bar up without making one, so a step reported without a load bar does nothing.
    if (LoadBar* bar = GUIMANAGER()->FindLoadBar())
    {
        bar->Advance(label, std::wstring());
    }
}

void CloseStartLoadBar()
{
    if (LoadBar* bar = GUIMANAGER()->FindLoadBar())
    {
        bar->Hide();
    }
}

bool HasStateLoadBar()
{
    // GetLoadBar makes the bar on first use, whereas BeginStateLoadBar only finds an existing one;
    // ask this first.
    return GUIMANAGER()->GetLoadBar() != nullptr;
}

bool IsStateLoadBarRunning()
{
    LoadBar* bar = GUIMANAGER()->FindLoadBar();
    return bar && bar->running;
}

void BeginStateLoadBar(int steps)
{
    if (LoadBar* bar = GUIMANAGER()->FindLoadBar())
    {
        bar->Begin(steps);
    }
}

void AddGuiLoadBarHooks(LoadBarHooks& hooks)
{
    hooks.advance = &AdvanceStartLoadBar;
    hooks.close = &CloseStartLoadBar;
    hooks.available = &HasStateLoadBar;
    hooks.isRunning = &IsStateLoadBarRunning;
    hooks.begin = &BeginStateLoadBar;
}

// Labels and results pair by index: pressing the button with buttonLabels[1] answers results[1].
// Both arrays must hold three elements.
int AskExitQuestion(const std::wstring& captionLabel, const std::wstring& textLabel, const std::wstring buttonLabels[3],
                    const int results[3])
{
    return GUIMANAGER()->ShowMessageBox(captionLabel, textLabel, results[0], results[1], results[2], buttonLabels[0],
                                        buttonLabels[1], buttonLabels[2], std::wstring());
}

void EndModalLoops()
{
    // Without a manager there is no loop to end, and this call does not create one.
    if (Manager* manager = ExistingGuiManager())
    {
        manager->EndModalLoop();
    }
}

void AddGuiStateHooks(StateHooks& hooks)
{
    hooks.askExit = &AskExitQuestion;
    hooks.endModalLoops = &EndModalLoops;
}

int ShowErrorReporterBox(const std::wstring& caption, const std::wstring& text, const int codes[3])
{
    // The null test must stay first, as the loaded test reads through the pointer.
    Manager* manager = ExistingGuiManager();
    // Without a display nobody could answer a GUI box: the reporter writes to the console then.
    if (!manager || !manager->loaded || win32::HostIsHeadless())
    {
        // The reporter's own box knows what an unseen full-screen question must answer.
        return -1;
    }
    return ShowErrorReporterGuiBox(*manager, caption, text, codes);
}

int ShowErrorReporterGuiBox(Manager& manager, const std::wstring& caption, const std::wstring& text, const int codes[3])
{
    // The default folder: caption and text are looked up as labels of "messagebox", so a line
    // without a label there shows as written.
    return manager.ShowMessageBox(caption, text, codes[0], codes[1], codes[2]);
}

int ShowErrorReporterSystemBox(const std::wstring& caption, const std::wstring& text, const int codes[3])
{
    // A static call, so it needs no manager instance; the codes go before the texts here.
    return Manager::ShowSystemMessageBox(codes[0], codes[1], codes[2], caption, text);
}

void AddGuiErrorReporterHooks(ErrorReporterHooks& hooks)
{
    hooks.console = &ConsoleLogLine;
    hooks.box = &ShowErrorReporterBox;
    hooks.systemBox = &ShowErrorReporterSystemBox;
}
} // namespace gui
