#pragma once
// The GUI's share of the application's frame hooks: the manager's modal loops call the
// application's message pump and, when it handled nothing, its frame step, so a modal dialog
// keeps the game drawing and the event system ticking while it waits.
class Application;
struct SystemHooks;

namespace gui
{
// The manager takes the application's ProcessMessages and UpdateFrame (replacing and freeing
// earlier callbacks). True.
bool StartGuiFrameCallbacks(Application& application);
// Fills the GUI's frame-hook entry of the application's table.
void AddGuiFrameHooks(SystemHooks& hooks);
} // namespace gui
