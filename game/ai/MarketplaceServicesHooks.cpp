/*
 * Fills two hooks with functions that look the "market" controller up on each call, so it need not
 * exist when they are installed. Without one of the right type, nothing is created and no object
 * counts as stock.
 */
#include "game/ai/MarketplaceServicesHooks.h"

#include "base/ai/AISystemImpl.h"
#include "game/ai/MarketplaceController.h"
#include "game/services/ServicesHooks.h"

#include <cstdint>

void AddMarketplaceServicesHooks(ServicesHooks& hooks)
{
    hooks.ensureMarketObject = []
    {
        if (auto* market = dynamic_cast<MarketplaceController*>(AISYSTEM()->GetController("market")))
        {
            market->EnsureMarketObject();
        }
    };
    hooks.isInMarket = [](std::uint32_t objectId)
    {
        const auto* market = dynamic_cast<MarketplaceController*>(AISYSTEM()->GetController("market"));
        return market && market->IsInMarket(objectId);
    };
}
