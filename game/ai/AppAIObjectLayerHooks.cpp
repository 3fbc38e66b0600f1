#include "game/ai/AppAIHooks.h"

#include "game/ai/AppAI.h"
#include "game/objects/AppGameObjectHooks.h"

void AddAppAIObjectLayerHooks(AppGameObjectHooks& hooks)
{
    hooks.findFacility = [](const std::string& key, std::int32_t& defaultFee)
    {
        const AppAI* hub = APPAI();
        if (hub->GetFacilityPath(key).empty())
        {
            return false;
        }
        defaultFee = 0;
        hub->GetDefaultFee(key, defaultFee);
        return true;
    };
    hooks.facilityName = [](const std::string& key) { return APPAI()->GetFacilityPath(key); };
}
