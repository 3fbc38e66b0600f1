/*
 * Forwards the quest classes' questions to the installed hook entries, with false as the answer
 * when an entry is empty.
 */
#include "game/quests/QuestObjectiveHooks.h"

bool FindEditorKinds(const std::string& specialType, std::vector<std::string>& kinds)
{
    // Cleared before asking, so an empty entry cannot leave the caller with names from an earlier
    // call.
    kinds.clear();
    return QuestObjectiveHooks::Ask(&QuestObjectiveHooks::editorKinds, false, specialType, kinds);
}

bool FindEditorObjectNames(const std::string& specialType, std::vector<std::wstring>& names)
{
    names.clear();
    return QuestObjectiveHooks::Ask(&QuestObjectiveHooks::editorObjectNames, false, specialType, names);
}

bool RequestQuestState(const std::string& state, bool openCampaignMenu)
{
    return QuestObjectiveHooks::Ask(&QuestObjectiveHooks::requestState, false, state, openCampaignMenu);
}
