#pragma once
// The load bar of a state change, reached through the application's hooks. A program without a
// GUI (no `available` hook) changes states without one; a GUI that cannot make its bar is an
// error that ends the program.
#include <string>

namespace StateLoadBar
{
enum class Access
{
    // The GUI has a load bar.
    present,
    // The program has no GUI: the change runs without a bar.
    absent,
    // The GUI could not make its bar: reported, the exit requested.
    missing,
};

// Takes the load bar for a change; a missing one logs "Could not get Loadbar, App will quit" and
// asks the running application to exit without confirmation, save or restart.
Access Take();
bool IsRunning();
void Begin(int steps);
void Advance(const std::wstring& label);
void Close();
} // namespace StateLoadBar
