/*
 * Passes the engine's request to refresh the quest list to the installed hook.
 */
#include "base/quest/QuestHooks.h"

void RefreshQuestList()
{
    QuestHooks::Tell(&QuestHooks::refreshQuestList);
}
