#include "game/ai/AppAIHooks.h"

namespace
{
AppAIHooks g_hooks;
} // namespace

void InstallAppAIHooks(const AppAIHooks& hooks)
{
    g_hooks = hooks;
}

const AppAIHooks& GetAppAIHooks()
{
    return g_hooks;
}
