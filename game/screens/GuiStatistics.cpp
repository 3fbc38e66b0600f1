/*
 * Runs the statistics screen: the topic tabs and the view buttons share one handler, OnTabToggled,
 * which turns their checked states into m_page and m_chartView, shows the matching page and hides
 * the others. Refresh then fills that page with current data. A timer listener calls Refresh again
 * while the screen is shown; OnShow registers it, and OnHide and the destructor remove it. The
 * pages are built in OnInit and owned here, although they are shown as children of the GUI
 * manager.
 */
#include "game/screens/GuiStatistics.h"

#include "base/Application/Application.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiDeposit.h"
#include "game/screens/GuiRadioButtons.h"
#include "game/screens/GuiStatisticGraph.h"
#include "game/screens/GuiStatisticGuestBook.h"
#include "game/screens/GuiStatisticParts.h"
#include "game/screens/GuiStatisticTable.h"
#include "game/screens/GuiWaitCursor.h"

namespace
{
// A tab or view button from its two templates (the selected one gives the checked look), with the
// screen's toggle handler; null when a template is missing.
gui::Radiobutton* StatisticsTab(GuiStatistics* screen, const std::wstring& name,
                                const std::shared_ptr<gui::RadiobuttonGroup>& group)
{
    gui::Radiobutton* radio = nullptr;
    // The result is not checked here: radio stays null when binding fails, and OnInit does not
    // fail for a missing button.
    GuiBindRadioButton(screen, name + L"_selected", name, group, false, radio,
                       NewCallback<MethodCallback<GuiStatistics, void>>(screen, &GuiStatistics::OnTabToggled));
    return radio;
}

// The page's deferred Init; a page that fails it is dropped.
template <class Page> void StatisticsInitPage(std::unique_ptr<Page>& page)
{
    page = std::make_unique<Page>();
    // The screen owns its pages: the GUI manager, whose child a shown page becomes, must not
    // delete them as well.
    page->ownedByParent = false;
    if (!page->Init(true))
    {
        page.reset();
    }
}
} // namespace

GuiStatistics::GuiStatistics() : GuiScreen(L"statistic")
{
    // The shutdown registry deletes the screen, and the screen its pages; a GUI manager that goes
    // first only forgets them.
    ownedByParent = false;
}

// The listener goes first, since its callback points to this screen and uses the pages. The
// destructor has to be defined here, where the page classes are complete; the header only declares
// them.
GuiStatistics::~GuiStatistics()
{
    RemoveListener();
    m_tablePage.reset();
    m_guestBookPage.reset();
    m_graphPage.reset();
}

bool GuiStatistics::OnInit()
{
    GuiStatisticTextsIgnoreClicks(this);
    // Tabs and view buttons get separate groups, so a change of topic leaves the choice of table
    // or chart alone.
    m_pageGroup = std::make_shared<gui::RadiobuttonGroup>();
    m_financesTab = StatisticsTab(this, L"finances", m_pageGroup);
    m_statisticTab = StatisticsTab(this, L"statistic", m_pageGroup);
    m_guestbookTab = StatisticsTab(this, L"guestbook", m_pageGroup);
    m_viewGroup = std::make_shared<gui::RadiobuttonGroup>();
    m_tableViewButton = StatisticsTab(this, L"tab", m_viewGroup);
    GuiStatisticCheck(m_tableViewButton);
    m_chartViewButton = StatisticsTab(this, L"chart", m_viewGroup);

    StatisticsInitPage(m_tablePage);
    StatisticsInitPage(m_guestBookPage);
    StatisticsInitPage(m_graphPage);
    // A page that failed its init is null by now, so one failure makes the whole screen fail.
    return m_tablePage && m_guestBookPage && m_graphPage;
}

void GuiStatistics::OnShow()
{
    if (!loaded)
    {
        return;
    }
    GuiWaitCursor wait;
    if (!m_listenerRegistered && SingletonExists<EventSystem>())
    {
        EventSystem* events = EVENTSYSTEM();
        const float tick = events->GetTickInterval();
        // Converts five seconds to ticks: a tick of 0.25 seconds gives 20. A tick interval of zero
        // gives 0 instead of a division by zero.
        const auto interval = static_cast<std::uint16_t>(tick > 0.0f ? 5.0f / tick : 0.0f);
        events->AddListener(kUpdateListener,
                            NewCallback<MethodCallback1Param<GuiStatistics, bool, const EventData&>>(
                                this, &GuiStatistics::UpdateCallback),
                            evtTimer, 0, 0, interval, 1);
        m_listenerRegistered = true;
    }
    Application* application = GetApplication();
    GuiStatisticSetButtonVisible(this, m_guestbookTab, L"guestbooktext",
                                 application && application->IsEditorDialogOpen());
    Container::Show();
    // Each opening starts with the finances. This also unchecks a guest book tab left over from
    // last time, which may just have been hidden.
    GuiStatisticCheck(m_financesTab);
    OnTabToggled();
}

