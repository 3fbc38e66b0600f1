#include "game/economy/EconomyHooks.h"

namespace
{
EconomyHooks g_hooks;
} // namespace

void InstallEconomyHooks(const EconomyHooks& hooks)
{
    g_hooks = hooks;
}

const EconomyHooks& GetEconomyHooks()
{
    return g_hooks;
}
