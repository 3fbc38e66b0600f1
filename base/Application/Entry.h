#pragma once
// The program entry: brings up the platform client library, creates the one application
// object, runs the main loop until the running flag clears, and tears everything down.
#include "platform/win32/Win32Types.h"

class Application;
using ApplicationFactory = Application* (*)();

// The instance handle stored by the entry (read by the main window).
HINSTANCE GetInstanceHandle();

// Runs the whole program; always answers 0, as the original entry does.
int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand, ApplicationFactory factory);
