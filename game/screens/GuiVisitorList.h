#pragma once
// The visitor list: every active visitor of the park with its satisfaction, money and
// attractiveness level, sorted by name or satisfaction. The selected visitor, or every visitor of
// the park (listed or not), can be sent home; that is always allowed.
#include "game/screens/GuiObjectList.h"
#include "game/screens/GuiScreen.h"
#include "game/screens/ObjectListParts.h"

#include <cstdint>

namespace gui
{
class Component;
class Radiobutton;
} // namespace gui

class GuiVisitorList : public GuiScreen<GuiVisitorList, GuiObjectList>
{
public:
    static constexpr std::int32_t kSortAlphabetical = 0;
    static constexpr std::int32_t kSortStatus = 1;

    GuiVisitorList();

    bool BindControls() override;
    void OnObjectsChanged() override;
    void OnEntrySelected(GuiObjectListEntry* entry, bool quiet) override;
    void OnEntryDeselected(GuiObjectListEntry* entry) override;
    // A double click does nothing here.
    void OnEntryActivated(GuiObjectListEntry* /*entry*/) override {}
    bool AcceptsObject(const GameObjectPtr& object, const GameObjectPtr& focused) override;
    const GameObjectManager::ObjectMap& GetObjectSource() override;
    GuiObjectListEntry* CreateEntry() override;

    void OnSendHome();
    void OnSendHomeAll();
    void OnSortButton(gui::Component* sender);

    gui::Button* GetSendHomeButton() const { return m_sendHome; }
    gui::Button* GetSendHomeAllButton() const { return m_sendHomeAll; }
    gui::Radiobutton* GetSortButton(std::int32_t index) const;

    ObjectListMessage showMessage;

private:
    gui::Radiobutton* m_sorts[2] = {};
    gui::Button* m_sendHome = nullptr;
    gui::Button* m_sendHomeAll = nullptr;
};

GuiVisitorList* GUIVISITORLIST();
