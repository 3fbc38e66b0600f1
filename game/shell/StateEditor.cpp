#include "game/shell/StateEditor.h"

#include "base/time/AITime.h"
#include "base/utils/Singleton.h"
#include "game/ai/AppAI.h"

StateEditor* STATEEDITOR()
{
    return AccessSingleton<StateEditor>();
}

StateEditor::StateEditor() : LocationState("editor") {}

StateEditor::~StateEditor()
{
    ReleaseSingleton(this);
}

void StateEditor::Enter(const std::string& previousStateName)
{
    BuildKindCatalogue();
    APPAI();
    AITime* time = AITIME();
    m_speedBeforeEditing = time->m_Speed;
    time->m_Speed = 0;
    LocationState::Enter(previousStateName);
}

void StateEditor::Leave(const std::string& nextStateName, bool unload)
{
    // The kinds are asked for only while editing; the names stay until the next entering
    // replaces them.
    m_kinds.clear();
    LocationState::Leave(nextStateName, unload);
    AITIME()->m_Speed = m_speedBeforeEditing;
}
