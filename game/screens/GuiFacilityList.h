#pragma once
// The facility list: the park's vendors and services with their profit, maintenance,
// attractiveness level and whether they are closed; sorted by name, profit, maintenance or
// attractiveness, optionally only those of the focused facility's kind. A row's facility, or
// every facility of its type, can be sold while the level allows disposal, and every facility of
// the type opened or closed at once.
#include "game/screens/GuiObjectList.h"
#include "game/screens/GuiScreen.h"
#include "game/screens/ObjectListParts.h"

#include <cstdint>

namespace gui
{
class Component;
class Radiobutton;
} // namespace gui

class GuiFacilityList : public GuiScreen<GuiFacilityList, GuiObjectList>
{
public:
    static constexpr std::int32_t kFilterSameKind = 0;
    static constexpr std::int32_t kFilterNone = 1;
    static constexpr std::int32_t kSortAlphabetical = 0;
    static constexpr std::int32_t kSortProfit = 1;
    static constexpr std::int32_t kSortDecay = 2;
    static constexpr std::int32_t kSortAttractiveness = 3;

    GuiFacilityList();

    bool BindControls() override;
    void OnEntrySelected(GuiObjectListEntry* entry, bool quiet) override;
    void OnEntryDeselected(GuiObjectListEntry* entry) override;
    // A double click does nothing here.
    void OnEntryActivated(GuiObjectListEntry* /*entry*/) override {}
    bool AcceptsObject(const GameObjectPtr& object, const GameObjectPtr& focused) override;
    const GameObjectManager::ObjectMap& GetObjectSource() override;
    GuiObjectListEntry* CreateEntry() override;

    void OnSell();
    void OnSellAllSelected();
    void OnOpenAllSelected() { SetAllOpen(true); }
    void OnCloseAllSelected() { SetAllOpen(false); }
    // Opens or closes, once the player agrees, every facility of the selected one's type.
    void SetAllOpen(bool open);
    void OnFilterToggled();
    void OnSortButton(gui::Component* sender);

    std::int32_t GetFilterMode() const { return m_filterMode; }
    gui::Button* GetSellButton() const { return m_sell; }
    gui::Button* GetSellAllButton() const { return m_sellAll; }
    gui::Button* GetOpenAllButton() const { return m_openAll; }
    gui::Button* GetCloseAllButton() const { return m_closeAll; }
    gui::Radiobutton* GetFilterToggle() const { return m_selectedToggle; }
    gui::Radiobutton* GetSortButton(std::int32_t index) const;

    ObjectListMessage showMessage;

private:
    void SetButtonsEnabled(bool sell, bool openClose);

    gui::Button* m_sell = nullptr;
    gui::Button* m_sellAll = nullptr;
    gui::Button* m_closeAll = nullptr;
    gui::Button* m_openAll = nullptr;
    gui::Radiobutton* m_sorts[4] = {};
    std::int32_t m_filterMode = kFilterNone;
    gui::Radiobutton* m_selectedToggle = nullptr;
};

GuiFacilityList* GUIFACILITYLIST();
