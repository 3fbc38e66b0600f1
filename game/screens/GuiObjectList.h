#pragma once
// The base of the object lists (animals, facilities, plants, visitors): a screen whose rows show
// the game objects a concrete list accepts, kept current once per second while shown, sorted by
// the comparator its sort buttons choose, and whose selection follows the world's. The list owns
// its rows (never owned by the grid container) and the template row new rows are cloned from.
#include "base/GameObject/GameObjectManager.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiObjectListSort.h"
#include "game/screens/GuiTimerListener.h"

#include <cstdint>
#include <string>
#include <vector>

struct EventData;
class GuiObjectListEntry;

namespace gui
{
class Button;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiObjectList : public GuiAppContainer
{
public:
    GuiObjectList(gui::Container* parent, const std::wstring& layerName, gui::GuiTypeId typeId);
    ~GuiObjectList() override;

    void Unload() override;
    void FinishShow() override;
    bool OnInit() override;
    void OnShow() override;
    void OnHide() override;

    // The concrete list's own controls, bound at the end of OnInit.
    virtual bool BindControls() = 0;
    // The timer listener's body: rebuilds and refreshes every row while the list is up. False, so
    // later listeners get the tick too.
    virtual bool UpdateValues(const EventData& event);
    virtual void OnObjectsChanged() {}
    virtual void OnEntryClicked(GuiObjectListEntry* entry);
    virtual void OnEntryActivated(GuiObjectListEntry* entry);
    virtual void OnEntrySelected(GuiObjectListEntry* /*entry*/, bool /*quiet*/) {}
    virtual void OnEntryDeselected(GuiObjectListEntry* /*entry*/) {}
    virtual bool AcceptsObject(const GameObjectPtr& object, const GameObjectPtr& focused) = 0;
    virtual const GameObjectManager::ObjectMap& GetObjectSource();
    virtual GuiObjectListEntry* CreateEntry() = 0;

    // Makes the object's row the selection (nothing when it already is); 0 only drops it. notify:
    // the player asked, so the camera goes there and the world selection follows.
    void SelectObject(std::uint32_t objectId, bool notify);
    // Brings the rows in line with the accepted objects: rows kept, recycled or cloned, sorted
    // stably, placed in the grid with the scroll position kept; the caption counts them.
    void Rebuild();

    ObjectListComparator GetComparator() const { return m_comparator; }
    void SetComparator(ObjectListComparator comparator) { m_comparator = comparator; }
    const std::vector<GuiObjectListEntry*>& GetEntries() const { return m_entries; }
    GuiObjectListEntry* GetSelectedEntry() const { return m_selected; }
    GuiObjectListEntry* GetTemplateEntry() const { return m_template; }
    gui::ScrollableContainer* GetListContainer() const { return m_list; }
    gui::Text* GetCaption() const { return m_caption; }
    const std::string& GetListenerName() const { return m_listenerName; }
    // Rows made since the list was created (cloned or loaded), for tests and benchmarks.
    std::size_t GetCreatedEntryCount() const { return m_createdEntries; }

protected:
    // Drops the selection without calling any hook.
    void ClearSelectionQuietly() { m_selected = nullptr; }
    // The rows of a radio-button sort group: the comparator of the pressed button, ascending on
    // the first click and descending once it is switched off again; then Rebuild.
    void ApplySortButton(bool checked, ObjectListComparator comparator);
    // The lists whose selection arms a pair of object buttons (sell and sell all, lay off and lay
    // off all): a loaded list's selection enables both and, unless quiet, picks the object in the
    // world; losing it disables them once both are bound.
    void SelectEntryWithButtons(GuiObjectListEntry* entry, bool quiet, gui::Button* first, gui::Button* second);
    static void DisableEntryButtons(gui::Button* first, gui::Button* second);

private:
    void DeleteRows();
    GuiObjectListEntry* MakeEntry();
    // Whether the grid's items are the rows, in their order and at the entry size.
    bool GridHoldsEntries() const;
    // Places the rows in the emptied grid in their order and lets the container lay them out.
    void PlaceEntries();

    ObjectListComparator m_comparator = &CompareByName;
    gui::ScrollableContainer* m_list = nullptr;
    GuiObjectListEntry* m_selected = nullptr;
    std::vector<GuiObjectListEntry*> m_entries;
    gui::Button* m_closeButton = nullptr;
    gui::Text* m_caption = nullptr;
    std::wstring m_captionBase;
    std::string m_listenerName;
    float m_updateInterval = 1.0f;
    std::int32_t m_entryWidth = 0;
    std::int32_t m_entryHeight = 0;
    float m_scrollBarPos[2] = {0.0f, 0.0f};
    GuiObjectListEntry* m_template = nullptr;
    GuiTimerListener m_timer;
    std::size_t m_createdEntries = 0;
    std::vector<std::uint32_t> m_acceptedIds;
    std::vector<char> m_acceptedTaken;
    std::vector<GuiObjectListEntry*> m_spareEntries;
};
