#include "game/screens/GuiShopItem.h"

#include "game/screens/ScreensHooks.h"

void GuiShopItem::Reset()
{
    GuiItem::Reset();
    reserved = -1;
    m_unitPrice = kPriceUnknown;
    m_priceKnown = false;
}

std::int32_t GuiShopItem::GetUnitPrice() const
{
    // A flag beside the price: a data price of -1 would otherwise be looked up on every test.
    if (!m_priceKnown)
    {
        m_unitPrice = GetShopItemPrice(objectName, folder);
        m_priceKnown = true;
    }
    return m_unitPrice;
}

std::int64_t GuiShopItem::GetTotalPrice(std::int64_t count) const
{
    return static_cast<std::int64_t>(GetUnitPrice()) * count;
}

bool GuiShopItem::IsAffordable(std::int64_t count) const
{
    std::int64_t balance = 0;
    GetScreenDeposit(balance);
    return GetTotalPrice(count) <= balance;
}
