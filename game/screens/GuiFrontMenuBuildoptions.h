#pragma once
// The front menu's bar of five build categories. A button opens the build options screen on its
// catalogue folder, or closes it when that folder is already open; the open category shows its
// "_selected" twin instead of the plain button. A click ends the trade shop's trading first (the
// shop then holds the build options) and closes the achievement menu.
#include "game/screens/GuiScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace gui
{
class Button;
}

// One category of the bar: both looks react to a click alike.
struct GuiFrontMenuBuildoptionButton
{
    // Null when the layout lacks it: the category then does nothing.
    gui::Button* button = nullptr;
    // Hidden until the category is open.
    gui::Button* selectedButton = nullptr;
    // The layout name.
    std::wstring name;
    // The catalogue folder the build options open.
    std::wstring folder;

    void OnClicked();
};

class GuiFrontMenuBuildoptions : public GuiScreen<GuiFrontMenuBuildoptions>
{
public:
    // Slides in from the right.
    GuiFrontMenuBuildoptions();
    ~GuiFrontMenuBuildoptions() override;

    // The buttons once, when the layout is first loaded; never fails.
    bool OnInit() override;
    // Shows the "_selected" look of the category the build options show (up and not hiding) and
    // the plain look of every other.
    void RefreshButtons();

    const std::vector<std::unique_ptr<GuiFrontMenuBuildoptionButton>>& GetButtons() const { return m_buttons; }
    // Null for a name the bar does not have.
    GuiFrontMenuBuildoptionButton* FindButton(const std::wstring& name) const;

private:
    void CreateButtons();

    std::vector<std::unique_ptr<GuiFrontMenuBuildoptionButton>> m_buttons;
};

GuiFrontMenuBuildoptions* GUIFRONTMENUBUILDOPTIONS();
