#pragma once
// The program entry: brings up the platform client library, creates the one application
// object, runs the main loop until the running flag clears, and tears everything down.
#include "platform/win32/Win32Types.h"

class Application;
using ApplicationFactory = Application* (*)();

// The instance handle stored by the entry (read by the main window).
HINSTANCE GetInstanceHandle();

// The program's exit codes: a start that failed and an escaped exception must not look like a
// run that ended as asked.
constexpr int kExitSuccess = 0;
constexpr int kExitStartFailed = 1;
constexpr int kExitException = 2;

// Runs the whole program; answers one of the exit codes above.
int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand, ApplicationFactory factory);
