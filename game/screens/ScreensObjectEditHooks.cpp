/*
 * Passes the creation and destruction of objects and the rail track check on to the hooks, keeping
 * no state of its own.
 */
#include "base/GameObject/GameObjectPtr.h"
#include "game/screens/ScreensHooks.h"

std::uint32_t CreateScreenGameObject(const std::wstring& name, const std::wstring& folder)
{
    return ScreensHooks::Ask(&ScreensHooks::createGameObject, 0u, name, folder);
}

void DestroyScreenGameObject(std::uint32_t id)
{
    ScreensHooks::Tell(&ScreensHooks::destroyGameObject, id);
}

bool CanRailTrackTakeVehicles(const GameObjectPtr& ride, const std::vector<bool>& before, const std::vector<bool>& now,
                              const std::vector<std::uint32_t>& upgradeIds)
{
    // The default is true here, so without a hook to judge the track no ride is held back from
    // taking vehicles.
    return ScreensHooks::Ask(&ScreensHooks::canTrackTakeVehicles, true, ride, before, now, upgradeIds);
}
