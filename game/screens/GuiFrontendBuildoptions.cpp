/*
 * Builds the bar's category buttons from a fixed table and keeps them in step with the build
 * options grid. OnInit makes one entry per table row and binds its toggle event to OnToggled,
 * which either hides the grid or opens it on the entry's folder. RefreshButtons then derives the
 * check marks from the grid's own state, so the bar stores no current category.
 */
#include "game/screens/GuiFrontendBuildoptions.h"

#include "base/Application/ObjectFolders.h"
#include "base/gui/components/Manager.h"
#include "base/utils/Callback.h"
#include "game/screens/GuiAchievementMenu.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiRadioButtons.h"

namespace
{
bool IsBarOrGridUp(const gui::Container* container)
{
    return container->IsShown() || container->IsShowing();
}
} // namespace

const std::vector<GuiFrontendBuildoptions::Category>& GuiFrontendBuildoptions::Categories()
{
    // The key for GetFolder and the layout name can differ: the third category looks up the folder
    // of "deco" but the button templates "decoration" and "decoration_selected".
    static const std::vector<Category> categories = {
        {"maintenance", L"maintenance"},   {"bulldozer", L"bulldozer"},
        {"deco", L"decoration"},           {"animal", L"animal"},
        {"guidance", L"guidance"},         {"plant", L"plant"},
        {"animaldevice", L"animaldevice"}, {"service", L"service"},
        {"separator", L"separator"},       {"terrain", L"terrain"},
    };
    return categories;
}

GuiFrontendBuildoptions::GuiFrontendBuildoptions() : GuiScreen(L"frontend_buildoptions")
{
    startPosMovingIn = {1.5f, 0.0f};
}

GuiFrontendBuildoptions::~GuiFrontendBuildoptions()
{
    m_buttons.clear();
    if (m_group)
    {
        gui::RadiobuttonGroupRelease(m_group.get());
    }
}

bool GuiFrontendBuildoptions::OnInit()
{
    // A second call must stop here: rebuilding would free entries that the registered toggle
    // handlers still point to.
    if (loaded)
    {
        return true;
    }
    m_buttons.clear();
    m_group = std::make_shared<gui::RadiobuttonGroup>();
    for (const Category& category : Categories())
    {
        // Each entry sits on the heap because its handler keeps the raw pointer; the vector may
        // move its unique_ptrs as it grows, but the entries stay put.
        auto button = std::make_unique<GuiFrontendBuildoptionButton>();
        button->owner = this;
        button->folder = GetFolder(category.folderKey);
        button->name = category.buttonName;
        button->radio = GuiCreateRadioButton(this, button->name, button->name + L"_selected", m_group, true);
        if (button->radio)
        {
            button->radio->AddEventHandler(gui::GuiEventRadiobuttonToggled,
                                           NewCallback<MethodCallback<GuiFrontendBuildoptionButton, void>>(
                                               button.get(), &GuiFrontendBuildoptionButton::OnToggled));
        }
        // Entries without a radio button are kept too, so m_buttons matches Categories() index for
        // index.
        m_buttons.push_back(std::move(button));
    }
    return true;
}

void GuiFrontendBuildoptions::CloseSubScreen()
{
    if (SingletonExists<GuiBuildoptions>() && IsBarOrGridUp(GUIBUILDOPTIONS()))
    {
        GUIBUILDOPTIONS()->Hide();
    }
}

void GuiFrontendBuildoptions::RefreshButtons()
{
    GuiBuildoptions* grid = SingletonExists<GuiBuildoptions>() ? GUIBUILDOPTIONS() : nullptr;
    // False without a grid, which also keeps the loop's grid->GetFolder() from running on null.
    const bool gridUp = grid && IsBarOrGridUp(grid);
    for (const auto& button : m_buttons)
    {
        // A category without its button has nothing to show.
        if (button->radio)
        {
            button->radio->SetChecked(gridUp && grid->GetFolder() == button->folder);
        }
    }
}

void GuiFrontendBuildoptionButton::OnToggled()
{
    if (!radio)
    {
        return;
    }
    if (SingletonExists<GuiAchievementMenu>())
    {
        GuiAchievementMenu* achievements = GUIACHIEVEMENTMENU();
        if (IsBarOrGridUp(achievements))
        {
            achievements->Hide();
        }
    }
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    // With the grid up on the plant folder, pressing plant hides it, while pressing animal goes on
    // and opens that folder instead.
    if (IsBarOrGridUp(grid) && grid->GetFolder() == folder)
    {
        grid->Hide();
        return;
    }
    grid->SetMode(GuiBuildoptions::kModeBuild, true);
    grid->Open(folder, true, GuiBuildoptions::FolderShowsVariants(folder), false);
    gui::GUIMANAGER()->BringChildToFront(radio->parent);
    // Closing the achievement menu closed its inventory grid, which unchecked every category,
    // this one included.
    if (owner)
    {
        owner->RefreshButtons();
    }
}

GuiFrontendBuildoptions* GUIFRONTENDBUILDOPTIONS()
{
    return GuiFrontendBuildoptions::Access();
}
