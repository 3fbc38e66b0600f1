/*
 * Builds five pairs of category buttons and keeps their looks in step with the build options grid.
 * OnInit creates one heap record per category, and both buttons of the pair call that record's
 * OnClicked. A click first clears away trading and the achievement menu, then closes the grid or
 * opens it on the record's folder, and ends with RefreshButtons. The bar stores no selection of
 * its own: the open category is worked out from the grid's state and folder at each refresh, so a
 * refresh must follow a change of the grid.
 */
#include "game/screens/GuiFrontMenuBuildoptions.h"

#include "base/Application/ObjectFolders.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/utils/Callback.h"
#include "game/screens/GuiAchievementMenu.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiTradingPanel.h"

namespace
{
constexpr const wchar_t* kTradeShopLayer = L"shop";
constexpr const wchar_t* kSelectedSuffix = L"_selected";

// A screen still on its way in counts as up, so a second click during the opening already closes
// it.
bool FrontMenuBarScreenUp(const gui::Container* screen)
{
    return screen->IsShown() || screen->IsShowing();
}

void ShowFrontMenuBarButton(gui::Button* button, bool visible)
{
    if (button)
    {
        button->SetVisible(visible);
    }
}
} // namespace

GuiFrontMenuBuildoptions* GUIFRONTMENUBUILDOPTIONS()
{
    return GuiFrontMenuBuildoptions::Access();
}

GuiFrontMenuBuildoptions::GuiFrontMenuBuildoptions() : GuiScreen(L"frontmenu_buildoptions")
{
    startPosMovingIn = {1.5f, 0.0f};
}

GuiFrontMenuBuildoptions::~GuiFrontMenuBuildoptions() = default;

bool GuiFrontMenuBuildoptions::OnInit()
{
    // Creating the buttons again would destroy the records that the bound callbacks point to, so
    // this runs only before the layout is loaded.
    if (!loaded)
    {
        CreateButtons();
    }
    return true;
}

// Name and folder are kept apart because they can differ: the category "device" binds the buttons
// "device" and "device_selected" but opens the folder that GetFolder gives for "animaldevice".
void GuiFrontMenuBuildoptions::CreateButtons()
{
    // "decoration" is a folder of its own, not a key of the folder table.
    const std::pair<const wchar_t*, std::wstring> categories[] = {
        {L"decoration", L"decoration"},     {L"device", GetFolder("animaldevice")}, {L"plant", GetFolder("plant")},
        {L"service", GetFolder("service")}, {L"terrain", GetFolder("terrain")},
    };
    m_buttons.clear();
    for (const auto& [name, folder] : categories)
    {
        auto record = std::make_unique<GuiFrontMenuBuildoptionButton>();
        record->name = name;
        record->folder = folder;
        GuiBindButton(this, record->name, record->button,
                      NewCallback<MethodCallback<GuiFrontMenuBuildoptionButton, void>>(
                          record.get(), &GuiFrontMenuBuildoptionButton::OnClicked),
                      gui::GuiEventClicked, true);
        // The twin shares the record and handler of the plain button, so clicking the open
        // category's twin reaches the branch of OnClicked that closes the grid.
        GuiBindButton(this, record->name + kSelectedSuffix, record->selectedButton,
                      NewCallback<MethodCallback<GuiFrontMenuBuildoptionButton, void>>(
                          record.get(), &GuiFrontMenuBuildoptionButton::OnClicked),
                      gui::GuiEventClicked, true);
        ShowFrontMenuBarButton(record->selectedButton, false);
        // The layout loader puts buttons behind the rows before them, the bar's background too.
        BringChildToFront(record->button);
        BringChildToFront(record->selectedButton);
        // Moving the pointer leaves the record at its address, so the callbacks stay valid while
        // the vector grows. Storing records by value would break them.
        m_buttons.push_back(std::move(record));
    }
}

GuiFrontMenuBuildoptionButton* GuiFrontMenuBuildoptions::FindButton(const std::wstring& name) const
{
    for (const auto& record : m_buttons)
    {
        if (record->name == name)
        {
            return record.get();
        }
    }
    return nullptr;
}

void GuiFrontMenuBuildoptions::RefreshButtons()
{
    // Without a build options screen the grid stays null and each category gets its plain look.
    const GuiBuildoptions* grid = SingletonExists<GuiBuildoptions>() ? GUIBUILDOPTIONS() : nullptr;
    // A closing grid already counts as closed, so no category looks open while it fades.
    const bool gridUp = grid && FrontMenuBarScreenUp(grid) && !grid->IsHiding();
    for (const auto& record : m_buttons)
    {
        // The two looks are set to opposite visibility, so one of the pair shows at a time.
        // Folders are compared, not names, because the folder is what the grid reports.
        const bool selected = gridUp && grid->GetFolder() == record->folder;
        ShowFrontMenuBarButton(record->selectedButton, selected);
        ShowFrontMenuBarButton(record->button, !selected);
    }
}

void GuiFrontMenuBuildoptionButton::OnClicked()
{
    if (!button)
    {
        return;
    }
    // While trading the shop holds the build options in its own mode: give them back first.
    if (auto* shop = dynamic_cast<GuiTradingPanel*>(FindGuiScreen(kTradeShopLayer)); shop && shop->IsTrading())
    {
        shop->EndTrading();
    }
    if (SingletonExists<GuiAchievementMenu>())
    {
        GuiAchievementMenu* achievements = GUIACHIEVEMENTMENU();
        if (FrontMenuBarScreenUp(achievements))
        {
            achievements->Hide();
        }
    }
    GuiFrontMenuBuildoptions* bar = GUIFRONTMENUBUILDOPTIONS();
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    // With the grid open on "plant", a click on "plant" closes it, while a click on "terrain"
    // falls through and switches the folder.
    if (FrontMenuBarScreenUp(grid) && grid->GetFolder() == folder)
    {
        grid->Hide();
        bar->RefreshButtons();
        return;
    }
    grid->SetMode(GuiBuildoptions::kModeBuild, true);
    grid->Open(folder, true, GuiBuildoptions::FolderShowsVariants(folder), false);
    gui::GUIMANAGER()->BringChildToFront(bar);
    // This comes after Open because the refresh reads the grid's current folder; done earlier, it
    // would mark the category that was open before.
    bar->RefreshButtons();
}
