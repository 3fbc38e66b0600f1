#pragma once
// The GUI's steps of the application start, which the program puts into its start-up
// list (game/main): the GUI's application interface after the event system ("Init gui basic
// interfaces"), and the standard values after the input system (a failure is logged,
// "Gui std values initialization failed!", and the start goes on with the defaults).
#include <string>

class Application;
struct ErrorReporterHooks;
struct LoadBarHooks;
struct StateHooks;
struct SystemHooks;

namespace gui
{
class Manager;

bool StartGuiBasicInterfaces(Application& application);
bool StartGuiStandardValues(Application& application);
// After "Config loaded": the manager's full-screen switch takes "Fullscreen".
bool StartGuiFullScreen(Application& application);
// The manager on the window's client size, with the "Debug" and developer switches; false (no
// message) when it cannot start.
bool StartGuiManager(Application& application);
// The object browser ("GUI Gameobjectbrowser initialized").
bool StartObjectBrowser(Application& application);
// "Init LoadBar": the manager's load bar shows the version, runs the application's update and
// drawn frame while it waits, and begins with the application's load steps. Without a load bar
// the start goes on without progress.
bool StartGuiLoadBar(Application& application);
// The application's load-bar steps: one step with a "loadscreen" label; closing it.
void AdvanceStartLoadBar(const std::wstring& label);
void CloseStartLoadBar();

// The load bar of a state change: the manager's (made on first use), whether it shows, and the
// start of a count.
bool HasStateLoadBar();
bool IsStateLoadBarRunning();
void BeginStateLoadBar(int steps);
// The start-up's and the state changes' load bar.
void AddGuiLoadBarHooks(LoadBarHooks& hooks);
// The exit question through the manager's message box (caption and text labels of
// "messagebox", the buttons' texts labels of the box's button folder), answering the result of
// the button pressed; every modal loop of the manager's tree ended.
int AskExitQuestion(const std::wstring& captionLabel, const std::wstring& textLabel, const std::wstring buttonLabels[3],
                    const int results[3]);
void EndModalLoops();
void AddGuiStateHooks(StateHooks& hooks);
// The error reporter's console lines go to the GUI console, its boxes to the manager's.
void AddGuiErrorReporterHooks(ErrorReporterHooks& hooks);
// The error reporter's boxes: the manager's GUI box once it is initialised and can be seen,
// otherwise -1 (not shown); the manager's system box.
int ShowErrorReporterBox(const std::wstring& caption, const std::wstring& text, const int codes[3]);
// The GUI box itself: caption and text are labels of "messagebox".
int ShowErrorReporterGuiBox(Manager& manager, const std::wstring& caption, const std::wstring& text,
                            const int codes[3]);
int ShowErrorReporterSystemBox(const std::wstring& caption, const std::wstring& text, const int codes[3]);
// The GUI's share of the application's frame hooks: the manager's modal loops call the
// application's message pump and, when it handled nothing, its frame step, so a modal dialog
// keeps the game drawing and the event system ticking while it waits. The manager takes the
// application's ProcessMessages and UpdateFrame (replacing and freeing earlier callbacks). True.
bool StartGuiFrameCallbacks(Application& application);
// Fills the GUI's frame-hook entry of the application's table.
void AddGuiFrameHooks(SystemHooks& hooks);
} // namespace gui
