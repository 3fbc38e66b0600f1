#pragma once
// The button of one shop entry: besides the item's fields it keeps the entry's unit price, looked
// up once after each reset, and tells whether the player can pay for a number of pieces. An entry
// the player cannot pay once looks and behaves as an item that cannot be chosen.
#include "game/screens/GuiItem.h"

#include <cstdint>

class GuiShopItem : public GuiItem
{
public:
    static constexpr std::int32_t kPriceUnknown = -1;

    GuiShopItem() = default;
    ~GuiShopItem() override = default;

    // The item's reset, then the price is looked up again on the next use.
    void Reset() override;
    // The item animation's selectable look (disabled colour, no hover or pressed colour) asks
    // this: an entry the player cannot pay once looks like one that cannot be chosen.
    bool IsSelectable() const override { return CanAffordOne(); }

    // The catalogue price of one piece ("price" of the data object, 0 without one).
    std::int32_t GetUnitPrice() const;
    // Unit price times count, in 64 bits: no count can wrap it into an affordable amount.
    std::int64_t GetTotalPrice(std::int64_t count) const;
    // The total is not above the park's deposit.
    bool IsAffordable(std::int64_t count) const;
    bool CanAffordOne() const { return IsAffordable(1); }

    // Kept for the screens that number their entries; the shop leaves it at -1.
    std::int32_t reserved = -1;

private:
    mutable std::int32_t m_unitPrice = kPriceUnknown;
    mutable bool m_priceKnown = false;
};
