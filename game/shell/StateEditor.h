#pragma once
// The level editor's state, "editor": a location state whose quests are the editor's (the quest
// system's editor flag is set by SetLocationState). The park stands still while it is edited:
// entering pauses the AI time before the location loads, and leaving gives back the speed the
// game had, so that the next state does not start paused. On entering it catalogues the data
// store's objects by category, from which the objectives offer their kind and name choices; its
// mode panel and tool dialogs come with the level editor.
#include "base/Application/LocationState.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct QuestObjectiveHooks;

class StateEditor : public LocationState
{
public:
    StateEditor();
    ~StateEditor() override;

    // Makes sure the AI hub exists, pauses the AI time, then enters as every location state.
    void Enter(const std::string& previousStateName) override;
    // Empties the kind catalogue, leaves as every location state, then puts back the AI speed
    // found on entering.
    void Leave(const std::string& nextStateName, bool unload) override;

    // Catalogues the data store's objects of each category ("animal", "plant", "staff" from the
    // folder "maintenance", "service", "visitor"): an object counts when its bool of the category
    // key is true; its non-empty "kind" enters the category's distinct kinds (ascending byte
    // order), its name the category's names (in the store's order). Each category's entries are
    // replaced; the folder's sub-folders count, a folder that merely begins with its name not.
    void BuildKindCatalogue();
    // The category's entry; false (the list left empty) when the catalogue has none. Leaving
    // the editor empties the kinds.
    bool FindKinds(const std::string& category, std::vector<std::string>& kinds) const;
    bool FindObjectNames(const std::string& category, std::vector<std::wstring>& names) const;

private:
    void CollectKind(const std::wstring& folder, const std::string& category);

    std::int32_t m_speedBeforeEditing = 1;
    std::unordered_map<std::string, std::vector<std::string>> m_kinds;
    std::unordered_map<std::string, std::vector<std::wstring>> m_objectNames;
};

// The state singleton: made on first use and deleted by the shutdown registry.
StateEditor* STATEEDITOR();

// The objectives' entries for the editor's catalogue: they answer from the editor state when it
// exists (false otherwise), so an objective asking outside the editor finds no entry.
void AddStateEditorQuestHooks(QuestObjectiveHooks& hooks);
