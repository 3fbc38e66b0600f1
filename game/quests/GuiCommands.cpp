/*
 * Lets quests steer the user interface: highlight or enable buttons, move and fill the instruction
 * panel, open and close screens. Parameters are loaded from XML first, and Execute then finds its
 * target through the GUI manager, the panel accessor or the screen registry each time it runs, so
 * the commands keep names instead of pointers. Every Execute returns true, even when a button or
 * screen is not found. Loading is stricter: a missing required key makes LoadParameters return
 * false.
 */
#include "game/quests/GuiCommands.h"

#include "base/gui/components/Component.h"
#include "base/gui/components/Manager.h"
#include "base/quest/QuestFactory.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/quests/QuestKeyed.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiInstructionPanel.h"
#include "game/screens/GuiScreenRegistry.h"

namespace
{
constexpr const char* kInstructionPanelName = "instructionpanel";

bool SaveButton(XMLDocument& document, const std::string& name, const std::string& layer)
{
    // The layer is stored under the key buttonfolder, which is also the key both button commands
    // load it from.
    return Keyed(document.SetString("buttonname", name), L"Could not save button name") &&
           Keyed(document.SetString("buttonfolder", layer), L"Could not save button layer");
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
    // Both names are optional here, so a command without them still loads and passes its names on
    // to FindButton as they are.
    document->GetString("buttonname", m_buttonName, true);
    document->GetString("buttonfolder", m_buttonLayer, true);
    return true;
}

bool GuiHighlightButton::SaveParameters(XMLDocument* document)
{
    return document && SaveButton(*document, m_buttonName, m_buttonLayer);
}

Command* GuiHighlightButton::Create(XMLDocument* document)
{
    return CreateLoadedCommand<GuiHighlightButton>(document);
}

bool GuiSetButtonState::Execute()
{
    // The button may not exist at this moment; then nothing is switched and the wish is not kept
    // for later.
    if (gui::Component* button = gui::GUIMANAGER()->FindButton(m_buttonName, m_buttonLayer))
    {
        button->SetEnabled(m_enabled);
    }
    return true;
}

bool GuiSetButtonState::LoadParameters(XMLDocument* document)
{
    // Unlike in the highlight command, all three keys are required. The first failure ends the
    // chain, so members read before it may already be changed when false is returned.
    return document && Keyed(document->GetString("buttonname", m_buttonName), L"Could not load button name") &&
           Keyed(document->GetString("buttonfolder", m_buttonLayer), L"Could not load button layer") &&
           Keyed(document->GetBool("buttonenabled", m_enabled), L"Could not load button state");
}

bool GuiSetButtonState::SaveParameters(XMLDocument* document)
{
    return document && SaveButton(*document, m_buttonName, m_buttonLayer) &&
           Keyed(document->SetBool("buttonenabled", m_enabled), L"Could not save button state");
}

Command* GuiSetButtonState::Create(XMLDocument* document)
{
    return CreateLoadedCommand<GuiSetButtonState>(document);
}

bool GuiSetContainerPos::Execute()
{
    // The instruction panel is the one container known here; any other name is accepted by the
    // load and has no effect.
    if (m_containerName == kInstructionPanelName)
    {
        GUIINSTRUCTIONPANEL()->SetRelPos(m_relX, m_relY, true);
    }
    return true;
}

bool GuiSetContainerPos::LoadParameters(XMLDocument* document)
{
    return document && Keyed(document->GetString("containername", m_containerName), L"Could not load name") &&
           Keyed(document->GetFloat("relposx", m_relX), L"Could not load relposx") &&
           Keyed(document->GetFloat("relposy", m_relY), L"Could not load relposy");
}

bool GuiSetContainerPos::SaveParameters(XMLDocument* document)
{
    return document && Keyed(document->SetString("containername", m_containerName), L"Could not save name") &&
           Keyed(document->SetFloat("relposx", m_relX), L"Could not save relposx") &&
           Keyed(document->SetFloat("relposy", m_relY), L"Could not save relposy");
}

Command* GuiSetContainerPos::Create(XMLDocument* document)
{
    return CreateLoadedCommand<GuiSetContainerPos>(document);
}

bool GuiOpenInstructionPanel::Execute()
{
    GuiInstructionPanel* panel = GUIINSTRUCTIONPANEL();
    // The label is handed over before Show, so that the panel does not appear with its former
    // instruction.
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
    // Set only after a successful read: a failed load leaves the old label.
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
        // Init runs before each Show, while closing only hides the screen.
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
    // A missing state does not fail the load; m_state is kept only to be written back by
    // SaveParameters.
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
