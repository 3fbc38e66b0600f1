#pragma once
// The build options' provider of the trade shop's sell mode. Activating an item is dropping it on
// the shop. The park's sellable objects join it with the trading screens; until then it lists
// nothing, so the mode shows an empty grid.
#include "game/screens/GuiBuildoptionsDataProvider.h"

class GuiTradeShopSellData : public GuiBuildoptionsDataProvider
{
public:
    GuiTradeShopSellData() = default;
    virtual ~GuiTradeShopSellData() = default;

    void OnItemSelected(const GuiBuildoptionsItemRecord&) override {}
    void OnItemActivated(const GuiBuildoptionsItemRecord& item, bool* refresh) override
    {
        OnItemDropped(item, refresh);
    }
    void CollectItems(std::vector<GuiBuildoptionsItemRecord>&, std::set<std::wstring>&, const std::string&,
                      const std::vector<std::string>&) override
    {
    }
    bool GetSelectedObject(GameObjectPtr&) override { return false; }
};
