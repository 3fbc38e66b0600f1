#pragma once
// The bar of category buttons from which the player opens the build options grid on one category
// of buildable things. The buttons form one radio group: the category the grid shows is checked,
// and pressing it again closes the grid.
#include "game/screens/GuiScreen.h"

#include "base/gui/controls/Radiobutton.h"

#include <memory>
#include <string>
#include <vector>

class GuiFrontendBuildoptions;

// One category button of the bar.
struct GuiFrontendBuildoptionButton
{
    GuiFrontendBuildoptions* owner = nullptr;
    // Null when the layout lacks its templates: the category then does nothing.
    gui::Radiobutton* radio = nullptr;
    // The button's name in the layout.
    std::wstring name;
    // The data folder the grid opens.
    std::wstring folder;

    // The player pressed the button: the achievement menu closes; the category shown already
    // closes the grid, another opens it on the build list; the bar stays above the grid.
    void OnToggled();
};

class GuiFrontendBuildoptions : public GuiScreen<GuiFrontendBuildoptions>
{
public:
    // Folder key and button name of each category, in the bar's order.
    struct Category
    {
        const char* folderKey;
        const wchar_t* buttonName;
    };
    static const std::vector<Category>& Categories();

    // Slides in from the right.
    GuiFrontendBuildoptions();
    ~GuiFrontendBuildoptions() override;

    // The ten category buttons from the layout's template pairs (name and name + "_selected").
    bool OnInit() override;
    // Checks the button of the category the grid shows, if it is up, and no other; no events.
    void RefreshButtons();
    // Closes the screen the bar has open below it: the build options grid, when it is up.
    void CloseSubScreen();

    const std::vector<std::unique_ptr<GuiFrontendBuildoptionButton>>& GetButtons() const { return m_buttons; }

private:
    std::vector<std::unique_ptr<GuiFrontendBuildoptionButton>> m_buttons;
    std::shared_ptr<gui::RadiobuttonGroup> m_group;
};

GuiFrontendBuildoptions* GUIFRONTENDBUILDOPTIONS();
