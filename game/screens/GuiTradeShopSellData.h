#pragma once
// The build options' provider of the trade shop's sell mode: the park's objects of the category's
// kind that a buyer made an offer for. Dropping an item on the shop (or activating it) accepts the
// offer after a question; releasing it declines the offer without one.
#include "game/screens/GuiObjectIdData.h"

class GuiTradeShopSellData : public GuiObjectIdData
{
public:
    GuiTradeShopSellData() = default;
    virtual ~GuiTradeShopSellData() = default;

    void OnItemActivated(const GuiBuildoptionsItemRecord& item, bool* refresh) override
    {
        OnItemDropped(item, refresh);
    }
    // Asks "textsellanimal" with the offer and sells only on the first button; an object without a
    // valid SALEOFFER asks nothing.
    void OnItemDropped(const GuiBuildoptionsItemRecord& item, bool* refresh) override;
    // Declines the buyer's offer.
    void OnItemReleased(const GuiBuildoptionsItemRecord& item, bool* refresh) override;
    // The level's hidden categories do not apply: an offer for a park animal is always listed.
    void CollectItems(std::vector<GuiBuildoptionsItemRecord>& items, std::set<std::wstring>& categories,
                      const std::string& categoryFilter, const std::vector<std::string>& hiddenCategories) override;
};
