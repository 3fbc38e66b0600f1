// The shop screen's calls into the economy.
#include "game/screens/ScreensHooks.h"

void GetShopCatalogue(std::uint32_t shopObject, std::vector<GuiShopGroup>& out)
{
    // Cleared first because Tell reports nothing: if the hook adds no groups, the caller gets an
    // empty catalogue instead of the groups left from an earlier shop.
    out.clear();
    ScreensHooks::Tell(&ScreensHooks::getShopCatalogue, shopObject, out);
}

bool ShopCanUseItem(std::uint32_t owner, const std::wstring& name, const std::wstring& folder)
{
    return ScreensHooks::Ask(&ScreensHooks::canUseItem, false, owner, name, folder);
}

std::uint32_t ShopCountItems(std::uint32_t owner, const std::wstring& name, const std::wstring& folder)
{
    // The default 0 reads as owning none of the item.
    return ScreensHooks::Ask(&ScreensHooks::countInventoryItems, 0u, owner, name, folder);
}

bool ShopPurchaseItem(std::uint32_t owner, const std::wstring& name, const std::wstring& folder, std::uint32_t count)
{
    return ScreensHooks::Ask(&ScreensHooks::purchaseItem, false, owner, name, folder, count);
}

std::int32_t GetShopItemPrice(const std::wstring& name, const std::wstring& folder)
{
    // A price of 0 can be the default as well as a real answer, so it does not prove that the item
    // is free.
    return ScreensHooks::Ask(&ScreensHooks::getItemPrice, 0, name, folder);
}
