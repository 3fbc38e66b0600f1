#include "game/shell/StateEditor.h"

#include "base/utils/Singleton.h"

StateEditor* STATEEDITOR()
{
    return AccessSingleton<StateEditor>();
}

StateEditor::StateEditor() : LocationState("editor") {}

StateEditor::~StateEditor()
{
    ReleaseSingleton(this);
}
