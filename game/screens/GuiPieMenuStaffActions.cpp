// The pie menu's screens of goods and upgrades, laying off staff, sending visitors home, and the
// inert actions.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiGoods.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/GuiPieMenuTerms.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// The upgrades screen comes with the pie menu; until then nothing is shown.
void ShowPieMenuScreen(const wchar_t* name)
{
    if (GuiAppContainer* screen = FindGuiScreen(name))
    {
        screen->Show();
    }
}
} // namespace

bool GuiPieMenuGoods::IsApplicable(GameObjectPtr object)
{
    // An object that has MAXFEE, whatever its value, gets no goods screen even if it has a list of
    // items to provide.
    return object && object->HasStringList(PROVIDEITEMLIST) && !object->HasLong(MAXFEE);
}

void GuiPieMenuGoods::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    if (target && IsApplicable(target))
    {
        GUIGOODS()->Show();
    }
}

bool GuiPieMenuUpgrade::IsApplicable(GameObjectPtr object)
{
    // Only the presence of the list counts; an object whose upgrade list is empty still qualifies.
    return object && object->HasStringList(UPGRADELIST);
}

void GuiPieMenuUpgrade::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    if (target && IsApplicable(target))
    {
        ShowPieMenuScreen(L"upgrades");
    }
}

bool GuiPieMenuStaffLayOff::IsApplicable(GameObjectPtr object)
{
    // Laying off counts as a disposal, so it is refused while disposal is disabled. Sending a
    // visitor home has no such condition.
    return CommandIsDisposalEnabled() && object && pie_terms::IsSet(object, STAFF);
}

void GuiPieMenuStaffLayOff::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    if (!target || !IsApplicable(target))
    {
        return;
    }
    // The id is read before the selection is cleared, and the object is destroyed by that id, so
    // the last step depends neither on the selection nor on the menu's target.
    const std::uint32_t id = target->GetId();
    DeselectGameObject(false);
    CommandDestroyObjectSold(id);
}

bool GuiPieMenuDismissVisitor::IsApplicable(GameObjectPtr object)
{
    return object && pie_terms::IsSet(object, VISITOR);
}

void GuiPieMenuDismissVisitor::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    if (target && IsApplicable(target))
    {
        // The steps are left to DismissVisitor, which works from an id alone and so needs no pie
        // menu target. Its result isn't needed here.
        DismissVisitor(target->GetId());
    }
}

bool GuiPieMenuInertAction::IsApplicable(GameObjectPtr)
{
    // No object passes, null included, so the action is never applicable to anything.
    return false;
}

void GuiPieMenuInertAction::Execute()
{
    // The re-test that guards every action never passes here.
}

bool DismissVisitor(std::uint32_t visitorId)
{
    // Id 0 means no visitor: nothing is lowered, deselected or destroyed, and the caller gets
    // false.
    if (visitorId == 0)
    {
        return false;
    }
    CommandLowerVisitorTargets(1);
    DeselectGameObject(false);
    CommandDestroyObjectSold(visitorId);
    // True says that the steps were run; whether a visitor with this id existed isn't checked
    // here.
    return true;
}
