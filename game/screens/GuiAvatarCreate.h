#pragma once
// The first screen of a new game: the player steps through the avatar figures the data store
// offers (the string list "avatarlist" of the object "avatar"), each shown as a live avatar in the
// world, types the avatar's name and continues into the game. The new-game state sets the index
// to the first figure, shows the screen and reads the typed name back when it ends.
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gui
{
class Button;
class EditText;
} // namespace gui

class GuiAvatarCreate : public GuiScreen<GuiAvatarCreate>
{
public:
    // One figure: its data-store folder and object name, both lower-cased.
    struct AvatarEntry
    {
        std::wstring folder;
        std::wstring name;
    };

    GuiAvatarCreate();
    ~GuiAvatarCreate() override;

    // Binds the children and reads the figure list once; false without "previous", "next",
    // "back" or "avatarname".
    bool OnInit() override;
    // Builds the figure of the index, then shows the screen unless it is up already.
    void OnShow() override;

    // Replaces the current avatar by the figure of the index ("Avatar could not be created!"
    // logged when none results), places it at its entrance and empties the name box.
    void CreateSelectedAvatar();
    // The text of the name box; without one, the name the state handed in.
    std::wstring GetAvatarName() const;
    // Fills the name box (or, without one, the name GetAvatarName answers).
    void SetAvatarName(const std::wstring& name);

    void OnPrevious();
    void OnNext();
    void OnBack();
    // An empty name or one that cannot name a folder is refused with a message; a name equal to
    // an existing user's asks first (not while replaying); then "airport" when an avatar exists.
    void OnContinue();
    void OnEditName();

    const std::vector<AvatarEntry>& GetAvatarList() const { return m_avatars; }
    gui::EditText* GetNameBox() const { return m_nameBox; }

    // The index of the shown figure (0: the first).
    std::int32_t presetIndex = 0;

private:
    void ReadAvatarList();

    gui::Button* m_back = nullptr;
    gui::Button* m_continue = nullptr;
    gui::Button* m_editName = nullptr;
    gui::Button* m_next = nullptr;
    gui::Button* m_previous = nullptr;
    gui::EditText* m_nameBox = nullptr;
    std::vector<AvatarEntry> m_avatars;
    std::wstring m_handedName;
};

GuiAvatarCreate* GUIAVATARCREATE();
