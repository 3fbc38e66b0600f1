#pragma once
// The front menu's bar of the player's item categories. A button opens the inventory screen on
// its category, or closes it when that category is open; each button is enabled only in the
// application states that the data object "menucontrollers\frontmenu_inventory" lists for it
// ("activestates_" + the category's name). "treasure" is made but never shown.
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gui
{
class Button;
}

struct GuiFrontMenuInventoryButton
{
    // Null when the layout lacks it.
    gui::Button* button = nullptr;
    // The category keyword ("tool", "fodder", ...).
    std::wstring name;
    // The application states in which the button is enabled; empty when the data name none.
    std::vector<std::string> activeStates;
    // 1 to 6.
    std::int32_t category = 0;

    void OnClicked();
};

class GuiFrontMenuInventory : public GuiScreen<GuiFrontMenuInventory>
{
public:
    // The keyword of an item category (1 "cure" to 6 "traintool"); empty for any other number.
    static const wchar_t* ItemCategoryName(std::int32_t category);

    // Slides in from the right.
    GuiFrontMenuInventory();
    ~GuiFrontMenuInventory() override;

    // The buttons once, when the layout is first loaded; never fails.
    bool OnInit() override;
    // Enables each button exactly in the states its list names (case-sensitive); called after
    // every change of the application state.
    void UpdateButtonStates();

    const std::vector<std::unique_ptr<GuiFrontMenuInventoryButton>>& GetButtons() const { return m_buttons; }
    // Null for a name the bar does not have.
    GuiFrontMenuInventoryButton* FindButton(const std::wstring& name) const;

private:
    void CreateButtons();

    std::vector<std::unique_ptr<GuiFrontMenuInventoryButton>> m_buttons;
};

GuiFrontMenuInventory* GUIFRONTMENUINVENTORY();
