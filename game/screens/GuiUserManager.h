#pragma once
// The profile chooser: a modal window listing the users, from which the player picks one,
// deletes one or makes a new one, and which then loads the chosen user. While no user exists the
// window cannot be left without making one.
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace gui
{
class Button;
class Component;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiUserManager : public GuiScreen<GuiUserManager>
{
public:
    // How a new-user attempt ended.
    enum class NewUserResult
    {
        kCreated,
        // "CreateAvatarScene": the avatar creation makes the user.
        kStateRequested,
        // Answered with anything but Ok, or a name refused by the rules: the player may try again.
        kNotCreated,
        // The dialog cannot ask, or the user could not be made: asking again would not help.
        kFailed,
    };

    GuiUserManager();
    ~GuiUserManager() override;

    // False when "captiontext" or "scrollbar" is missing or the scroll bar cannot be attached.
    bool OnInit() override;
    // Remembers the current user, refills the list with the current user selected, and runs
    // modally.
    void OnShow() override;

    // Refills the list; the selection survives while its user exists.
    void RefreshUserList();
    void FillUserList();
    void ClearSelection();
    void SelectUser(std::uint32_t id);
    void OnUserClicked(gui::Component* button);

    void OnOk();
    void OnCancel();
    void OnDelete();
    void OnNewUser();
    // OnNewUser with its outcome.
    NewUserResult CreateNewUser();

    // The selected user's id; false when nothing is selected.
    bool GetSelectedUserId(std::uint32_t& id) const;
    const std::wstring& GetPreviousUserName() const { return m_previousUserName; }
    gui::ScrollableContainer* GetUserList() const { return m_userList; }
    gui::Button* GetDeleteButton() const { return m_deleteButton; }

    // The questions the screen asks: the name (text-edit dialog; the button's kind) and the
    // message boxes (the kind pressed). The GUI manager's dialogs unless a test answers.
    std::function<int(std::wstring& name, std::int32_t maxLength)> askUserName;
    std::function<int(const std::wstring& caption, const std::wstring& text, std::int32_t kind1, std::int32_t kind2,
                      std::int32_t kind3)>
        showMessage;

private:
    // Level access forgotten, the avatar replaced when the user changes (or when forced), the
    // user loaded, the main menu told, and this window hidden.
    void SwitchToUser(std::uint32_t id, bool always);
    // While no user and no avatar exist: asks for a new user until one is made or asking ends;
    // true when a user now exists.
    bool CreateFirstUser();
    void ShowSelectOrCreateMessage();

    gui::Button* m_okButton = nullptr;
    gui::Button* m_cancelButton = nullptr;
    gui::Button* m_newUserButton = nullptr;
    gui::Button* m_deleteButton = nullptr;
    gui::Text* m_caption = nullptr;
    gui::ScrollableContainer* m_userList = nullptr;
    // Not part of the layout: its name is the selected user's id in decimal, empty for none; the
    // rows link to it.
    std::unique_ptr<gui::Text> m_selection;
    std::wstring m_previousUserName;
};

GuiUserManager* GUIUSERMANAGER();
