#pragma once
// What the application shell asks of the graphics at its start: the graphic system's developer
// switch after each reading of the start options, and the debug renderer factory of the "Debug"
// switch, which makes a windowed renderer of the main window's client size.
#include "platform/win32/Win32Types.h"

class Application;
class NiRenderer;
struct ApplicationHooks;

bool SetGraphicDeveloperMode(Application& application);
// A renderer for the window (null when none can be made); reports the full-screen state it chose.
NiRenderer* CreateDebugRenderer(HWND window, bool& fullScreen);

// Fills the graphics' shell entries: the developer switch and the debug renderer factory.
void AddGraphicShellHooks(ApplicationHooks& hooks);
