/*
 * Opens the build options grid on the inventory together with the trade shop information panel,
 * and closes both again. OnInit finds the marker pictures, hides all children and registers the
 * screen with the front menu. Show fills grid and panel once per opening, which m_open records;
 * Hide clears the flag, so the next Show can fill them again.
 */
#include "game/screens/GuiAchievementMenu.h"

#include "base/gui/controls/Picture.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiFrontendBuildoptions.h"
#include "game/screens/GuiTradeShopInfo.h"

namespace
{
// The category the grid lists the avatar's items under.
constexpr const wchar_t* kInventoryFolder = L"inventory";
} // namespace

bool GuiAchievementMenu::OnInit()
{
    if (loaded)
    {
        return true;
    }
    m_buildoptionsMarker =
        dynamic_cast<gui::Picture*>(FindChild(L"setposition_buildoptions", gui::GuiTypePicture, false, true));
    if (!m_buildoptionsMarker)
    {
        return false;
    }
    m_buildoptionsMarker->SetVisible(false);
    m_objectInfoMarker =
        dynamic_cast<gui::Picture*>(FindChild(L"setposition_objectinfo", gui::GuiTypePicture, false, true));
    if (!m_objectInfoMarker)
    {
        return false;
    }
    m_objectInfoMarker->SetVisible(false);
    // The layout is the inventory screen's as well: its parts are no part of this menu.
    for (gui::Component* child : children)
    {
        child->SetVisible(false);
    }
    GUIFRONTMENU()->RegisterExclusiveScreen(this);
    return true;
}

void GuiAchievementMenu::Show()
{
    // Taken before the layer's show, which may finish at once when the layout moves in no time.
    const bool wasShown = IsShown();
    gui::Layer::Show();
    // A repeated Show while the layer is still moving in finds wasShown false, so m_open is what
    // keeps the grid from being opened twice.
    if (!loaded || wasShown || m_open)
    {
        return;
    }
    m_open = true;
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    grid->SetMode(GuiBuildoptions::kModeInventory, true);
    grid->Show();
    grid->Open(kInventoryFolder, false, false, false);
    const float x = m_objectInfoMarker->relX;
    const float y = m_objectInfoMarker->relY;
    GuiTradeShopInfo* info = GUITRADESHOPINFO();
    info->tradeFlags = GuiTradeShopInfo::kAchievementFlags;
    info->UpdateInfo(false);
    info->Show();
    if (info->loaded && info->anchorPicture)
    {
        // Places the panel so that its anchor picture, not its own origin, meets the marker: a
        // marker at x 0.7 and an anchor at x 0.1 put the panel at 0.6.
        info->SetRelPos(x - info->anchorPicture->relX, y - info->anchorPicture->relY, true);
    }
    FinishShow();
    GUIFRONTMENU()->HideOtherExclusiveScreens(this);
    if (SingletonExists<GuiFrontendBuildoptions>())
    {
        GUIFRONTENDBUILDOPTIONS()->RefreshButtons();
    }
}

void GuiAchievementMenu::Hide()
{
    // m_open alone is enough to go on: left set, it would make the next Show return before opening
    // the grid.
    if (!loaded || !(IsShowing() || IsShown() || m_open))
    {
        return;
    }
    m_open = false;
    gui::Layer::OnHide();
    if (SingletonExists<GuiBuildoptions>() && GUIBUILDOPTIONS()->IsShown())
    {
        GUIBUILDOPTIONS()->Hide();
    }
    if (SingletonExists<GuiTradeShopInfo>() && GUITRADESHOPINFO()->IsShown())
    {
        GUITRADESHOPINFO()->Hide();
    }
}

GuiAchievementMenu* GUIACHIEVEMENTMENU()
{
    return GuiAchievementMenu::Access();
}
