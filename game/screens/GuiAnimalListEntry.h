#pragma once
// A row of the animal list: the highlight, the sex pictures, the satisfaction in per cent, the
// sale price and the attractiveness level bar.
#include "game/screens/GuiObjectListEntry.h"

namespace gui
{
class LifeBar;
class Picture;
class Text;
} // namespace gui

class GuiAnimalListEntry : public GuiObjectListEntry
{
public:
    explicit GuiAnimalListEntry(GuiObjectList* owner);

    bool InitDetails() override;
    void Select(bool notify) override;
    void Deselect() override;
    void UpdateDetails(const GameObjectPtr& object) override;

    gui::Picture* GetHighlight() const { return m_highlight; }
    gui::Picture* GetMalePicture() const { return m_male; }
    gui::Picture* GetFemalePicture() const { return m_female; }
    gui::Text* GetSatisfactionText() const { return m_satisfactionValue; }
    gui::Text* GetSalePriceText() const { return m_salePriceValue; }
    gui::LifeBar* GetLevelBar() const { return m_levelBar; }

private:
    gui::Picture* m_highlight = nullptr;
    gui::LifeBar* m_levelBar = nullptr;
    gui::Text* m_satisfaction = nullptr;
    gui::Text* m_satisfactionValue = nullptr;
    gui::Picture* m_levelBack = nullptr;
    gui::Text* m_salePriceValue = nullptr;
    gui::Picture* m_male = nullptr;
    gui::Picture* m_female = nullptr;
};
