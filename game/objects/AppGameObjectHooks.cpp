#include "game/objects/AppGameObjectHooks.h"

namespace
{
AppGameObjectHooks g_hooks;
} // namespace

void InstallAppGameObjectHooks(const AppGameObjectHooks& hooks)
{
    g_hooks = hooks;
}

const AppGameObjectHooks& GetAppGameObjectHooks()
{
    return g_hooks;
}
