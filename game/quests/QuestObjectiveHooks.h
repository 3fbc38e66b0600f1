#pragma once
// What the game's objectives ask of the level editor above them: its catalogues of kind names and
// object names per special type (the data folder name, such as "plant"). The program installs
// the entries from game/main once the editor keeps such catalogues; an empty entry answers that
// the catalogue has no entry for the type.
#include "platform/win32/HookTable.h"

#include <string>
#include <vector>

struct QuestObjectiveHooks : HookTable<QuestObjectiveHooks>
{
    // The kind names of the special type; false when the catalogue has no entry for it.
    bool (*editorKinds)(const std::string& specialType, std::vector<std::string>& kinds) = nullptr;
    // The object names of the special type; false when the catalogue has no entry for it.
    bool (*editorObjectNames)(const std::string& specialType, std::vector<std::wstring>& names) = nullptr;
};

// The entries as the objectives call them; empty: no entry (false, the list left empty).
bool FindEditorKinds(const std::string& specialType, std::vector<std::string>& kinds);
bool FindEditorObjectNames(const std::string& specialType, std::vector<std::wstring>& names);
