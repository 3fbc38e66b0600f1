/*
 * Shows the newest message as one text that comes up when the log grows and goes again after a
 * configured time. While hidden, a check listener compares the log's size with m_knownCount once a
 * second; while shown, an update listener refreshes the text instead and restarts the close timer
 * when a newer message comes. Showing pauses the check and hiding resumes it. A click leads to the
 * message's target or opens the news list.
 */
#include "game/screens/GuiNewsMenu.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/data/Config.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiNewsList.h"
#include "game/screens/GuiNewsMessage.h"
#include "game/screens/GuiSetText.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <limits>

namespace
{
// The event system's tick before one exists.
constexpr float kDefaultTickLength = 0.02f;

// The result is above zero in both cases, so the callers can divide by it.
float NewsMenuTickLength()
{
    const float tick = SingletonExists<EventSystem>() ? EVENTSYSTEM()->GetTickInterval() : kDefaultTickLength;
    return tick > 0.0f ? tick : kDefaultTickLength;
}

// At a tick of 0.02 this is 50.
std::uint16_t NewsMenuSecondTicks()
{
    return static_cast<std::uint16_t>(1.0f / NewsMenuTickLength());
}
} // namespace

GuiNewsMenu* GUINEWSMENU()
{
    return GuiNewsMenu::Access();
}

GuiNewsMenu::GuiNewsMenu() : GuiScreen(L"news") {}

GuiNewsMenu::~GuiNewsMenu()
{
    StopMessageCheck();
    RemoveShownListeners();
}

bool GuiNewsMenu::ReadCustomConfig(const DataObjectRef& config)
{
    bool found = false;
    const float seconds = Config::GetFloat("guinewsclosetime", config, &found, 0.0f);
    // 0 means the panel does not close by itself. It stays so for a missing key, for zero or less
    // and for a time shorter than one tick.
    m_closeInterval = 0;
    if (found && seconds > 0.0f)
    {
        // The timer counts in 16 bits: a longer time is cut to the longest it can hold.
        const float ticks =
            std::min(seconds / NewsMenuTickLength(), static_cast<float>(std::numeric_limits<std::uint16_t>::max()));
        // At a tick of 0.02, 5 seconds give 250 ticks; 2000 seconds would be 100000 and are cut to
        // 65535.
        m_closeInterval = static_cast<std::uint32_t>(ticks);
    }
    return true;
}

bool GuiNewsMenu::OnInit()
{
    if (loaded)
    {
        return true;
    }
    m_topNews = dynamic_cast<gui::Text*>(FindChild(L"topnews", gui::GuiTypeText, false, true));
    if (!m_topNews)
    {
        return false;
    }
    BringChildToFront(m_topNews);
    m_topNews->AddEventHandler(gui::GuiEventMouseReleaseL,
                               NewCallback<MethodCallback<GuiNewsMenu, void>>(this, &GuiNewsMenu::OnTopNewsReleased));
    m_newsListButton = dynamic_cast<gui::Button*>(FindChild(L"newslist", gui::GuiTypeButton, false, true));
    if (!m_newsListButton)
    {
        return false;
    }
    gui::AddStandardButtonControllers(m_newsListButton);
    m_newsListButton->AddEventHandler(
        gui::GuiEventClicked, NewCallback<MethodCallback<GuiNewsMenu, void>>(this, &GuiNewsMenu::OnNewsListClicked));
    BringChildToFront(m_newsListButton);
    return true;
}

void GuiNewsMenu::OnShow()
{
    if (!loaded)
    {
        return;
    }
    Container::Show();
    UpdateTopNews();
    if (!m_listenersRegistered && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->AddListener(
            kUpdateListenerName,
            NewCallback<MethodCallback1Param<GuiNewsMenu, bool, const EventData&>>(this, &GuiNewsMenu::OnUpdateEvent),
            evtTimer, 0, 0, NewsMenuSecondTicks(), 0);
        if (m_closeInterval != 0)
        {
            RegisterCloseListener();
        }
        m_listenersRegistered = true;
    }
    PauseMessageCheck();
}

void GuiNewsMenu::OnHide()
{
    if (!loaded)
    {
        return;
    }
    Container::Hide();
    RemoveShownListeners();
    // Only a check the showing paused: one the park stopped stays stopped outside the park.
    if (m_checkPaused)
    {
        StartMessageCheck();
    }
}

