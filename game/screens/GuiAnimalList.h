#pragma once
// The animal list: every active animal of the park (environment animals never) with its sex,
// satisfaction, sale price and attractiveness level; filtered by sex, youth or the focused
// animal's kind, sorted by name, satisfaction, sale value or attractiveness; a row's animal, or
// every listed animal of its kind, can be sold while the level allows disposal.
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

class GuiAnimalList : public GuiScreen<GuiAnimalList, GuiObjectList>
{
public:
    static constexpr std::int32_t kFilterMale = 0;
    static constexpr std::int32_t kFilterFemale = 1;
    static constexpr std::int32_t kFilterYoung = 2;
    static constexpr std::int32_t kFilterSameKind = 3;
    static constexpr std::int32_t kFilterNone = 4;

    GuiAnimalList();

    bool BindControls() override;
    void OnEntryActivated(GuiObjectListEntry* entry) override;
    void OnEntrySelected(GuiObjectListEntry* entry, bool quiet) override;
    void OnEntryDeselected(GuiObjectListEntry* entry) override;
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
    gui::Radiobutton* GetFilterToggle(std::int32_t mode) const;
    gui::Radiobutton* GetSortButton(std::int32_t index) const;

    // The confirmation and information boxes (the GUI manager's modal box by default): caption
    // label, text label and the three button codes; the answer's code.
    std::function<int(const std::wstring&, const std::wstring&, std::int32_t, std::int32_t, std::int32_t)> showMessage;

private:
    void ShowDisposalDisabled();
    // Sells the animal of that id when it still exists.
    static void SellAnimal(std::uint32_t id);

    std::int32_t m_filterMode = kFilterNone;
    gui::Button* m_sell = nullptr;
    gui::Button* m_sellAll = nullptr;
    gui::Radiobutton* m_filters[4] = {};
    gui::Radiobutton* m_sorts[4] = {};
};

GuiAnimalList* GUIANIMALLIST();
