#include "platform/win32/WindowLayerHooks.h"

namespace
{
win32::WindowLayerHooks& Hooks()
{
    static win32::WindowLayerHooks hooks;
    return hooks;
}
} // namespace

namespace win32
{
void InstallWindowLayerHooks(const WindowLayerHooks& hooks)
{
    Hooks() = hooks;
}

const WindowLayerHooks& GetWindowLayerHooks()
{
    return Hooks();
}
} // namespace win32
