#pragma once
// The cursor system's share of the application: its start-up steps ("Init CursorSystem" with the
// wait cursor before the main window; the render cursor when a replay file is configured), its
// release at shutdown, and the window procedure's cursor calls (the cursor by id, and the render
// cursor switched on while a replay plays). The program puts them into the application's hooks
// (game/main).
#include <string>

class Application;
struct WindowProcHooks;

bool StartCursorSystem(Application& application);
bool StartRenderCursor(Application& application);
void ShutdownCursorSystem(Application& application);

// The render cursor's picture until the graphic data registry answers: the first of
// "<cast folder>\<folder>\<name>" with ".bmp", ".tga", ".png", ".dds" (the registry's image
// order) over the cursor system's folders.
bool FindCastGraphicFile(const std::wstring& folder, const std::wstring& name, std::wstring& file);

void AddCursorWindowHooks(WindowProcHooks& hooks);
