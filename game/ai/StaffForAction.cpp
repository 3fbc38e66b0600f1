#include "game/ai/StaffForAction.h"

#include "game/services/ObjectAction.h"

void FindStaffForAction(GameObjectPtr& out, const GameObjectPtr& target, std::int32_t action)
{
    // Each staff kind rates its own members for the action (a veterinarian for sterilising, a
    // keeper for filling a feeder) and sends only one whose work area holds the target and who can
    // get there.
    out = FindStaffForTarget(target, action);
}
