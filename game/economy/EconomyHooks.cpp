#include "game/economy/EconomyHooks.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"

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

bool EconomyIsDead(const GameObjectPtr& object)
{
    return g_hooks.isDead ? g_hooks.isDead(object) : false;
}

std::int32_t EconomyComputeMaintenance(const GameObjectPtr& object)
{
    if (g_hooks.computeMaintenance)
    {
        return g_hooks.computeMaintenance(object);
    }
    if (!object || (object->HasBool(OPEN) && !object->TestBool(OPEN)) || !object->HasLong(MAINTENANCE))
    {
        return 0;
    }
    return *object->LongAt(MAINTENANCE);
}
