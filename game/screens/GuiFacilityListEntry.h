#pragma once
// A row of the facility list: the highlight, the profit, the maintenance, the attractiveness
// level bar (what it reaches over what it could) and the closed sign.
#include "game/screens/GuiObjectListEntry.h"

namespace gui
{
class LifeBar;
class Picture;
class Text;
} // namespace gui

class GuiFacilityListEntry : public GuiObjectListEntry
{
public:
    explicit GuiFacilityListEntry(GuiObjectList* owner);

    bool InitDetails() override;
    void Select(bool notify) override;
    void Deselect() override;
    void UpdateDetails(const GameObjectPtr& object) override;

    gui::Picture* GetHighlight() const { return m_highlight; }
    gui::Picture* GetClosedIcon() const { return m_closedIcon; }
    gui::Text* GetProfitText() const { return m_profitValue; }
    gui::Text* GetMaintenanceText() const { return m_priceValue; }
    gui::LifeBar* GetLevelBar() const { return m_levelBar; }
    gui::Picture* GetLevelBack() const { return m_levelBack; }

private:
    gui::Picture* m_levelBack = nullptr;
    gui::Picture* m_highlight = nullptr;
    gui::Picture* m_closedIcon = nullptr;
    gui::Text* m_profitValue = nullptr;
    gui::Text* m_profit = nullptr;
    gui::Text* m_price = nullptr;
    gui::Text* m_priceValue = nullptr;
    gui::LifeBar* m_levelBar = nullptr;
};
