/*
 * Drops the current object selection and brings the screens that depend on it back in line. Two
 * early exits leave everything after them undone; otherwise the selection is forgotten first, and
 * then the tools, the detail screens, the lists and the camera follow in a fixed order. Each
 * screen is reached only after SingletonExists confirms it, so a screen that does not exist yet is
 * left alone. The function answers false on every path, so callers cannot tell from the result
 * whether the deselection ran.
 */
#include "game/screens/DeselectGameObject.h"

#include "base/Application/Application.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAnimalList.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiColorSetting.h"
#include "game/screens/GuiCustomize.h"
#include "game/screens/GuiFacilityList.h"
#include "game/screens/GuiGoods.h"
#include "game/screens/GuiHelpMenu.h"
#include "game/screens/GuiInventory.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/GuiPieMenu.h"
#include "game/screens/GuiPlantList.h"
#include "game/screens/GuiSkills.h"
#include "game/screens/GuiStaffList.h"
#include "game/screens/GuiTradeShopInfo.h"
#include "game/screens/GuiUpgrades.h"
#include "game/screens/GuiVisitorList.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

namespace
{
// Includes a screen that is still on its way in; testing IsShown alone would leave such a screen
// to finish opening after the deselection.
bool IsDeselectScreenOpening(const gui::Layer& screen)
{
    return screen.IsShown() || screen.IsShowing();
}
} // namespace

bool DeselectGameObject(bool keepLists)
{
    // ReleaseBuildPress is asked first, and when it answers true the second test is not made.
    // Either one ends the call with the selection kept.
    if (ReleaseBuildPress() || HoldsUnplaceableBuildObject())
    {
        return false;
    }
    const Application* application = GetApplication();
    // In this state the selection stays; with no application object the deselection goes on.
    if (application && application->GetCurrentStateName() == "dressingroom")
    {
        return false;
    }
    ForgetSelectedObject();
    // The object browser lets go of its selection here in developer mode once it exists.
    if (SingletonExists<GuiBuildoptions>())
    {
        GUIBUILDOPTIONS()->ClearSelection();
    }
    ScreensHooks::Tell(&ScreensHooks::stopBuildTool);
    // The inventory is refreshed only while it shows the customize category; other categories are
    // left as they are.
    if (SingletonExists<GuiInventory>() && GUIINVENTORY()->GetCategory() == GuiInventory::kCategoryCustomize)
    {
        GUIINVENTORY()->Refresh();
    }
    if (SingletonExists<GuiCustomize>() && GUICUSTOMIZE()->IsScreenShown() &&
        GUICUSTOMIZE()->GetMode() == kCustomizeModeObject)
    {
        // The customize screen in object mode survives with its contents refreshed when the lists
        // are kept, and closes otherwise.
        if (keepLists)
        {
            GUICUSTOMIZE()->Refresh();
        }
        else
        {
            GUICUSTOMIZE()->Hide();
        }
    }
    if (SingletonExists<GuiObjectInfo>() && GUIOBJECTINFO()->IsShown())
    {
        GUIOBJECTINFO()->Hide();
    }
    if (SingletonExists<GuiPieMenu>() && IsDeselectScreenOpening(*GUIPIEMENU()))
    {
        GUIPIEMENU()->Hide();
    }
    if (SingletonExists<GuiOperatorsGuide>())
    {
        GuiOperatorsGuide* guide = GUIOPERATORSGUIDE();
        // The build message is reset even when the guide is not open, so this stands outside the
        // test that hides it.
        guide->SetBuildMessage(GuiOperatorsGuide::kToolHelp, 0, 0, false);
        if (IsDeselectScreenOpening(*guide))
        {
            guide->Hide();
        }
    }
    if (SingletonExists<GuiColorSetting>())
    {
        // Cleared before the reset, so that the color screen no longer refers to the deselected
        // object.
        GUICOLORSETTING()->objectId = 0;
        GUICOLORSETTING()->Reset();
    }
    // The trade information beside an open build options grid stays with the grid.
    if (SingletonExists<GuiTradeShopInfo>() && GUITRADESHOPINFO()->IsShown() &&
        !(SingletonExists<GuiBuildoptions>() && IsDeselectScreenOpening(*GUIBUILDOPTIONS())))
    {
        GUITRADESHOPINFO()->Hide();
    }
    if (SingletonExists<GuiSkills>() && IsDeselectScreenOpening(*GUISKILLS()))
    {
        GUISKILLS()->Hide();
    }
    if (SingletonExists<GuiUpgrades>())
    {
        GUIUPGRADES()->Hide();
    }
    if (SingletonExists<GuiGoods>() && IsDeselectScreenOpening(*GUIGOODS()))
    {
        GUIGOODS()->Hide();
    }
    // Unless the lists are kept, the object lists and the help menu close here in this order as
    // they arrive, before the camera chase.
    if (!keepLists && SingletonExists<GuiAnimalList>())
    {
        // Id 0 stands for no object here, as in the color screen above; the four lists that follow
        // are cleared the same way.
        GUIANIMALLIST()->SelectObject(0, false);
    }
    if (!keepLists && SingletonExists<GuiPlantList>())
    {
        GUIPLANTLIST()->SelectObject(0, false);
    }
    if (!keepLists && SingletonExists<GuiFacilityList>())
    {
        GUIFACILITYLIST()->SelectObject(0, false);
    }
    if (!keepLists && SingletonExists<GuiVisitorList>())
    {
        GUIVISITORLIST()->SelectObject(0, false);
    }
    if (!keepLists && SingletonExists<GuiStaffList>())
    {
        GUISTAFFLIST()->SelectObject(0, false);
    }
    if (!keepLists && SingletonExists<GuiHelpMenu>() && IsDeselectScreenOpening(*GUIHELPMENU()))
    {
        GUIHELPMENU()->Hide();
    }
    // The camera rule belongs to the full deselection only; with keepLists the camera is not
    // touched here.
    if (!keepLists)
    {
        ApplyCameraChaseRule();
    }
    // The overlay is switched off unless the build options are open or opening, the same exception
    // the trade information gets above.
    if (SingletonExists<GraphicSystemImpl>() &&
        !(SingletonExists<GuiBuildoptions>() && IsDeselectScreenOpening(*GUIBUILDOPTIONS())))
    {
        GRAPHICSYSTEM()->placementOverlayKind = 0;
    }
    return false;
}
