#pragma once
// The build options' provider of the inventory mode (the achievement menu's "inventory"). The
// avatar's usable items join it with the inventory screens; until then it lists nothing, so the
// mode shows an empty grid.
#include "game/screens/GuiBuildoptionsDataProvider.h"

class GuiInventoryData : public GuiBuildoptionsDataProvider
{
public:
    GuiInventoryData() = default;
    virtual ~GuiInventoryData() = default;

    void OnItemSelected(const GuiBuildoptionsItemRecord&) override {}
    void OnItemActivated(const GuiBuildoptionsItemRecord&, bool*) override {}
    void CollectItems(std::vector<GuiBuildoptionsItemRecord>&, std::set<std::wstring>&, const std::string&,
                      const std::vector<std::string>&) override
    {
    }
    bool GetSelectedObject(GameObjectPtr&) override { return false; }
};
