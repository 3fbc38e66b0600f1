// The stored run-time state of a quest, given back to the quest made anew.
#include "game/economy/UserQuestState.h"

#include "base/quest/Objective.h"
#include "base/quest/Quest.h"
#include "base/utils/LogFormat.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"

#include <string>

bool RestoreQuestObjectiveFlags(XMLDocument& document, Quest& quest, bool exactCount)
{
    XMLEnteredElement list(document, "objectivelist", true);
    if (!list)
    {
        return true;
    }
    std::uint32_t count = 0;
    if (!document.GetULong("count", count, true))
    {
        LogDebugFormat(LOGSOURCE(), L"Could not load objective count");
        return true;
    }
    const std::vector<Objective*>& objectives = quest.GetObjectives();
    if (count > objectives.size() || (exactCount && count != objectives.size()))
    {
        LogDebugFormat(LOGSOURCE(), L"Could not load quests.");
        return false;
    }
    for (std::uint32_t j = 0; j < count; ++j)
    {
        XMLEnteredElement entry(document, "obj" + std::to_string(j), true);
        if (!entry)
        {
            continue;
        }
        bool fullfilled = false;
        if (!document.GetBool("fullfilled", fullfilled, true))
        {
            LogDebugFormat(LOGSOURCE(), L"Could not load objective fullfilled indication.");
            continue;
        }
        if (fullfilled && objectives[j])
        {
            objectives[j]->SetFullfilled(true);
        }
    }
    return true;
}

void RestoreQuestTimeToLive(XMLDocument& document, Quest& quest)
{
    std::int32_t seconds = -1;
    if (document.GetLong("timetolive", seconds, true) && seconds >= 0)
    {
        quest.timeToLive = QuestTicksFromSeconds(seconds);
    }
    std::int64_t aiTimeToLive = -1;
    if (document.GetInt64("aitimetolive", aiTimeToLive, true) && aiTimeToLive >= 0)
    {
        quest.aiTimeToLive = aiTimeToLive;
    }
}
