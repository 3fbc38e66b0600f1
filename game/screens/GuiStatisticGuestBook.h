#pragma once
// The statistics screen's guest book (layer "statistic_guestbook"): what visitors wrote about the
// park, newest list position first, each entry with its author, message, satisfaction and level
// bars, and above them the average satisfaction. The entries come from the game object
// "guestbook" of the folder "special" and are made anew on every refill.
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiStatisticGuestBookLines.h"

#include <string>
#include <vector>

namespace gui
{
class Button;
class LifeBar;
class Picture;
class ScrollableContainer;
class Text;
} // namespace gui

// One entry, a small screen of its own (layer "statistic_guestbookentry") without move-in or
// move-out animation.
class guiGuestBookEntry_t : public GuiAppContainer
{
public:
    guiGuestBookEntry_t();
    bool OnInit() override;
    void CreateDefaultControllers() override {}

    void SetAuthor(const std::wstring& name);
    void SetMessage(const std::wstring& text);
    // The bars' values (clamped by the bars).
    void SetBars(float satisfaction, float level);

    gui::Picture* background = nullptr;
    gui::Picture* selectionPicture = nullptr;
    gui::Text* nameText = nullptr;
    gui::Text* messageText = nullptr;
    gui::LifeBar* satisfactionBar = nullptr;
    gui::LifeBar* levelBar = nullptr;
};

class GuiStatistic_GuestBook : public GuiAppContainer
{
public:
    GuiStatistic_GuestBook();
    ~GuiStatistic_GuestBook() override;

    bool OnInit() override;
    void Refresh();
    void OnExitClicked();
    // A new entry with its layout loaded at once.
    static guiGuestBookEntry_t* CreateEntry();

    const std::vector<guiGuestBookEntry_t*>& GetEntries() const { return m_entries; }
    gui::LifeBar* GetAverageBar() const { return m_averageBar; }

private:
    gui::Text* m_averageText = nullptr;
    gui::LifeBar* m_averageBar = nullptr;
    gui::ScrollableContainer* m_entryArea = nullptr;
    gui::Button* m_exitButton = nullptr;
    std::vector<guiGuestBookEntry_t*> m_entries;
    std::int32_t m_cellWidth = 0;
    std::int32_t m_cellHeight = 0;
};
