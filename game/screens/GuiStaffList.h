#pragma once
// The staff list: every active employee of the park with work satisfaction, salary and skills;
// sorted by name, status, salary or attractiveness, narrowed to the selected employee's kind on
// request; the selected employee, or every active employee of that kind, can be laid off while
// the level allows disposal.
#include "game/screens/GuiObjectList.h"
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <functional>
#include <string>

namespace gui
{
class Component;
class Radiobutton;
} // namespace gui

class GuiStaffList : public GuiScreen<GuiStaffList, GuiObjectList>
{
public:
    static constexpr std::int32_t kSortName = 0;
    static constexpr std::int32_t kSortStatus = 1;
    static constexpr std::int32_t kSortSalary = 2;
    static constexpr std::int32_t kSortAttractiveness = 3;

    GuiStaffList();

    bool BindControls() override;
    void OnEntrySelected(GuiObjectListEntry* entry, bool quiet) override;
    void OnEntryDeselected(GuiObjectListEntry* entry) override;
    bool AcceptsObject(const GameObjectPtr& object, const GameObjectPtr& focused) override;
    const GameObjectManager::ObjectMap& GetObjectSource() override;
    GuiObjectListEntry* CreateEntry() override;

    void OnSortButton(gui::Component* sender);
    void OnFilterToggled();
    void OnLayOff();
    void OnLayOffAllSelected();

    bool ShowsAllKinds() const { return m_showAllKinds; }
    gui::Button* GetLayOffButton() const { return m_layOff; }
    gui::Button* GetLayOffAllButton() const { return m_layOffAll; }
    gui::Radiobutton* GetSortButton(std::int32_t index) const;
    gui::Radiobutton* GetFilterToggle() const { return m_selectedFilter; }

    // The confirmation and information boxes (the GUI manager's modal box by default): caption
    // label, text label and the three button codes; the answer's code.
    std::function<int(const std::wstring&, const std::wstring&, std::int32_t, std::int32_t, std::int32_t)> showMessage;

private:
    void ShowDisposalDisabled();

    bool m_showAllKinds = true;
    gui::Radiobutton* m_sorts[4] = {};
    gui::Radiobutton* m_selectedFilter = nullptr;
    gui::Button* m_layOff = nullptr;
    gui::Button* m_layOffAll = nullptr;
};

GuiStaffList* GUISTAFFLIST();

// The work satisfaction ("sat" of the need "work"); rows without it sort after those with it.
bool CompareByWorkSatisfaction(const GuiObjectListEntry* a, const GuiObjectListEntry* b);
