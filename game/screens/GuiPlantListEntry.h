#pragma once
// A row of the plant list: the highlight, the satisfaction bar (its red part shows under one
// half), the sale price and the attractiveness level bar.
#include "game/screens/GuiObjectListEntry.h"

namespace gui
{
class LifeBar;
class Picture;
class Text;
} // namespace gui

class GuiPlantListEntry : public GuiObjectListEntry
{
public:
    explicit GuiPlantListEntry(GuiObjectList* owner);

    bool InitDetails() override;
    void Select(bool notify) override;
    void Deselect() override;
    void UpdateDetails(const GameObjectPtr& object) override;

    gui::Picture* GetHighlight() const { return m_highlight; }
    gui::LifeBar* GetSatisfactionBar() const { return m_satisfactionBar; }
    gui::Picture* GetSatisfactionRed() const { return m_satisfactionRed; }
    gui::Text* GetSalePriceText() const { return m_salePriceValue; }
    gui::LifeBar* GetLevelBar() const { return m_levelBar; }

private:
    gui::Picture* m_highlight = nullptr;
    gui::LifeBar* m_satisfactionBar = nullptr;
    gui::Picture* m_satisfactionRed = nullptr;
    gui::Text* m_satisfaction = nullptr;
    gui::Text* m_salePrice = nullptr;
    gui::Text* m_salePriceValue = nullptr;
    gui::LifeBar* m_levelBar = nullptr;
    gui::Picture* m_levelBack = nullptr;
};
