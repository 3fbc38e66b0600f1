#pragma once
// The park's market of animals and staff (the object "market" of the folder "special"). So far
// it makes sure a location has its market object; offers and trade come with the marketplace.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

#include <cstdint>

class MarketplaceController : public AIController
{
public:
    // The market object attached to the controller; 0 when there is none.
    std::uint32_t GetMarketObjectId() const;
    // Without a market object, creates and activates special\market at the origin (its
    // CONTROLLER list attaches it here). False when there was one already.
    bool EnsureMarketObject();
    // Whether the market object's INVENTORYLIST holds the object; false without a market object
    // or list.
    bool IsInMarketInventory(std::uint32_t objectId) const;
    // What the market would pay for the object: so far its sell value by the economy's rules
    // (its own SALEOFFER left aside); 0 for a null object.
    static std::int32_t GetTradeSaleValue(const GameObjectPtr& object);
};
