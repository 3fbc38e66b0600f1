#pragma once
// How dialog windows are drawn: each top-level dialog (and pop-up of the dialog layer) is drawn
// with Dear ImGui into a software SDL renderer of its own, from the message pump, when something
// it shows changed and at most about 30 times a second. What device contexts drew on a window's
// canvas (swatches, previews) stays until it is drawn over.
#include "platform/win32/Win32Types.h"

#include <cstdint>
#include <vector>

namespace dialogs
{
// Drawing from the pump is on by default; tests that only drive messages may turn it off.
void SetDrawingEnabled(bool enabled);
// Draws a top-level window of the dialog layer now and reads its pixels back (B, G, R, A in
// memory, top row first); false when it has no host window to draw into.
bool DrawWindowNow(HWND window, std::vector<std::uint32_t>& pixels, int& width, int& height);
} // namespace dialogs
