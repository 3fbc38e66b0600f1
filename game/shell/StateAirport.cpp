/*
 * Dresses the airport location with its screens and camera when it has been entered, and hides the
 * same screens when it is left. The inventory is refreshed before its screen is shown. The
 * location set in the constructor is a default that stays until SetLocation is called with
 * another.
 */
#include "game/shell/StateAirport.h"

#include "base/utils/Singleton.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/shell/StateSupport.h"

StateAirport* STATEAIRPORT()
{
    return AccessSingleton<StateAirport>();
}

StateAirport::StateAirport() : LocationState("airport")
{
    SetLocation(L"airport_public");
}

StateAirport::~StateAirport()
{
    ReleaseSingleton(this);
}

void StateAirport::OnLocationEntered(const std::string&, bool)
{
    game::RefreshInventoryScreen();
    for (const wchar_t* screen : {L"frontmenu_inventory", L"command", L"deposit"})
    {
        ShowGuiScreenByName(screen);
    }
    game::FollowControlledActor(false);
}

void StateAirport::OnLocationLeft(const std::string&)
{
    for (const wchar_t* screen : {L"command", L"deposit", L"frontmenu_inventory"})
    {
        HideGuiScreenByName(screen);
    }
}
