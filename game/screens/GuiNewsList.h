#pragma once
// The news list: the player's message log as a scrolling column of text rows, the newest first
// and at most 30, rebuilt once a second while shown. A click on a row selects it and leads to the
// message's quest (the quest list) or object (camera and selection); the selected message or all
// of them can be deleted. While hidden it watches the log once a second and raises the
// has-new-messages flag that makes the front menu's news toggle pulse.
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct EventData;
struct GuiNewsMessage;
class GuiNewsListEntry;

namespace gui
{
class Button;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiNewsList : public GuiScreen<GuiNewsList>
{
public:
    static constexpr std::size_t kMaxEntries = 30;
    static constexpr const char* kUpdateListenerName = "GuiNewsList::OnUpdateEvent";
    static constexpr const char* kCheckListenerName = "GuiNewsList::OnCheckForNewMessages";

    GuiNewsList();
    ~GuiNewsList() override;

    bool OnInit() override;
    void OnShow() override;
    void OnHide() override;
    void Unload() override;

    // The check starts with the flag cleared and the log's size remembered, and stops with the
    // flag kept. The front menu starts and stops it with itself; showing the list only pauses
    // it, and the list's hide starts again only a check it paused, so the hide-all of a state
    // change outside the park leaves it stopped.
    void StartMessageCheck();
    void StopMessageCheck();
    bool IsCheckingMessages() const { return m_checkRegistered; }
    bool HasNewMessages() const { return m_hasNewMessages; }
    void SetHasNewMessages(bool flag) { m_hasNewMessages = flag; }

    // The rows made anew from the newest messages; the selection kept by running number.
    void RebuildEntries();
    void SelectEntry(GuiNewsListEntry* entry);

    void OnDelete();
    void OnDeleteAll();
    void OnCancel();
    bool OnUpdateEvent(const EventData& event);
    bool OnCheckForNewMessages(const EventData& event);

    const std::vector<GuiNewsListEntry*>& GetEntries() const { return m_entries; }
    GuiNewsListEntry* GetSelectedEntry() const { return m_selected; }
    gui::ScrollableContainer* GetListContainer() const { return m_list; }
    gui::Button* GetDeleteButton() const { return m_delete; }
    gui::Button* GetDeleteAllButton() const { return m_deleteAll; }
    bool IsUpdateRegistered() const { return m_updateRegistered; }
    std::int32_t GetEntryWidth() const { return m_entryWidth; }
    std::int32_t GetEntryHeight() const { return m_entryHeight; }

private:
    void DeleteEntries();
    GuiNewsListEntry* MakeEntry();
    void PauseMessageCheck();

    gui::Button* m_cancel = nullptr;
    gui::Button* m_delete = nullptr;
    gui::Button* m_deleteAll = nullptr;
    gui::Text* m_caption = nullptr;
    std::int32_t m_entryWidth = 0;
    std::int32_t m_entryHeight = 0;
    gui::ScrollableContainer* m_list = nullptr;
    GuiNewsListEntry* m_selected = nullptr;
    std::vector<GuiNewsListEntry*> m_entries;
    bool m_updateRegistered = false;
    std::size_t m_rememberedCount = 0;
    bool m_hasNewMessages = false;
    bool m_checkRegistered = false;
    bool m_checkPaused = false;
    // The row layout, read once; the rows are copies of it.
    std::unique_ptr<GuiNewsListEntry> m_template;
};

GuiNewsList* GUINEWSLIST();

// A click on a message: a quest message opens its quest in the quest list, a message with the
// camera flag moves the camera to its object and selects it; nothing for object id 0.
void OpenNewsMessageTarget(const GuiNewsMessage& message);
