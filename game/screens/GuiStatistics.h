#pragma once
// The statistics screen: three topic tabs (finances, park counts, the guest book, whose tab shows
// only while an editor dialog is open) and for the first two a table or a chart view. It makes
// and owns its three pages, shows the one the tabs and view buttons pick, and refreshes it every
// five seconds while it is shown.
#include "game/screens/GuiScreen.h"

#include <memory>
#include <vector>

namespace gui
{
class Radiobutton;
using RadiobuttonGroup = std::vector<Radiobutton*>;
} // namespace gui
struct EventData;
class GuiStatistic_Table;
class GuiStatistic_Graph;
class GuiStatistic_GuestBook;

class GuiStatistics : public GuiScreen<GuiStatistics>
{
public:
    static constexpr const char* kUpdateListener = "GuiStatistics::UpdateCallback";
    // The topics.
    static constexpr std::int32_t kNoPage = 0;
    static constexpr std::int32_t kFinancesPage = 1;
    static constexpr std::int32_t kStatisticPage = 2;
    static constexpr std::int32_t kGuestBookPage = 3;

    GuiStatistics();
    // The pages go with the screen: nothing else owns them.
    ~GuiStatistics() override;

    bool OnInit() override;
    void OnShow() override;
    void OnHide() override;

    // The finances tab checked, the other two unchecked, then as a toggle.
    void ShowFinances();
    void OnTabToggled();
    // Refills the visible page.
    void Refresh();
    // The five-second listener; always false, so later listeners get the event too.
    bool UpdateCallback(const EventData& event);

    std::int32_t GetPage() const { return m_page; }
    bool IsChartView() const { return m_chartView; }
    bool IsListenerRegistered() const { return m_listenerRegistered; }
    GuiStatistic_Table* GetTablePage() const { return m_tablePage.get(); }
    GuiStatistic_Graph* GetGraphPage() const { return m_graphPage.get(); }
    GuiStatistic_GuestBook* GetGuestBookPage() const { return m_guestBookPage.get(); }
    gui::Radiobutton* GetFinancesTab() const { return m_financesTab; }
    gui::Radiobutton* GetStatisticTab() const { return m_statisticTab; }
    gui::Radiobutton* GetGuestBookTab() const { return m_guestbookTab; }
    gui::Radiobutton* GetTableViewButton() const { return m_tableViewButton; }
    gui::Radiobutton* GetChartViewButton() const { return m_chartViewButton; }

private:
    void RemoveListener();

    bool m_listenerRegistered = false;
    std::int32_t m_page = kNoPage;
    bool m_chartView = false;
    std::shared_ptr<gui::RadiobuttonGroup> m_pageGroup;
    gui::Radiobutton* m_financesTab = nullptr;
    gui::Radiobutton* m_statisticTab = nullptr;
    gui::Radiobutton* m_guestbookTab = nullptr;
    std::shared_ptr<gui::RadiobuttonGroup> m_viewGroup;
    gui::Radiobutton* m_tableViewButton = nullptr;
    gui::Radiobutton* m_chartViewButton = nullptr;
    std::unique_ptr<GuiStatistic_Table> m_tablePage;
    std::unique_ptr<GuiStatistic_GuestBook> m_guestBookPage;
    std::unique_ptr<GuiStatistic_Graph> m_graphPage;
};

GuiStatistics* GUISTATISTICS();
