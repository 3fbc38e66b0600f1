#pragma once
// The GUI's steps of the application start, which the program puts into the application's step
// table (game/main): the GUI's application interface after the event system ("Init gui basic
// interfaces"), and the standard values after the input system (a failure is logged,
// "Gui std values initialization failed!", and the start goes on with the defaults).
#include <string>

class Application;
struct ErrorReporterHooks;
struct LoadBarHooks;
struct SystemSteps;

namespace gui
{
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

// Fills the GUI's entries of the step table.
void AddGuiSteps(SystemSteps& steps);
// The start-up's load bar.
void AddGuiLoadBarHooks(LoadBarHooks& hooks);
// The error reporter's console lines go to the GUI console, its boxes to the manager's.
void AddGuiErrorReporterHooks(ErrorReporterHooks& hooks);
// The error reporter's boxes (texts shown as they stand): the manager's GUI box once it is
// initialised, otherwise -1 (not shown); the manager's system box.
int ShowErrorReporterBox(const std::wstring& caption, const std::wstring& text, const int codes[3]);
int ShowErrorReporterSystemBox(const std::wstring& caption, const std::wstring& text, const int codes[3]);
} // namespace gui
