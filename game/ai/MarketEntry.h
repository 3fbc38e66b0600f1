#pragma once
// One article type of the market of animals and staff: how much of it the market keeps, how often
// new stock arrives and leaves, what it costs, and the stock of it counted at the last update.
#include <cstdint>
#include <string>
#include <vector>

struct MarketEntry
{
    static constexpr std::uint16_t kNoMaximumAmount = 65535;

    // 1 animal, 2 staff member, 0 a stock type the settings do not name.
    std::int32_t kind = 0;
    // At or above this stock nothing of the type is made; the volume of the price formula.
    std::uint8_t maxVolume = 0;
    // Below this stock one object of the type is made on every update.
    std::uint8_t minVolume = 0;
    // Game objects of the kind the whole game may hold; kNoMaximumAmount: no limit.
    std::uint16_t maxAmount = kNoMaximumAmount;
    // Compared with KIND of the game objects.
    std::string kindName;
    // Chances per update: one object of the type arrives; an offer is made per sell-list animal.
    float inflow = 0.0f;
    float outflow = 0.1f;
    // The price base with one object in stock and at full volume.
    std::uint32_t maxPrice = 0;
    std::uint32_t minPrice = 0;
    // Relative random spread of prices and salaries.
    float priceVariation = 0.0f;
    // Lowest park level at which the type is stocked.
    std::int32_t attractiveness = 1;
    // The stock of the type, rebuilt on every update.
    std::uint32_t count = 0;
    std::vector<std::uint32_t> ids;
};
