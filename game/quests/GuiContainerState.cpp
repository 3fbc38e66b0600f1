/*
 * Fulfils a container objective when an event of the same class carries an equal name and flag,
 * and keeps that wanted state as two XML keys.
 */
#include "game/quests/GuiContainerState.h"

#include "base/utils/LogFormat.h"
#include "base/utils/XMLDocument.h"

Objective* GuiContainerState::Create()
{
    auto* objective = new GuiContainerState();
    objective->InitParameters();
    return objective;
}

bool GuiContainerState::OnEvent(Objective* event)
{
    // The cast gives null for a null event and for another objective type, so both are rejected
    // below without a separate test.
    const auto* state = dynamic_cast<const GuiContainerState*>(event);
    if (!state || state->m_containerName != m_containerName || state->m_open != m_open)
    {
        return false;
    }
    m_fullfilled = true;
    return true;
}

bool GuiContainerState::LoadParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    if (!document->GetString("containername", m_containerName))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load container name");
        return false;
    }
    // Unlike the name, a missing flag makes the load fail without a log line.
    return document->GetBool("containeropen", m_open);
}

bool GuiContainerState::SaveParameters(XMLDocument* document, bool)
{
    return document && document->SetString("containername", m_containerName) &&
           document->SetBool("containeropen", m_open);
}
