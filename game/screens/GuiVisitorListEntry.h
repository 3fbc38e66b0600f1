#pragma once
// A row of the visitor list: the highlight, the satisfaction in per cent, the money and the
// attractiveness level bar.
#include "game/screens/GuiObjectListEntry.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace gui
{
class LifeBar;
class Picture;
class Text;
} // namespace gui

class GuiVisitorListEntry : public GuiObjectListEntry
{
public:
    explicit GuiVisitorListEntry(GuiObjectList* owner);

    bool InitDetails() override;
    void Select(bool notify) override;
    void Deselect() override;
    void UpdateDetails(const GameObjectPtr& object) override;

    gui::Picture* GetHighlight() const { return m_highlight; }
    gui::Text* GetSatisfactionText() const { return m_satisfactionValue; }
    gui::Text* GetCreditsText() const { return m_creditsValue; }
    gui::LifeBar* GetLevelBar() const { return m_levelBar; }

private:
    gui::Picture* m_highlight = nullptr;
    gui::LifeBar* m_levelBar = nullptr;
    gui::Picture* m_levelBack = nullptr;
    gui::Text* m_satisfaction = nullptr;
    gui::Text* m_satisfactionValue = nullptr;
    gui::Text* m_credits = nullptr;
    gui::Text* m_creditsValue = nullptr;
    // What the row shows, so that a visitor whose values stay costs no text or bar work at the
    // refresh every second (not a number: nothing shown yet).
    float m_shownSatisfaction = std::numeric_limits<float>::quiet_NaN();
    float m_shownLevel = std::numeric_limits<float>::quiet_NaN();
    std::optional<std::int32_t> m_shownMoney;
};
