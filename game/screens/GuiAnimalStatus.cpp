/*
 * Shows one animal's status with a care page and a feats page, where switching one hides the
 * other. It stores no animal itself: GetSelectedAnimal asks the animal list for its selected row,
 * so that list must exist and keep a selection even while hidden. OnShow therefore hides the list
 * and restores its selection, shows the panel, toggles the care page and writes the name; OnHide
 * takes both pages down with the panel.
 */
#include "game/screens/GuiAnimalStatus.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAnimalList.h"
#include "game/screens/GuiAnimalStatusCare.h"
#include "game/screens/GuiAnimalStatusFeat.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiKeyCodes.h"
#include "game/screens/GuiObjectListEntry.h"
#include "game/screens/GuiScreenRegistry.h"

namespace
{
bool AnimalStatusIsUp(const gui::Container& screen)
{
    return screen.IsShown() || screen.IsShowing();
}

void AnimalStatusBringToFront(gui::Container* screen)
{
    // Uses the manager only if there is one already, and skips a screen the registry did not find.
    if (gui::Manager* manager = gui::ExistingGuiManager(); screen && manager)
    {
        manager->BringChildToFront(screen);
    }
}
} // namespace

GuiAnimalStatus* GUIANIMALSTATUS()
{
    return GuiAnimalStatus::Access();
}

GuiAnimalStatus::GuiAnimalStatus() : GuiScreen(L"animalstatus")
{
    startPosMovingIn = {-0.5f, 0.0f};
}

GameObjectPtr GuiAnimalStatus::GetSelectedAnimal()
{
    if (!SingletonExists<GuiAnimalList>())
    {
        return GameObjectPtr();
    }
    const GuiObjectListEntry* selected = GUIANIMALLIST()->GetSelectedEntry();
    return selected ? selected->ResolveObject() : GameObjectPtr();
}

bool GuiAnimalStatus::OnInit()
{
    if (loaded)
    {
        return true;
    }
    // The binders would make an empty placeholder for a missing button.
    for (const wchar_t* part : {L"exit", L"care", L"feats"})
    {
        if (!FindChild(part, gui::GuiTypeButton, false, false))
        {
            return false;
        }
    }
    if (!GuiBindButton(this, L"exit", m_exit,
                       NewCallback<MethodCallback<GuiAppContainer, void>>(this, &GuiAppContainer::HideIfInitialized),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"care", m_care,
                       NewCallback<MethodCallback<GuiAnimalStatus, void>>(this, &GuiAnimalStatus::ToggleCare),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"feats", m_feats,
                       NewCallback<MethodCallback<GuiAnimalStatus, void>>(this, &GuiAnimalStatus::ToggleFeats),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    // Escape works as a press of the exit button.
    m_exit->AddHotKey(kEscapeKey);
    m_caption = dynamic_cast<gui::Text*>(FindChild(L"captionname", gui::GuiTypeText, false, true));
    if (!m_caption)
    {
        return false;
    }
    BringChildToFront(m_caption);
    return true;
}

void GuiAnimalStatus::OnShow()
{
    if (!loaded)
    {
        return;
    }
    if (SingletonExists<GuiAnimalList>() && AnimalStatusIsUp(*GUIANIMALLIST()))
    {
        // Hiding the list drops its selection, and with it the animal this panel shows: it is
        // taken back quietly. A list that is already down is left alone (its hide would drop
        // the world's selection that a double click has just made).
        GuiAnimalList* list = GUIANIMALLIST();
        const GuiObjectListEntry* selected = list->GetSelectedEntry();
        // The id is kept rather than the row, which is not to be relied on once the list is
        // hidden.
        const std::uint32_t animalId = selected ? selected->GetObjectId() : 0;
        list->Hide();
        // Only when the hide really dropped it; a selection that survived is left alone.
        if (animalId != 0 && !list->GetSelectedEntry())
        {
            list->SelectObject(animalId, false);
        }
    }
    if (GuiAppContainer* avatarStatus = FindGuiScreen(L"avatarstatus"))
    {
        avatarStatus->Hide();
    }
    Container::Show();
    // OnHide hides both pages, so the toggle normally finds the care page hidden and opens it; the
    // panel starts there.
    ToggleCare();
    const GameObjectPtr animal = GetSelectedAnimal();
    if (!animal)
    {
        // The panel is up by now and stays up; the caption keeps its former text.
        LogDebugFormat(LOGSOURCE(), L"Can't collect feats from empty animal!");
        return;
    }
    if (animal->HasWString(OBJECTNAME) && m_caption->text != *animal->WStringAt(OBJECTNAME))
    {
        m_caption->SetText(*animal->WStringAt(OBJECTNAME), true);
    }
}

void GuiAnimalStatus::OnHide()
{
    if (!loaded)
    {
        return;
    }
    // The pages are screens of their own and would stay up without the panel.
    GUIANIMALSTATUSCARE()->Hide();
    GUIANIMALSTATUSFEAT()->Hide();
    Container::Hide();
}

void GuiAnimalStatus::BringToFront()
{
    AnimalStatusBringToFront(this);
    // Raised second, so the front menu stays above this panel.
    AnimalStatusBringToFront(FindGuiScreen(L"frontmenu"));
}

void GuiAnimalStatus::ToggleCare()
{
    GuiAnimalStatusCare* care = GUIANIMALSTATUSCARE();
    // A page that is neither hidden, shown nor showing is left as it is, so a click in such a
    // state changes nothing on it.
    if (care->IsHidden())
    {
        care->Show();
    }
    else if (AnimalStatusIsUp(*care))
    {
        care->Hide();
    }
    // Hidden in either case, so closing the care page leaves the panel without a page.
    GUIANIMALSTATUSFEAT()->Hide();
    BringToFront();
}

void GuiAnimalStatus::ToggleFeats()
{
    GuiAnimalStatusFeat* feats = GUIANIMALSTATUSFEAT();
    if (feats->IsHidden())
    {
        feats->Show();
    }
    else if (AnimalStatusIsUp(*feats))
    {
        feats->Hide();
    }
    GUIANIMALSTATUSCARE()->Hide();
    BringToFront();
}
