#pragma once
// Internal to platform/dialogs: the painter's entry points and what drawing one control needs.
#include "platform/win32/Win32Types.h"

#include <imgui.h>

namespace dialogs
{
class DialogFont;
class ControlState;

// Hooks of the window layer.
void PaintWindows();
void ForgetWindow(HWND window);

class DrawTarget
{
public:
    virtual ~DrawTarget() = default;
    virtual ImDrawList* List() = 0;
    // Drawn after every window: open drop-down lists.
    virtual ImDrawList* Overlay() = 0;
    virtual ImFont* FontFor(const DialogFont& font) = 0;
    // The texture of what device contexts drew on the window (null when nothing was).
    virtual ImTextureID Canvas(HWND window) = 0;
};

// Draws a window and its children; `origin` is its client area's top-left in the target.
void DrawWindowTree(DrawTarget& target, HWND window, ImVec2 origin, bool topLevel);
} // namespace dialogs
