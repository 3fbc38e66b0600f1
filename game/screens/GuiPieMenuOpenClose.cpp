// Opening and closing a facility from the pie menu.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/GuiPieMenuTerms.h"
#include "game/screens/ScreensHooks.h"

#include <string>

namespace
{
// A facility that can be opened or closed, and whether it is open; rail vehicles never.
bool IsOpenableFacility(const GameObjectPtr& object, bool open)
{
    using namespace pie_terms;
    // HasBool is needed beside TestBool: a missing OPEN also tests as false, so without it an
    // object that can't be opened at all would pass as a closed facility.
    if (!object || IsBuildObject(object) || IsSet(object, RAILVEHICLE) || !object->HasBool(OPEN))
    {
        return false;
    }
    return object->TestBool(OPEN) == open;
}
} // namespace

bool GuiPieMenuOpen::IsApplicable(GameObjectPtr object)
{
    return IsOpenableFacility(object, false);
}

// The account plays no part in IsApplicable: a closed facility whose account is blocked stays
// applicable but isn't enabled.
bool GuiPieMenuOpen::IsEnabled(GameObjectPtr object)
{
    if (!object)
    {
        return false;
    }
    // Without an account type there is no account that could be blocked, so opening stays enabled.
    if (!object->HasString(ACCOUNTTYPE))
    {
        return true;
    }
    const std::string* account = object->StringAt(ACCOUNTTYPE);
    return !(account && CommandIsAccountBlocked(*account));
}

void GuiPieMenuOpen::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    // IsApplicable asks for a closed facility, so running this on one that is already open changes
    // nothing.
    if (target && IsApplicable(target))
    {
        CommandSetObjectOpen(target, true);
    }
}

bool GuiPieMenuClose::IsApplicable(GameObjectPtr object)
{
    return IsOpenableFacility(object, true);
}

void GuiPieMenuClose::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    if (target && IsApplicable(target))
    {
        CommandSetObjectOpen(target, false);
    }
}
