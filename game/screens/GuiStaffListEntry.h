#pragma once
// A row of the staff list: the highlight, the work satisfaction in per cent, the salary and the
// skill bar (its background as long as the skills, its fill the completed ones).
#include "game/screens/GuiObjectListEntry.h"

namespace gui
{
class LifeBar;
class Picture;
class Text;
} // namespace gui

class GuiStaffListEntry : public GuiObjectListEntry
{
public:
    explicit GuiStaffListEntry(GuiObjectList* owner);

    bool InitDetails() override;
    void Select(bool notify) override;
    void Deselect() override;
    void UpdateDetails(const GameObjectPtr& object) override;

    gui::Picture* GetHighlight() const { return m_highlight; }
    gui::Text* GetWorkSatisfactionText() const { return m_satWorkValue; }
    gui::Text* GetSalaryText() const { return m_salaryValue; }
    gui::LifeBar* GetSkillBar() const { return m_skillBar; }

private:
    gui::Picture* m_highlight = nullptr;
    gui::Text* m_satWork = nullptr;
    gui::Text* m_satWorkValue = nullptr;
    gui::Text* m_salary = nullptr;
    gui::Text* m_salaryValue = nullptr;
    gui::LifeBar* m_skillBar = nullptr;
    gui::Picture* m_skillBack = nullptr;
};

// The work satisfaction of a staff member: "sat" of the need "work", 1.0 without it.
float StaffWorkSatisfaction(const GameObjectPtr& object);
