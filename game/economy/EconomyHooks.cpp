#include "game/economy/EconomyHooks.h"

#include <utility>

namespace
{
EconomyHooks g_hooks;
} // namespace

void InstallEconomyHooks(EconomyHooks hooks)
{
    g_hooks = std::move(hooks);
}

const EconomyHooks& GetEconomyHooks()
{
    return g_hooks;
}
