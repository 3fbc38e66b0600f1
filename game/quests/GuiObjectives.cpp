/*
 * Matches GUI events against the button or container that a tutorial step waits for. An event is
 * itself an objective of the same class, so OnEvent casts it and compares fields; a mismatch
 * leaves the fulfilled flag as it was. Loading and saving use the same XML keys, and the first key
 * that fails ends the operation with false.
 */
#include "game/quests/GuiObjectives.h"

#include "base/Application/LanguageImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"

Objective* GuiPressButton::Create()
{
    auto* objective = new GuiPressButton();
    objective->InitParameters();
    return objective;
}

bool GuiPressButton::OnEvent(Objective* event)
{
    // A null event or one of another objective class casts to null and is refused here.
    const auto* pressed = dynamic_cast<const GuiPressButton*>(event);
    if (!pressed || pressed->m_buttonName != m_buttonName || pressed->m_buttonLayer != m_buttonLayer)
    {
        return false;
    }
    m_fullfilled = true;
    return true;
}

// Needs two language folders in turn: the layer's folder for the button's hint, then the
// objective's own for the sentence that takes the hint in.
std::wstring GuiPressButton::GetText()
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(ToWide(m_buttonLayer));
    const std::wstring hint = language->GetText(ToWide(m_buttonName)).hint;
    // The selected folder is state of the shared language object, so it must be switched back
    // before m_sText is looked up.
    language->SelectFolder(m_textFolder);
    return language->GetTextWithValue(m_sText, hint);
}

bool GuiPressButton::LoadParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    if (!document->GetString("buttonname", m_buttonName))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load button name");
        return false;
    }
    // The name has already been stored when the layer is missing, so a failed load can leave the
    // objective half filled.
    if (!document->GetString("buttonfolder", m_buttonLayer))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load button layer");
        return false;
    }
    return true;
}

bool GuiPressButton::SaveParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    if (!document->SetString("buttonname", m_buttonName))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save button name");
        return false;
    }
    if (!document->SetString("buttonfolder", m_buttonLayer))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save button layer");
        return false;
    }
    return true;
}

Objective* GuiContainerState::Create()
{
    auto* objective = new GuiContainerState();
    objective->InitParameters();
    return objective;
}

bool GuiContainerState::OnEvent(Objective* event)
{
    const auto* state = dynamic_cast<const GuiContainerState*>(event);
    // Both directions count as distinct: an objective waiting for open=false ignores the event
    // that shows the same container.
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
    return document->GetBool("containeropen", m_open);
}

bool GuiContainerState::SaveParameters(XMLDocument* document, bool)
{
    // The chain stops at the first failure, so the flag is not written when the name could not be.
    return document && document->SetString("containername", m_containerName) &&
           document->SetBool("containeropen", m_open);
}
