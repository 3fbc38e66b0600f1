#pragma once
// The build options' provider of the inventory mode (the achievement menu's "inventory"): the
// current avatar's items, all locked on a mission level. Using one takes it out of the inventory:
// a money gift is paid into the park's deposit, an attachment only refreshes the grid, anything
// else is activated and put into the player's hand.
#include "game/screens/GuiObjectIdData.h"

class GuiInventoryData : public GuiObjectIdData
{
public:
    GuiInventoryData() = default;
    virtual ~GuiInventoryData() = default;

    void OnItemActivated(const GuiBuildoptionsItemRecord& item, bool* refresh) override;
    // Appends (neither list is emptied first); the level's hidden categories do not apply.
    void CollectItems(std::vector<GuiBuildoptionsItemRecord>& items, std::set<std::wstring>& categories,
                      const std::string& categoryFilter, const std::vector<std::string>& hiddenCategories) override;
    // Every inventory item may be used.
    bool IsObjectBuildable(GameObjectPtr) override { return true; }
};
