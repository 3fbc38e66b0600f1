#pragma once
// The avatar's inventory screen by category, in its least form until the avatar's screens land:
// it keeps the category it was opened on and whether it is open, and shows nothing. It shares the
// layer name "inventory" with the achievement menu and is never initialised, so the registry keeps
// the achievement menu under that name; the front menu's inventory bar finds it by its role.
#include "game/screens/GuiCategoryScreen.h"
#include "game/screens/GuiScreen.h"

#include <cstdint>

class GuiInventory : public GuiScreen<GuiInventory>, public GuiCategoryScreen
{
public:
    GuiInventory() : GuiScreen(L"inventory") {}

    // Opens the screen on the category (an item category, 1 to 7).
    void ShowCategory(std::int32_t category) override;
    void Show() override;
    void Hide() override;

    std::int32_t GetCategory() const override { return m_category; }
    GuiAppContainer* GetScreen() override { return this; }

private:
    std::int32_t m_category = 0;
};

GuiInventory* GUIINVENTORY();
