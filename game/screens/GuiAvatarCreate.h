#pragma once
// What the avatar creation screen holds for the new-game state: the avatar preset it shows and
// the name the player typed. Its layer ("avatarcreate") is shown and hidden by name.
#include <cstdint>
#include <string>

class GuiAvatarCreate
{
public:
    GuiAvatarCreate() = default;
    virtual ~GuiAvatarCreate();
    GuiAvatarCreate(const GuiAvatarCreate&) = delete;
    GuiAvatarCreate& operator=(const GuiAvatarCreate&) = delete;

    void GetEnteredName(std::wstring& out) const { out = enteredName; }

    // The index of the shown avatar preset (0: the first).
    std::int32_t presetIndex = 0;
    std::wstring enteredName;
};

GuiAvatarCreate* GUIAVATARCREATE();
