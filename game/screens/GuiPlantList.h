#pragma once
// The plant list: the park's active plants with their satisfaction, sale price and
// attractiveness level, sorted by name, satisfaction, sale value or attractiveness, optionally
// only those of the focused plant's kind. The selected plant, or every listed plant of its kind,
// is sold once the player agrees, while the level allows disposal.
#include "game/screens/GuiObjectList.h"
#include "game/screens/GuiScreen.h"
#include "game/screens/ObjectListParts.h"

#include <cstdint>

namespace gui
{
class Component;
class Radiobutton;
} // namespace gui

class GuiPlantList : public GuiScreen<GuiPlantList, GuiObjectList>
{
public:
    static constexpr std::int32_t kFilterSameKind = 0;
    static constexpr std::int32_t kFilterNone = 1;
    static constexpr std::int32_t kSortAlphabetical = 0;
    static constexpr std::int32_t kSortStatus = 1;
    static constexpr std::int32_t kSortValue = 2;
    static constexpr std::int32_t kSortAttractiveness = 3;

    GuiPlantList();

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
    void OnFilterToggled();
    void OnSortButton(gui::Component* sender);

    std::int32_t GetFilterMode() const { return m_filterMode; }
    gui::Button* GetSellButton() const { return m_sell; }
    gui::Button* GetSellAllButton() const { return m_sellAll; }
    gui::Radiobutton* GetFilterToggle() const { return m_selectedToggle; }
    gui::Radiobutton* GetSortButton(std::int32_t index) const;

    ObjectListMessage showMessage;

private:
    gui::Button* m_sell = nullptr;
    gui::Button* m_sellAll = nullptr;
    gui::Radiobutton* m_sorts[4] = {};
    gui::Radiobutton* m_selectedToggle = nullptr;
    std::int32_t m_filterMode = kFilterNone;
};

GuiPlantList* GUIPLANTLIST();
