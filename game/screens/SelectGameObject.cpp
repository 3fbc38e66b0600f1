/*
 * Decides whether an object may be selected and carries a selection through the open interface.
 * SelectGameObject checks the id and the object first, then runs the deselection, records the new
 * id in g_selectedObjectId, moves the focus mark and brings the windows up to date. Screens are
 * tested for existence before they are touched, since a selection can happen while some of them
 * are not created. The camera rule runs once the object windows are done.
 */
#include "game/screens/SelectGameObject.h"

#include "base/Application/Application.h"
#include "base/Application/BaseApplication.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiAnimalList.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiCustomize.h"
#include "game/screens/GuiFacilityList.h"
#include "game/screens/GuiGoods.h"
#include "game/screens/GuiHelpMenu.h"
#include "game/screens/GuiInventory.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiPieMenu.h"
#include "game/screens/GuiPlantList.h"
#include "game/screens/GuiStaffList.h"
#include "game/screens/GuiTradeShopInfo.h"
#include "game/screens/GuiVisitorList.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGroundCell.h"

#include <string>

namespace
{
// The one record of the selection, kept as an id and not as a pointer, so it does not keep the
// object alive; look the object up again before using it.
std::uint32_t g_selectedObjectId = 0;

// Counts a screen still on its way in as open, so that it is not missed between the call to show
// it and its being shown.
bool IsOpenOrOpening(const gui::Layer& screen)
{
    return screen.IsShown() || screen.IsShowing();
}
} // namespace

bool IsObjectSelectable(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    Application* application = GetApplication();
    // Tested before the state name, so an open editor dialog overrides all the state rules below.
    if (application && application->IsEditorDialogOpen())
    {
        return true;
    }
    const std::string state = application ? application->GetCurrentStateName() : std::string();
    if (!IsLocationStateName(state))
    {
        return false;
    }
    // These states are refused by name after the location test, so a state that hosts a location
    // can still forbid selection.
    if (state == "newgame" || state == "loadgame" || state == "stabling" || state == "medicroom" || state == "training")
    {
        return false;
    }
    if (state == "ingame" || state == "editor" || state == "stresstest")
    {
        return true;
    }
    const std::uint32_t avatarId = GetCustomizeAvatarId();
    // An avatar id of 0 means there is no avatar; without that test an object with id 0 would be
    // taken for it.
    if (avatarId != 0 && object->GetId() == avatarId)
    {
        return false;
    }
    // Kept in a variable because the last line needs it again: being a plant is enough here but
    // not in a local game.
    const bool plant = object->TestBool(PLANT);
    if (!plant && !object->TestBool(ACTOR) && !object->TestBool(BUILDING))
    {
        return false;
    }
    if (!application || (application->GetAppModeFlags() & kAppModeLocal) == 0)
    {
        return true;
    }
    // Only plants are narrowed down: an actor or building passes at the first test, a plant with
    // TRAP set passes at the last, and a plant with neither TRAP nor EMITTERTARGET is refused.
    return !plant || object->HasStringList(EMITTERTARGET) || object->TestBool(TRAP);
}

