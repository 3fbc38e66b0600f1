#include "base/quest/QuestHooks.h"

namespace
{
QuestHooks g_hooks;
} // namespace

void InstallQuestHooks(const QuestHooks& hooks)
{
    g_hooks = hooks;
}

const QuestHooks& GetQuestHooks()
{
    return g_hooks;
}

void RefreshQuestList()
{
    if (g_hooks.refreshQuestList)
    {
        g_hooks.refreshQuestList();
    }
}
