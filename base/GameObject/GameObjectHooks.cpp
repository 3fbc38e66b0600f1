#include "base/GameObject/GameObjectHooks.h"

namespace
{
GameObjectHooks& InstalledHooks()
{
    static GameObjectHooks hooks;
    return hooks;
}
} // namespace

void InstallGameObjectHooks(const GameObjectHooks& hooks)
{
    InstalledHooks() = hooks;
}

const GameObjectHooks& GetGameObjectHooks()
{
    return InstalledHooks();
}
