#pragma once
// What the window layer asks of the layer that draws its painted windows (platform/dialogs),
// installed in one call when that layer starts. Without it painted windows are not drawn.
#include "platform/win32/HookTable.h"
#include "platform/win32/Win32Types.h"

namespace win32
{
struct WindowLayerHooks : HookTable<WindowLayerHooks>
{
    // After every pump of host events: draw the painted windows that changed.
    void (*paintWindows)() = nullptr;
    // Right before a window's host window goes: let go of what was kept for drawing it.
    void (*windowDestroyed)(HWND window) = nullptr;
};

// The entries as the window layer calls them; empty: nothing is drawn or let go.
void PaintPaintedWindows();
void TellWindowDestroyed(HWND window);
} // namespace win32
