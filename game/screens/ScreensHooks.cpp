#include "game/screens/ScreensHooks.h"

namespace
{
ScreensHooks g_hooks;
} // namespace

void InstallScreensHooks(const ScreensHooks& hooks)
{
    g_hooks = hooks;
}

const ScreensHooks& GetScreensHooks()
{
    return g_hooks;
}

bool FindNoticeStyle(const std::string& name, GuiNoticeStyle& style)
{
    return g_hooks.findNotice && g_hooks.findNotice(name, style);
}
