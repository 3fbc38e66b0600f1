/*
 * Asks for both states afresh on every call; a client never reaches the replay test.
 */
#include "game/ai/LocalDecisions.h"

#include "base/Application/BaseApplication.h"
#include "base/Network/RecordSystem.h"

bool AreLocalDecisionsSuspended()
{
    return HasAppModeFlag(kAppModeClient) || RECORDSYSTEM()->IsReplayActive();
}
