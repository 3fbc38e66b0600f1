#pragma once
// The level editor's state, "editor": a location state whose quests are the editor's (the quest
// system's editor flag is set by SetLocationState). The park stands still while it is edited:
// entering pauses the AI time before the location loads, and leaving gives back the speed the
// game had, so that the next state does not start paused. Its catalogue, mode panel and tool
// dialogs come with the level editor.
#include "base/Application/LocationState.h"

#include <cstdint>
#include <string>

class StateEditor : public LocationState
{
public:
    StateEditor();
    ~StateEditor() override;

    // Makes sure the AI hub exists, pauses the AI time, then enters as every location state.
    void Enter(const std::string& previousStateName) override;
    // Leaves as every location state, then puts back the AI speed found on entering.
    void Leave(const std::string& nextStateName, bool unload) override;

private:
    std::int32_t m_speedBeforeEditing = 1;
};

// The state singleton: made on first use and deleted by the shutdown registry.
StateEditor* STATEEDITOR();
