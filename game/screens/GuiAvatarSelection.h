#pragma once
// The screen for continuing a saved game: the existing users (one avatar each) in a list, the
// chosen user loaded at once so the player sees its avatar, deleting a user after a question, and
// continuing at the state and location where that avatar was left. The load-game state shows and
// hides it; it appears and disappears without animation.
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <memory>

namespace gui
{
class Button;
class Component;
class Picture;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiAvatarSelection : public GuiScreen<GuiAvatarSelection>
{
public:
    GuiAvatarSelection();
    ~GuiAvatarSelection() override;

    // Binds the children; false without "back", "continue_with_selected_avatar", "delete",
    // "scrolltext" or the list's scroll bar.
    bool OnInit() override;
    // Fills the list and selects the user whose file was written last; shown at once.
    void OnShow() override;
    // Hidden at once.
    void OnHide() override;
    // No move-in, move-out or light controllers.
    void CreateDefaultControllers() override {}

    // The rows anew from the user table, one button per user named by its id.
    void FillAvatarList();
    // Nothing selected: "delete" and "continue" disabled.
    void ClearSelection();
    // Selects and loads the user (also an id without a row); a ridden actor gets AI state 22.
    void SelectAvatar(std::uint32_t id);
    void OnAvatarClicked(gui::Component* row);
    void OnBack();
    void OnContinue();
    void OnDelete();

    // The selected user id in decimal; empty when none.
    const std::wstring& GetSelectedName() const;
    gui::ScrollableContainer* GetList() const { return m_list; }
    gui::Button* GetDeleteButton() const { return m_delete; }
    gui::Button* GetContinueButton() const { return m_continue; }

    // The AI state target of a vehicle the selected avatar rides when the screen opens.
    static constexpr std::int32_t kRiddenActorState = 22;

private:
    // Loads the user unless it is selected already; true when it was loaded.
    bool LoadUser(std::uint32_t id, bool setRiddenState);

    gui::Picture* m_background = nullptr;
    gui::Text* m_captionName = nullptr;
    gui::Button* m_continue = nullptr;
    gui::Button* m_delete = nullptr;
    gui::Button* m_back = nullptr;
    gui::ScrollableContainer* m_list = nullptr;
    std::unique_ptr<gui::Text> m_holder;
};

// Makes the screen on first use (its layout deferred to the first Show).
GuiAvatarSelection* GUIAVATARSELECTION();
