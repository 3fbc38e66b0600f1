#pragma once
// The level editor's state, "editor": a location state whose quests are the editor's (the quest
// system's editor flag is set by SetLocationState). So far it enters and leaves as every location
// state does; its catalogue, mode panel and tool dialogs come with the level editor.
#include "base/Application/LocationState.h"

class StateEditor : public LocationState
{
public:
    StateEditor();
    ~StateEditor() override;
};

// The state singleton: made on first use and deleted by the shutdown registry.
StateEditor* STATEEDITOR();