void GuiStatistics::OnHide()
{
    if (!loaded)
    {
        return;
    }
    // The pages are children of the GUI manager and not of this screen, so they have to be hidden
    // one by one.
    if (m_tablePage)
    {
        m_tablePage->Hide();
    }
    if (m_graphPage)
    {
        m_graphPage->Hide();
    }
    if (m_guestBookPage)
    {
        m_guestBookPage->Hide();
    }
    if (SingletonExists<GuiDeposit>())
    {
        GUIDEPOSIT()->OnStatisticsHidden();
    }
    RemoveListener();
    Container::Hide();
}

void GuiStatistics::RemoveListener()
{
    if (m_listenerRegistered && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListener);
    }
    // Cleared even when the event system is already gone, so that a later OnShow registers again.
    m_listenerRegistered = false;
}

void GuiStatistics::ShowFinances()
{
    GuiStatisticCheck(m_financesTab);
    GuiStatisticUncheck(m_statisticTab);
    GuiStatisticUncheck(m_guestbookTab);
    OnTabToggled();
}

// The handler is not told which button was pressed, so it reads them all again. If no tab is
// checked, m_page keeps its last value.
void GuiStatistics::OnTabToggled()
{
    if (!loaded)
    {
        return;
    }
    GuiWaitCursor wait;
    if (GuiStatisticIsChecked(m_financesTab))
    {
        m_page = kFinancesPage;
    }
    else if (GuiStatisticIsChecked(m_statisticTab))
    {
        m_page = kStatisticPage;
    }
    else if (GuiStatisticIsChecked(m_guestbookTab))
    {
        m_page = kGuestBookPage;
    }
    GuiStatisticSetButtonVisible(this, m_tableViewButton, L"tabtext", m_page != kGuestBookPage);
    GuiStatisticSetButtonVisible(this, m_chartViewButton, L"charttext", m_page != kGuestBookPage);
    // The table needs its own button checked and the chart's unchecked; both or neither checked
    // gives the chart.
    m_chartView = GuiStatisticIsChecked(m_chartViewButton) || !GuiStatisticIsChecked(m_tableViewButton);
    const bool topic = m_page == kFinancesPage || m_page == kStatisticPage;
    if (m_guestBookPage)
    {
        if (m_page == kGuestBookPage)
        {
            m_guestBookPage->Show();
        }
        else
        {
            m_guestBookPage->Hide();
        }
    }
    if (m_tablePage)
    {
        if (!m_chartView && topic)
        {
            m_tablePage->Show();
            m_tablePage->SetFinanceMode(m_page == kFinancesPage);
        }
        else
        {
            m_tablePage->Hide();
        }
    }
    if (m_graphPage)
    {
        if (m_chartView && topic)
        {
            m_graphPage->Show();
            // The series list is rebuilt on a toggle and not in Refresh, so the timed update just
            // collects the data and redraws the chart.
            m_graphPage->SetSeriesSet(m_page == kFinancesPage);
            m_graphPage->RebuildSeriesList();
        }
        else
        {
            m_graphPage->Hide();
        }
    }
    Refresh();
    // Done last, so the screen ends up in front of the page shown above.
    gui::GUIMANAGER()->BringChildToFront(this);
}

// Serves both the toggles and the timer and fills just the view in use. The guest book returns
// early because it has no chart, and kNoPage, the state before the first toggle, does nothing.
void GuiStatistics::Refresh()
{
    switch (m_page)
    {
    case kFinancesPage:
    case kStatisticPage:
        if (m_tablePage && !m_chartView)
        {
            if (m_page == kFinancesPage)
            {
                m_tablePage->FillFinances();
            }
            else
            {
                m_tablePage->FillStatistics();
            }
        }
        break;
    case kGuestBookPage:
        if (m_guestBookPage)
        {
            m_guestBookPage->Refresh();
        }
        return;
    default:
        return;
    }
    if (m_graphPage && m_chartView && m_graphPage->loaded)
    {
        m_graphPage->CollectSeries();
        m_graphPage->DrawChart();
    }
}

bool GuiStatistics::UpdateCallback(const EventData&)
{
    if (loaded)
    {
        Refresh();
    }
    return false;
}

GuiStatistics* GUISTATISTICS()
{
    return GuiStatistics::Access();
}
