#pragma once
// The quest list: the objectives of the avatar's quests of the current location, one row per
// shown objective, for one quest kind at a time (primary by default; the secondary kind lists the
// optional quests too). It keeps no timer: it is rebuilt (Refresh) when quests are given or
// removed and on its own show, and its rows are brought up to date (UpdateEntries) when
// objectives progress. In the level editor it adds, deletes and edits objectives through the
// objective editor screens.
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <memory>
#include <vector>

class GuiAvatarStatusQuestlistEntry;
class Objective;

namespace gui
{
class Button;
class Picture;
class ScrollableContainer;
} // namespace gui

class GuiAvatarStatusQuestlist : public GuiScreen<GuiAvatarStatusQuestlist>
{
public:
    static constexpr std::int32_t kPrimaryKind = 13;
    static constexpr std::int32_t kSecondaryKind = 14;
    static constexpr std::int32_t kOptionalKind = 15;

    GuiAvatarStatusQuestlist();
    ~GuiAvatarStatusQuestlist() override;

    void FinishShow() override;
    bool OnInit() override;
    void OnShow() override;
    void OnHide() override;
    void Unload() override;

    // Every row made anew from the avatar's quests; the selection kept by quest (its last row).
    void Refresh();
    // The rows' texts and pictures brought up to date without rebuilding them.
    void UpdateEntries();
    // Shows the list on the kind and acts as a press on the quest's first row; the console names
    // the quest so shown.
    void ShowQuest(std::int32_t questId, std::int32_t kind);
    void SelectEntry(GuiAvatarStatusQuestlistEntry* entry);
    void DeselectEntry();

    void OnNew();
    void OnDelete();
    void OnEdit();
    void OnLoad();

    std::int32_t GetShownKind() const { return m_shownKind; }
    void SetShownKind(std::int32_t kind) { m_shownKind = kind; }
    const std::vector<GuiAvatarStatusQuestlistEntry*>& GetEntries() const { return m_entries; }
    GuiAvatarStatusQuestlistEntry* GetSelectedEntry() const { return m_selected; }
    gui::ScrollableContainer* GetListContainer() const { return m_list; }
    // "new", "delete", "edit", "save", "load".
    gui::Button* GetEditorButton(std::size_t index) const { return index < 5 ? m_editorButtons[index] : nullptr; }
    gui::Button* GetExitButton() const { return m_exit; }
    std::int32_t GetEntryWidth() const { return m_entryWidth; }
    std::int32_t GetEntryHeight() const { return m_entryHeight; }

private:
    void DeleteEntries();
    GuiAvatarStatusQuestlistEntry* MakeEntry(std::int32_t questId, std::uint32_t objectiveIndex);

    gui::ScrollableContainer* m_list = nullptr;
    GuiAvatarStatusQuestlistEntry* m_selected = nullptr;
    std::vector<GuiAvatarStatusQuestlistEntry*> m_entries;
    gui::Button* m_exit = nullptr;
    gui::Picture* m_firstTemplate = nullptr;
    gui::Button* m_editorButtons[5] = {};
    std::int32_t m_entryWidth = 0;
    std::int32_t m_entryHeight = 0;
    float m_scrollBarPos[2] = {0.0f, 0.0f};
    std::int32_t m_shownKind = kPrimaryKind;
    // The row layout, read once; the rows are copies of it.
    std::unique_ptr<GuiAvatarStatusQuestlistEntry> m_template;
};

GuiAvatarStatusQuestlist* GUIAVATARSTATUSQUESTLIST();

// The objective editor opened on the objective: the objective type list hidden, the editor shown.
void OpenObjectiveEditor(Objective* objective);
// What the game asks of the quest list while it may not exist yet: only a list that exists is
// rebuilt (quests given or taken) or brought up to date (objectives progressed).
void RefreshAvatarQuestList();
void UpdateAvatarQuestListEntries();
