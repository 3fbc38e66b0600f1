#pragma once
// The avatar status (layer "avatarstatus"): the player avatar's counterpart of the animal status,
// a caption and two tabs, the quest list (found by its layer "objectivelist") and the experience
// panel (GuiAvatarStatusExperience), of which at most one is open.
#include "game/screens/GuiScreen.h"

#include <string>

namespace gui
{
class Button;
class Text;
} // namespace gui

class GuiAvatarStatus : public GuiScreen<GuiAvatarStatus>
{
public:
    GuiAvatarStatus();

    // False when a part is missing.
    bool OnInit() override;
    // Hides the animal list and the animal status, shows the panel and opens the quest list.
    void OnShow() override;
    // Both tabs go with the panel.
    void OnHide() override;
    void Unload() override;

    // Opens the quest list when it is down, closes it when it is up; the experience panel closes
    // either way, the caption names the open tab (the layout's caption when none is open), and
    // the panel and then the front menu come to the front.
    void ShowQuestlistTab();
    // The same with the tabs exchanged.
    void ShowExperienceTab();

    gui::Text* GetCaption() const { return m_caption; }
    const std::wstring& GetLayoutCaption() const { return m_layoutCaption; }

private:
    // The open tab toggled, the other hidden, the caption from the open tab's folder.
    void ToggleTab(GuiAppContainer* open, GuiAppContainer* other, const wchar_t* folder);

    gui::Text* m_caption = nullptr;
    gui::Button* m_questlist = nullptr;
    gui::Button* m_exit = nullptr;
    gui::Button* m_experience = nullptr;
    std::wstring m_layoutCaption;
};

GuiAvatarStatus* GUIAVATARSTATUS();
