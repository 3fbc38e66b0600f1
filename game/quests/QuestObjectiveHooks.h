#pragma once
// What the game's quest classes ask of the layers above them: the level editor's catalogues of
// kind names and object names per special type (the data folder name, such as "plant"), and the
// state machine for the mission commands. The program installs the entries from game/main; an
// empty entry answers that the catalogue has no entry for the type, or that there is no state
// to go to.
#include "platform/win32/HookTable.h"

#include <string>
#include <vector>

struct QuestObjectiveHooks : HookTable<QuestObjectiveHooks>
{
    // The kind names of the special type; false when the catalogue has no entry for it.
    bool (*editorKinds)(const std::string& specialType, std::vector<std::string>& kinds) = nullptr;
    // The object names of the special type; false when the catalogue has no entry for it.
    bool (*editorObjectNames)(const std::string& specialType, std::vector<std::wstring>& names) = nullptr;
    // SetLocationState without a location: the player goes to the state at the state machine's
    // next tick; openCampaignMenu opens the campaign menu when the state is the main menu.
    bool (*requestState)(const std::string& state, bool openCampaignMenu) = nullptr;
};

// The entries as the objectives call them; empty: no entry (false, the list left empty).
bool FindEditorKinds(const std::string& specialType, std::vector<std::string>& kinds);
bool FindEditorObjectNames(const std::string& specialType, std::vector<std::wstring>& names);
// False (logged by the caller) when no state machine takes the request.
bool RequestQuestState(const std::string& state, bool openCampaignMenu);
