#pragma once
// The GUI's steps of the application start, which the program puts into the application's step
// table (game/main): the GUI's application interface after the event system ("Init gui basic
// interfaces"), and the standard values after the input system (a failure is logged,
// "Gui std values initialization failed!", and the start goes on with the defaults).
class Application;
struct SystemSteps;

namespace gui
{
bool StartGuiBasicInterfaces(Application& application);
bool StartGuiStandardValues(Application& application);

// Fills the GUI's entries of the step table.
void AddGuiSteps(SystemSteps& steps);
} // namespace gui
