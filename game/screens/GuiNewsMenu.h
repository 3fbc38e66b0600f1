#pragma once
// The news ticker of the running game: one line with the newest message of the player's log and a
// button that opens the news list. While hidden it watches the log and shows itself when a new
// message arrives; while shown it keeps the line current and, with a close time configured
// ("guinewsclosetime", seconds), hides itself once no new message has come for that long. A click
// on the line leads to the newest message's quest or object.
#include "game/screens/GuiScreen.h"

#include <cstdint>

struct EventData;

namespace gui
{
class Button;
class Text;
} // namespace gui

class GuiNewsMenu : public GuiScreen<GuiNewsMenu>
{
public:
    static constexpr const char* kCheckListenerName = "GuiNewsMenu::OnCheckForNewMessages";
    static constexpr const char* kUpdateListenerName = "GuiNewsMenu::OnUpdateEvent";
    static constexpr const char* kCloseListenerName = "GuiNewsMenu::OnCloseEvent";

    GuiNewsMenu();
    ~GuiNewsMenu() override;

    bool OnInit() override;
    bool ReadCustomConfig(const DataObjectRef& config) override;
    void OnShow() override;
    void OnHide() override;

    // Called when the park's state is entered, and when the menu hides after its showing paused
    // the check; the known count becomes the log's size.
    void StartMessageCheck();
    // Called when the park's state is left: the check stays stopped through every later hide (the
    // states hide all screens on every change, the main menu's included). Showing the menu only
    // pauses it.
    void StopMessageCheck();
    void UpdateTopNews();

    bool OnCheckForNewMessages(const EventData& event);
    bool OnUpdateEvent(const EventData& event);
    bool OnCloseEvent(const EventData& event);
    void OnTopNewsReleased();
    void OnNewsListClicked();

    bool IsCheckingMessages() const { return m_checkRunning; }
    bool AreListenersRegistered() const { return m_listenersRegistered; }
    gui::Text* GetTopNews() const { return m_topNews; }
    gui::Button* GetNewsListButton() const { return m_newsListButton; }
    std::size_t GetKnownCount() const { return m_knownCount; }
    // Ticks; 0: the menu never closes by itself.
    std::uint32_t GetCloseInterval() const { return m_closeInterval; }
    std::uint32_t GetCloseTimerStart() const { return m_closeTimerStart; }

private:
    void RegisterCloseListener();
    void RemoveShownListeners();
    void PauseMessageCheck();

    bool m_listenersRegistered = false;
    bool m_checkRunning = false;
    // The showing stopped a running check; the hide starts it again.
    bool m_checkPaused = false;
    gui::Text* m_topNews = nullptr;
    gui::Button* m_newsListButton = nullptr;
    std::size_t m_knownCount = 0;
    std::uint32_t m_closeInterval = 0;
    std::uint32_t m_closeTimerStart = 0;
};

GuiNewsMenu* GUINEWSMENU();
