/*
 * Runs a panel with a caption and two buttons that switch between two separate screens, the quest
 * list and the experience panel. OnInit finds the parts and binds the buttons, and both tab
 * buttons end in ToggleTab, which hides one screen, toggles the other and sets the caption.
 * Showing the panel opens the quest list through that same toggle, and hiding the panel takes both
 * tabs down, which leaves the list closed for the toggle at the next show.
 */
#include "game/screens/GuiAvatarStatus.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAnimalList.h"
#include "game/screens/GuiAnimalStatus.h"
#include "game/screens/GuiAvatarStatusExperience.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiKeyCodes.h"
#include "game/screens/GuiScreenRegistry.h"

namespace
{
// The quest list is another screen's; it is reached by its layer while it exists.
constexpr const wchar_t* kQuestListLayer = L"objectivelist";

bool AvatarStatusIsUp(const gui::Container& screen)
{
    return screen.IsShown() || screen.IsShowing();
}

void AvatarStatusBringToFront(gui::Container* screen)
{
    if (gui::Manager* manager = gui::ExistingGuiManager(); screen && manager)
    {
        manager->BringChildToFront(screen);
    }
}

// The text is compared first, so an unchanged caption costs no wait for the render thread; the
// wait stands before the change so that the text is not altered while that thread uses it.
void AvatarStatusSetCaption(gui::Text* caption, const std::wstring& text)
{
    if (caption && caption->text != text)
    {
        gui::WaitForGuiRenderThread();
        caption->SetText(text, true);
    }
}
} // namespace

GuiAvatarStatus* GUIAVATARSTATUS()
{
    return GuiAvatarStatus::Access();
}

GuiAvatarStatus::GuiAvatarStatus() : GuiScreen(L"avatarstatus")
{
    startPosMovingIn = {-0.5f, 0.0f};
}

void GuiAvatarStatus::Unload()
{
    m_caption = nullptr;
    m_questlist = m_exit = m_experience = nullptr;
    m_layoutCaption.clear();
    GuiAppContainer::Unload();
}

bool GuiAvatarStatus::OnInit()
{
    if (loaded)
    {
        return true;
    }
    // The binders would make an empty placeholder for a missing button.
    for (const wchar_t* part : {L"exit", L"questlist", L"experience"})
    {
        if (!FindChild(part, gui::GuiTypeButton, false, true))
        {
            return false;
        }
    }
    if (!GuiBindButton(this, L"exit", m_exit,
                       NewCallback<MethodCallback<GuiAppContainer, void>>(this, &GuiAppContainer::HideIfInitialized),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    m_exit->AddHotKey(kEscapeKey);
    m_caption = dynamic_cast<gui::Text*>(FindChild(L"captionname", gui::GuiTypeText, false, true));
    if (!m_caption)
    {
        return false;
    }
    // Kept before a tab can overwrite the caption; ToggleTab puts it back when no tab is left
    // open.
    m_layoutCaption = m_caption->text;
    BringChildToFront(m_caption);
    return GuiBindButton(this, L"questlist", m_questlist,
                         NewCallback<MethodCallback<GuiAvatarStatus, void>>(this, &GuiAvatarStatus::ShowQuestlistTab),
                         gui::GuiEventClicked, true) &&
           GuiBindButton(this, L"experience", m_experience,
                         NewCallback<MethodCallback<GuiAvatarStatus, void>>(this, &GuiAvatarStatus::ShowExperienceTab),
                         gui::GuiEventClicked, true);
}

void GuiAvatarStatus::OnShow()
{
    if (!loaded)
    {
        return;
    }
    if (SingletonExists<GuiAnimalList>())
    {
        GUIANIMALLIST()->Hide();
    }
    if (SingletonExists<GuiAnimalStatus>())
    {
        GUIANIMALSTATUS()->Hide();
    }
    Container::Show();
    ShowQuestlistTab();
}

void GuiAvatarStatus::OnHide()
{
    if (!loaded)
    {
        return;
    }
    GUIAVATARSTATUSEXPERIENCE()->Hide();
    if (GuiAppContainer* quests = FindGuiScreen(kQuestListLayer))
    {
        quests->Hide();
    }
    Container::Hide();
}

// Traced from an open quest list: ShowExperienceTab resets the caption, hides the list, shows the
// experience panel and takes that tab's caption. Pressed again, it resets the caption and hides
// the panel, so no tab is open. A null screen is passed over, since the quest list may not exist.
void GuiAvatarStatus::ToggleTab(GuiAppContainer* open, GuiAppContainer* other, const wchar_t* folder)
{
    // Reset first, so that closing a tab, or having no language object, leaves the layout's
    // caption and not the former tab's.
    AvatarStatusSetCaption(m_caption, m_layoutCaption);
    if (other)
    {
        other->Hide();
    }
    if (open)
    {
        if (AvatarStatusIsUp(*open))
        {
            open->Hide();
        }
        else
        {
            open->Show();
            if (SingletonExists<LanguageImpl>())
            {
                LanguageImpl* language = LANGUAGE();
                // Both tabs use the same text key, so the folder selected here decides which
                // caption GetText returns.
                language->SelectFolder(folder);
                AvatarStatusSetCaption(m_caption, language->GetText(L"captionname").textual);
            }
        }
    }
    // The order counts: the panel is raised after the tab was shown, and the front menu last so
    // that it ends on top.
    AvatarStatusBringToFront(this);
    AvatarStatusBringToFront(FindGuiScreen(L"frontmenu"));
}

void GuiAvatarStatus::ShowQuestlistTab()
{
    if (loaded)
    {
        ToggleTab(FindGuiScreen(kQuestListLayer), GUIAVATARSTATUSEXPERIENCE(), L"avatarstatus_questlist");
    }
}

void GuiAvatarStatus::ShowExperienceTab()
{
    if (loaded)
    {
        ToggleTab(GUIAVATARSTATUSEXPERIENCE(), FindGuiScreen(kQuestListLayer), L"avatarstatus_experience");
    }
}
