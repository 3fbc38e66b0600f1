#pragma once
// The build options' provider of the trade shop's buy mode: the marketplace's offers of the
// category's kind ("animal": animals, "maintenance": staff, else all), locked while more
// attractive than the park's level, and buying the selected one, which then hangs from the pointer
// to be put down.
#include "game/screens/GuiObjectIdData.h"

class GuiTradeShopBuyData : public GuiObjectIdData
{
public:
    GuiTradeShopBuyData() = default;
    virtual ~GuiTradeShopBuyData() = default;

    // A locked offer only releases the selection.
    void OnItemSelected(const GuiBuildoptionsItemRecord& item) override;
    // Buys the selection (the item is not used): refused while an object is carried, and for an
    // animal while the park holds its most animals (the notice "animallimitreached").
    void OnItemActivated(const GuiBuildoptionsItemRecord& item, bool* refresh) override;
    void CollectItems(std::vector<GuiBuildoptionsItemRecord>& items, std::set<std::wstring>& categories,
                      const std::string& categoryFilter, const std::vector<std::string>& hiddenCategories) override;

    // The animals the park holds: those the animal controller serves; without that controller the
    // objects flagged ANIMAL less those waiting in the marketplace's stock.
    static std::int32_t CountParkAnimals();
};

// The object kind the trade shop's category lists: ANIMAL for "animal", STAFF for "maintenance",
// otherwise 0 (every kind).
KeyId TradeShopKindOf(const std::wstring& category);
