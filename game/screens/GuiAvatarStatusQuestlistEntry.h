#pragma once
// One row of the quest list: one objective of one quest, by quest id and the objective's place in
// the quest's list, with its text, value, a solved or unsolved picture and its icon. A press
// anywhere on the row, on its state picture or on "readmore" shows the quest's text in the
// instruction panel and selects the row.
#include "game/screens/GuiAppContainer.h"

#include <cstdint>

namespace gui
{
class Button;
class Picture;
class Text;
} // namespace gui

class GuiDebugBtn;
class Objective;
class Quest;

class GuiAvatarStatusQuestlistEntry : public GuiAppContainer
{
public:
    static constexpr const wchar_t* kRowButtonName = L"questentryclick";

    GuiAvatarStatusQuestlistEntry(std::int32_t questId, std::uint32_t objectiveIndex);

    bool OnInit() override;
    // Rows neither move nor light.
    void CreateDefaultControllers() override {}

    // Text, value, status and state pictures from the quest system; a quest it no longer holds
    // is logged and leaves the row as it is.
    void Update();
    void ShowObjectiveLayout();
    void OnClicked();
    void ShowHighlight(bool show);

    std::int32_t GetQuestId() const { return m_questId; }
    std::uint32_t GetObjectiveIndex() const { return m_objectiveIndex; }
    gui::Text* GetObjectiveText() const { return m_twoLineText; }
    gui::Text* GetValueText() const { return m_valueText; }
    gui::Text* GetStatusText() const { return m_statusText; }
    gui::Picture* GetSolvedPicture() const { return m_solved; }
    gui::Picture* GetUnsolvedPicture() const { return m_unsolved; }
    gui::Picture* GetIcon() const { return m_icon; }
    gui::Picture* GetHighlight() const { return m_highlight; }
    gui::Button* GetReadMoreButton() const { return m_readMore; }
    GuiDebugBtn* GetRowButton() const { return m_rowButton; }

private:
    // The row's objective, null when the index lies outside the quest's list.
    Objective* FindObjective(Quest& quest) const;
    void LoadObjectiveIcon(Quest& quest);

    std::int32_t m_questId = 0;
    std::uint32_t m_objectiveIndex = 0;
    GuiDebugBtn* m_rowButton = nullptr;
    gui::Picture* m_background = nullptr;
    gui::Picture* m_icon = nullptr;
    gui::Picture* m_highlight = nullptr;
    gui::Text* m_oneLineText = nullptr;
    gui::Text* m_twoLineText = nullptr;
    gui::Text* m_statusText = nullptr;
    gui::Text* m_valueText = nullptr;
    gui::Picture* m_solved = nullptr;
    gui::Picture* m_unsolved = nullptr;
    gui::Button* m_readMore = nullptr;
};
