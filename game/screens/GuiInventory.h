#pragma once
// The avatar's inventory screen by category, in its least form until the avatar's screens land:
// it keeps the category it was opened on and whether it is open, and shows nothing. It shares the
// layer name "inventory" with the achievement menu and is never initialised, so the registry keeps
// the achievement menu under that name.
#include "game/screens/GuiScreen.h"

#include <cstdint>

class GuiInventory : public GuiScreen<GuiInventory>
{
public:
    GuiInventory() : GuiScreen(L"inventory") {}

    // Opens the screen on the category (an item category, 1 to 7).
    void ShowCategory(std::int32_t category);
    void Show() override;
    void Hide() override;

    std::int32_t GetCategory() const { return m_category; }

private:
    std::int32_t m_category = 0;
};

GuiInventory* GUIINVENTORY();
