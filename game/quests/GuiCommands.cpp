#include "game/quests/GuiCommands.h"

#include "base/gui/components/Component.h"
#include "base/gui/components/Manager.h"
#include "base/quest/QuestFactory.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiInstructionPanel.h"
#include "game/screens/GuiScreenRegistry.h"

namespace
{
constexpr const char* kInstructionPanelName = "instructionpanel";

// Writes the failure text and answers false: the shared end of a failed key.
bool Fail(const wchar_t* text)
{
    LogConsoleFormat(LOGSOURCE(), text);
    return false;
}
} // namespace

bool GuiHighlightButton::Execute()
{
    gui::Manager* manager = gui::GUIMANAGER();
    manager->HighlightComponent(manager->FindButton(m_buttonName, m_buttonLayer));
    return true;
}

bool GuiHighlightButton::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    document->GetString("buttonname", m_buttonName, true);
    document->GetString("buttonfolder", m_buttonLayer, true);
    return true;
}

bool GuiHighlightButton::SaveParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    if (!document->SetString("buttonname", m_buttonName))
    {
        return Fail(L"Could not save button name");
    }
    if (!document->SetString("buttonfolder", m_buttonLayer))
    {
        return Fail(L"Could not save button layer");
    }
    return true;
}

Command* GuiHighlightButton::Create(XMLDocument* document)
{
    return CreateLoadedCommand<GuiHighlightButton>(document);
}

bool GuiSetButtonState::Execute()
{
    if (gui::Component* button = gui::GUIMANAGER()->FindButton(m_buttonName, m_buttonLayer))
    {
        button->SetEnabled(m_enabled);
    }
    return true;
}

bool GuiSetButtonState::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    if (!document->GetString("buttonname", m_buttonName))
    {
        return Fail(L"Could not load button name");
    }
    if (!document->GetString("buttonfolder", m_buttonLayer))
    {
        return Fail(L"Could not load button layer");
    }
    if (!document->GetBool("buttonenabled", m_enabled))
    {
        return Fail(L"Could not load button state");
    }
    return true;
}

bool GuiSetButtonState::SaveParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    if (!document->SetString("buttonname", m_buttonName))
    {
        return Fail(L"Could not save button name");
    }
    if (!document->SetString("buttonfolder", m_buttonLayer))
    {
        return Fail(L"Could not save button layer");
    }
    if (!document->SetBool("buttonenabled", m_enabled))
    {
        return Fail(L"Could not save button state");
    }
    return true;
}

Command* GuiSetButtonState::Create(XMLDocument* document)
{
    return CreateLoadedCommand<GuiSetButtonState>(document);
}

bool GuiSetContainerPos::Execute()
{
    if (m_containerName == kInstructionPanelName)
    {
        GUIINSTRUCTIONPANEL()->SetRelPos(m_relX, m_relY, true);
    }
    return true;
}

bool GuiSetContainerPos::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    if (!document->GetString("containername", m_containerName))
    {
        return Fail(L"Could not load name");
    }
    if (!document->GetFloat("relposx", m_relX))
    {
        return Fail(L"Could not load relposx");
    }
    if (!document->GetFloat("relposy", m_relY))
    {
        return Fail(L"Could not load relposy");
    }
    return true;
}

bool GuiSetContainerPos::SaveParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    if (!document->SetString("containername", m_containerName))
    {
        return Fail(L"Could not save name");
    }
    if (!document->SetFloat("relposx", m_relX))
    {
        return Fail(L"Could not save relposx");
    }
    if (!document->SetFloat("relposy", m_relY))
    {
        return Fail(L"Could not save relposy");
    }
    return true;
}

Command* GuiSetContainerPos::Create(XMLDocument* document)
{
    return CreateLoadedCommand<GuiSetContainerPos>(document);
}

bool GuiOpenInstructionPanel::Execute()
{
    GuiInstructionPanel* panel = GUIINSTRUCTIONPANEL();
    panel->ShowInstruction(m_label);
    panel->Show();
    return true;
}

bool GuiOpenInstructionPanel::LoadParameters(XMLDocument* document)
{
    std::string label;
    if (!document || !document->GetString("text", label))
    {
        return false;
    }
    m_label = ToWide(label);
    return true;
}

bool GuiOpenInstructionPanel::SaveParameters(XMLDocument* document)
{
    return document && document->SetString("text", ToNarrow(m_label));
}

Command* GuiOpenInstructionPanel::Create(XMLDocument* document)
{
    return CreateLoadedCommand<GuiOpenInstructionPanel>(document);
}

bool GuiOpenMenu::Execute()
{
    GuiAppContainer* screen = FindGuiScreen(m_screenName);
    if (!screen)
    {
        return true;
    }
    if (m_open)
    {
        screen->Init(false);
        screen->Show();
    }
    else
    {
        screen->Hide();
    }
    return true;
}

bool GuiOpenMenu::LoadParameters(XMLDocument* document)
{
    std::string name;
    if (!document || !document->GetString("name", name))
    {
        return false;
    }
    m_screenName = ToWide(name);
    if (!document->GetBool("open", m_open))
    {
        return false;
    }
    document->GetUInt("state", m_state, true);
    return true;
}

bool GuiOpenMenu::SaveParameters(XMLDocument* document)
{
    if (!document || !document->SetString("name", ToNarrow(m_screenName)) || !document->SetBool("open", m_open))
    {
        return false;
    }
    // The state has no effect: a failed write of it does not fail the save.
    document->SetUInt("state", m_state);
    return true;
}

Command* GuiOpenMenu::Create(XMLDocument* document)
{
    return CreateLoadedCommand<GuiOpenMenu>(document);
}
