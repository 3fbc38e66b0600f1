/*
 * Puts up the open world's screens and starts the need-status watch once the location is entered,
 * and stops the watch again on leaving.
 */
#include "game/shell/StateOutdoor.h"

#include "base/utils/Singleton.h"
#include "game/screens/GuiNeedStatus.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/shell/StateSupport.h"

StateOutdoor* STATEOUTDOOR()
{
    return AccessSingleton<StateOutdoor>();
}

StateOutdoor::StateOutdoor() : LocationState("outdoor") {}

StateOutdoor::~StateOutdoor()
{
    ReleaseSingleton(this);
}

void StateOutdoor::OnLocationEntered(const std::string&, bool)
{
    // Refilled before the screens are shown, so the inventory does not come up with old contents.
    game::RefreshInventoryScreen();
    for (const wchar_t* screen : {L"frontmenu_inventory", L"command", L"deposit", L"frontmenu", L"radarmap"})
    {
        ShowGuiScreenByName(screen);
    }
    // Feeding, praising or a healing shaman shows the need status from here on.
    GUINEEDSTATUS()->StartWatching();
    // With false, a controlled actor is followed even when its ACTOR is not set.
    game::FollowControlledActor(false);
}

void StateOutdoor::OnLocationLeft(const std::string&)
{
    HideGuiScreenByName(L"radarmap");
    HideGuiScreenByName(L"command");
    GUINEEDSTATUS()->StopWatching();
}