bool SelectGameObject(std::uint32_t objectId, bool /*keepDialogs*/)
{
    GameObjectPtr object;
    // The order matters: the manager must exist before it is asked, and GetObject must fill the
    // pointer before it is tested. All refusals come before the first change, so a failed call
    // leaves the old selection in place.
    if (!SingletonExists<GameObjectManager>() || !GAMEOBJECTMANAGER()->GetObject(objectId, object) || !object ||
        !IsObjectSelectable(object))
    {
        return false;
    }
    if (SingletonExists<GuiBuildoptions>() && IsOpenOrOpening(*GUIBUILDOPTIONS()))
    {
        GUIBUILDOPTIONS()->Hide();
    }
    // Moving from one object to the next keeps the information screen on its page.
    if (SingletonExists<GuiObjectInfo>())
    {
        GUIOBJECTINFO()->keepPageOnHide = true;
    }
    DeselectGameObject(true);
    // Stored after the deselection, which forgets the selected id; set earlier, the new id would
    // be lost.
    g_selectedObjectId = objectId;
    SelectAndFocusInWorld(object);
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    focus->SetArrowColor(0.0f, 1.0f, 1.0f, 0.6f);
    focus->SetFocusTexture(L"mselected", UsesRectangularFocus(object));
    // The editor's object browser and way editor, the help menu, the upgrades screen and the
    // object lists take their part here as they arrive, in this order around the steps below.
    // The inventory's colouring mode lists what the new object can wear.
    if (SingletonExists<GuiInventory>() && GUIINVENTORY()->GetCategory() == GuiInventory::kCategoryCustomize)
    {
        GUIINVENTORY()->Refresh();
    }
    if (SingletonExists<GuiCustomize>() && GUICUSTOMIZE()->IsScreenShown() &&
        GUICUSTOMIZE()->GetMode() == kCustomizeModeObject)
    {
        GUICUSTOMIZE()->Refresh();
    }
    if (SingletonExists<GuiHelpMenu>())
    {
        GuiHelpMenu* help = GUIHELPMENU();
        if (help->showing || help->shown)
        {
            help->Refresh();
        }
    }
    if (SingletonExists<GuiAnimalList>())
    {
        GUIANIMALLIST()->SelectObject(objectId, false);
    }
    if (SingletonExists<GuiPlantList>())
    {
        GUIPLANTLIST()->SelectObject(objectId, false);
    }
    if (SingletonExists<GuiFacilityList>())
    {
        GUIFACILITYLIST()->SelectObject(objectId, false);
    }
    if (SingletonExists<GuiVisitorList>())
    {
        GUIVISITORLIST()->SelectObject(objectId, false);
    }
    if (SingletonExists<GuiStaffList>())
    {
        GUISTAFFLIST()->SelectObject(objectId, false);
    }
    if (SingletonExists<GuiObjectInfo>())
    {
        GuiObjectInfo* info = GUIOBJECTINFO();
        // A panel that is already shown is refreshed inside this call, and a hidden one is drawn
        // by the Show below, so the object must be handed over first.
        SetInfoObject(info, object);
        // Directly, not by the layer name: the trade shop information shares it and is entered
        // last. The panel stays closed while the achievement rewards hold the trade information.
        const bool rewardsOpen = SingletonExists<GuiTradeShopInfo>() &&
                                 GUITRADESHOPINFO()->tradeFlags == GuiTradeShopInfo::kAchievementFlags &&
                                 IsOpenOrOpening(*GUITRADESHOPINFO());
        // With the rewards open the panel still receives the object but is not shown.
        if (!info->IsShown() && !rewardsOpen)
        {
            info->Show();
        }
    }
    if (SingletonExists<GuiPieMenu>())
    {
        GUIPIEMENU()->Show();
    }
    // Selecting does not end a chase as such; only one that follows something other than an
    // existing avatar stops here.
    ApplyCameraChaseRule();
    // An open goods screen follows the new object (the upgrades screen joins it as it arrives).
    if (SingletonExists<GuiGoods>() && IsOpenOrOpening(*GUIGOODS()))
    {
        GUIGOODS()->Refresh();
    }
    return true;
}

std::uint32_t GetSelectedObjectId()
{
    return g_selectedObjectId;
}

void ForgetSelectedObject()
{
    // Clears the id and nothing else; the focus mark and the windows are left to the caller.
    g_selectedObjectId = 0;
}

void ApplyCameraChaseRule()
{
    if (!SingletonExists<DirectCameraControllerImpl>())
    {
        return;
    }
    DirectCameraControllerImpl* camera = DIRECTCAMERACONTROLLER();
    if (!camera->GetChaseMode())
    {
        return;
    }
    GameObjectPtr chased;
    const std::uint32_t chasedId = camera->GetInteractorId();
    if (chasedId != 0 && SingletonExists<GameObjectManager>())
    {
        // Stays null for id 0, for a missing manager and for an object that is gone, so one test
        // below covers all three.
        chased = GAMEOBJECTMANAGER()->ObjectOrNull(chasedId);
    }
    if (!chased || !chased->TestBool(AVATAR))
    {
        camera->SetChaseMode(false);
    }
}

bool UsesRectangularFocus(const GameObjectPtr& object)
{
    // A null object gives false, the answer for a non-rectangular mark. A building without
    // COLLISIONRADIUS gives true, and the same building with one gives false.
    return object && !object->TestBool(ACTOR) && !object->HasFloat(COLLISIONRADIUS);
}
