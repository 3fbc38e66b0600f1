/*
 * Forwards the window layer's paint and destroy notices to the drawing layer's hooks.
 */
#include "platform/win32/WindowLayerHooks.h"

namespace win32
{
void PaintPaintedWindows()
{
    WindowLayerHooks::Tell(&WindowLayerHooks::paintWindows);
}

void TellWindowDestroyed(HWND window)
{
    WindowLayerHooks::Tell(&WindowLayerHooks::windowDestroyed, window);
}
} // namespace win32