void GuiNewsMenu::RegisterCloseListener()
{
    EventSystem* events = EVENTSYSTEM();
    events->AddListener(
        kCloseListenerName,
        NewCallback<MethodCallback1Param<GuiNewsMenu, bool, const EventData&>>(this, &GuiNewsMenu::OnCloseEvent),
        evtTimer, 0, 0, static_cast<std::uint16_t>(m_closeInterval), 0);
    // OnCloseEvent compares with this tick: an event in the tick of the registration must not hide
    // the panel that has just come up.
    m_closeTimerStart = events->GetTicks();
}

// The close listener is removed under the condition it was added under, so m_closeInterval must
// not change while the listeners are registered: set to 0, it would leave that listener behind.
void GuiNewsMenu::RemoveShownListeners()
{
    if (!m_listenersRegistered)
    {
        return;
    }
    if (SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListenerName);
        if (m_closeInterval != 0)
        {
            EVENTSYSTEM()->RemoveListener(evtTimer, kCloseListenerName);
        }
    }
    m_listenersRegistered = false;
}

void GuiNewsMenu::StartMessageCheck()
{
    m_checkPaused = false;
    if (!m_checkRunning && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->AddListener(kCheckListenerName,
                                   NewCallback<MethodCallback1Param<GuiNewsMenu, bool, const EventData&>>(
                                       this, &GuiNewsMenu::OnCheckForNewMessages),
                                   evtTimer, 0, 0, NewsMenuSecondTicks(), 0);
        m_checkRunning = true;
    }
    // Taken also when the check ran already: a park entered with a loaded log does not count its
    // old messages as new.
    m_knownCount = GetMessageLogSize();
}

void GuiNewsMenu::StopMessageCheck()
{
    if (m_checkRunning && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kCheckListenerName);
    }
    m_checkRunning = false;
    m_checkPaused = false;
}

void GuiNewsMenu::PauseMessageCheck()
{
    // Read before StopMessageCheck clears both flags; a check already paused stays paused when the
    // panel is shown again.
    const bool paused = m_checkRunning || m_checkPaused;
    StopMessageCheck();
    m_checkPaused = paused;
}

bool GuiNewsMenu::OnCheckForNewMessages(const EventData& /*event*/)
{
    const std::size_t count = GetMessageLogSize();
    if (count > m_knownCount)
    {
        Show();
    }
    // Follows the log down as well: after a cut from 10 messages to 3, the fourth counts as new.
    m_knownCount = count;
    return false;
}

bool GuiNewsMenu::OnUpdateEvent(const EventData& /*event*/)
{
    // Has to come before UpdateTopNews, which moves m_knownCount up to the log's size and so hides
    // the growth. Removing and adding the listener again starts the full close time anew for the
    // newer message.
    if (GetMessageLogSize() > m_knownCount && m_closeInterval != 0 && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kCloseListenerName);
        RegisterCloseListener();
    }
    UpdateTopNews();
    return false;
}

bool GuiNewsMenu::OnCloseEvent(const EventData& /*event*/)
{
    if (SingletonExists<EventSystem>() && EVENTSYSTEM()->GetTicks() != m_closeTimerStart)
    {
        Hide();
    }
    return false;
}

// Position 0 is the newest message. An empty log shows the "empty" text of the folder selected
// here, or no text without a language object.
void GuiNewsMenu::UpdateTopNews()
{
    if (!loaded || !(shown || showing) || !m_topNews)
    {
        return;
    }
    LanguageImpl* language = SingletonExists<LanguageImpl>() ? LANGUAGE() : nullptr;
    if (language)
    {
        language->SelectFolder(L"message");
    }
    const std::size_t count = GetMessageLogSize();
    if (count == 0)
    {
        GuiSetTextIfChanged(m_topNews, language ? language->GetText(L"empty").textual : std::wstring());
        return;
    }
    GuiNewsMessage newest;
    if (ReadLogMessage(0, newest) && !newest.text.empty())
    {
        GuiSetTextIfChanged(m_topNews, newest.text);
        // Moved only when the newest message's text is on display, so that OnUpdateEvent compares
        // with what the player can see.
        m_knownCount = count;
    }
}

// Reads the log afresh, so a message that came since the last update of the text is the one
// opened.
void GuiNewsMenu::OnTopNewsReleased()
{
    if (!loaded || GetMessageLogSize() == 0)
    {
        return;
    }
    GuiNewsMessage newest;
    if (ReadLogMessage(0, newest))
    {
        OpenNewsMessageTarget(newest);
    }
}

void GuiNewsMenu::OnNewsListClicked()
{
    if (!loaded)
    {
        return;
    }
    GuiNewsList* list = GUINEWSLIST();
    // The list hides this panel in its own OnShow, so nothing is hidden here.
    if (!(list->shown || list->showing))
    {
        list->Show();
    }
}
