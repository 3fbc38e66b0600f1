#include "game/ai/AIObjectInfoScreensHooks.h"

#include "game/ai/RailHomeController.h"
#include "game/screens/ScreensHooks.h"

void AddAIObjectInfoScreensHooks(ScreensHooks& hooks)
{
    hooks.railTrackLength = [](std::uint32_t objectId) { return RailHomeController::GetTrackLength(objectId); };
}
