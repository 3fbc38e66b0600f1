#pragma once
// The build options' provider of the trade shop's buy mode. The marketplace's offers join it with
// the trading screens; until then it lists nothing, so the mode shows an empty grid.
#include "game/screens/GuiBuildoptionsDataProvider.h"

class GuiTradeShopBuyData : public GuiBuildoptionsDataProvider
{
public:
    GuiTradeShopBuyData() = default;
    virtual ~GuiTradeShopBuyData() = default;

    void OnItemSelected(const GuiBuildoptionsItemRecord&) override {}
    void OnItemActivated(const GuiBuildoptionsItemRecord&, bool*) override {}
    void CollectItems(std::vector<GuiBuildoptionsItemRecord>&, std::set<std::wstring>&, const std::string&,
                      const std::vector<std::string>&) override
    {
    }
    bool GetSelectedObject(GameObjectPtr&) override { return false; }
};
