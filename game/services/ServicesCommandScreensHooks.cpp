#include "game/services/ServicesCommandScreensHooks.h"

#include "game/screens/ScreensHooks.h"
#include "game/services/LevelSettings.h"
#include "game/services/MessageSystem.h"

void AddServicesCommandScreensHooks(ScreensHooks& hooks)
{
    hooks.addObjectMessage = [](const std::wstring& label, std::uint32_t objectId, bool cameraJump,
                                const std::vector<std::wstring>& parameters)
    { MESSAGESYSTEM()->AddMessageWithParams(label, objectId, cameraJump, parameters); };
    hooks.isDisposalEnabled = [] { return LEVELSETTINGS()->disposalEnabled; };
}
