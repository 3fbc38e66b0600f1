/*
 * Combines the client app mode flag with the record system's replay state.
 */
#include "game/ai/GameStateAuthority.h"

#include "base/Application/BaseApplication.h"
#include "base/Network/RecordSystem.h"

bool IsGameStateAuthority()
{
    return !HasAppModeFlag(kAppModeClient) && !RECORDSYSTEM()->IsReplayActive();
}
