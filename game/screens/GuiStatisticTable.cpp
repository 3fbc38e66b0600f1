/*
 * Fills the statistics table from the recorded months: clones of hidden template texts become rows
 * in one of two scroll areas, one for finances and one for park counts. OnInit has to find the
 * layout's parts first, and the fill methods return at once while the page is not loaded. The
 * navigation holds the first month or year in view; the click handlers move it and then refill. A
 * fill clears both areas, collects its columns, adds the rows and then sets the headers and
 * summary cells. m_financeMode picks the area for AddRow and GetRows, so a fill sets it while
 * adding rows and then restores it.
 */
#include "game/screens/GuiStatisticTable.h"

#include "base/GameObject/GameObject.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiGlobals.h"
#include "game/screens/GuiRadioButtons.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/GuiStatisticParts.h"
#include "game/screens/GuiStatistics.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <cmath>

namespace
{
// The statistics table's rows, top first, by count index (record order).
constexpr std::size_t kStatisticTableRowOrder[StatisticMonthData::kCountCount] = {4, 7, 5, 3, 1, 6, 0, 2};

using TableHandler = void (GuiStatistic_Table::*)();

Callback<void>* TableCallback(GuiStatistic_Table* page, TableHandler handler)
{
    return NewCallback<MethodCallback<GuiStatistic_Table, void>>(page, handler);
}

// The 64-bit parameter lets 32-bit counts and amounts share one conversion with the 64-bit sums,
// deposits and ratings.
std::wstring TableNumber(std::int64_t value)
{
    return std::to_wstring(value);
}
} // namespace

// The row starts without a parent; AddRow hands it to the grid of the area it belongs to.
GuiStatistic_Table::TableEntry_t::TableEntry_t() : gui::Container(nullptr, gui::GuiTypeContainer) {}

GuiStatistic_Table::GuiStatistic_Table() : GuiAppContainer(nullptr, L"statistic_tabmode", gui::GuiTypeContainer) {}

GuiStatistic_Table::~GuiStatistic_Table() = default;

// Stops at the first required part that is missing and returns false, upon which the statistics
// screen drops the page. The other methods count on this: once the page is loaded they dereference
// parts such as m_caption and m_sumLabel without a null check.
bool GuiStatistic_Table::OnInit()
{
    GuiStatisticTextsIgnoreClicks(this);
    m_caption = GuiStatisticFind<gui::Text>(this, L"captiontext", gui::GuiTypeText);
    if (!m_caption ||
        !GuiBindButton(this, L"exitstatistic", m_exitButton, TableCallback(this, &GuiStatistic_Table::OnExitClicked),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    if (!GuiGetElementColumn(L"tabback", m_rowBackgrounds, this) ||
        !GuiGetElementColumn(L"tabfullback", m_fullRowBackgrounds, this))
    {
        return false;
    }
    m_firstColumnLabel = GuiStatisticFind<gui::Text>(this, L"tablabelcol1", gui::GuiTypeText);
    if (!m_firstColumnLabel || !GuiGetElementRow(L"tablabelcol", m_columnLabels, this, true))
    {
        return false;
    }
    // This list may still hold nulls here; they are taken out further down, together with those of
    // the summary cells.
    for (gui::Text* header : m_columnLabels)
    {
        if (header)
        {
            header->SetAlignmentFlags(34);
        }
    }
    m_rowLabelTemplate = GuiStatisticFind<gui::Text>(this, L"rawlabel", gui::GuiTypeText);
    if (!m_rowLabelTemplate || !GuiGetElementRow(L"tabvalue", m_valueTemplates, this, true))
    {
        return false;
    }
    // The template itself stays hidden and serves as a pattern: GuiStatisticAddRowText clones it
    // into the rows and shows the clone. The value templates below are hidden for the same reason.
    m_rowLabelTemplate->SetVisible(false);
    // A gap in the value block ends the usable columns there.
    const auto gap = std::find(m_valueTemplates.begin(), m_valueTemplates.end(), nullptr);
    // With cells 1 and 2, a gap and cell 4, the vector keeps 1 and 2. Its size is from then on the
    // number of value columns a row can have, and AddRow can dereference any entry. Without a gap,
    // find returns the end and nothing is erased.
    m_valueTemplates.erase(gap, m_valueTemplates.end());
    for (gui::Text* value : m_valueTemplates)
    {
        value->SetVisible(false);
    }
    m_rowBackgroundTemplate = GuiStatisticFind<gui::Picture>(this, L"containerback", gui::GuiTypePicture);
    if (!m_rowBackgroundTemplate)
    {
        return false;
    }
    m_rowBackgroundTemplate->SetVisible(false);
    m_sumLabel = GuiStatisticFind<gui::Text>(this, L"sumlabel", gui::GuiTypeText);
    m_depositLabel = GuiStatisticFind<gui::Text>(this, L"creditslabel", gui::GuiTypeText);
    m_ratingLabel = GuiStatisticFind<gui::Text>(this, L"ratinglabel", gui::GuiTypeText);
    if (!m_sumLabel || !GuiGetElementRow(L"sumvalue1", m_sumValues, this, true) || !m_depositLabel ||
        !GuiGetElementRow(L"creditsvalue", m_depositValues, this, true) || !m_ratingLabel ||
        !GuiGetElementRow(L"ratingvalue", m_ratingValues, this, true))
    {
        return false;
    }
    // Unlike the value templates, these lists keep the cells after a gap, which move up to close
    // it. SetHeaders and ShowCells rely on the missing nulls, because they dereference whatever
    // they index.
    for (std::vector<gui::Text*>* cells : {&m_sumValues, &m_depositValues, &m_ratingValues, &m_columnLabels})
    {
        std::erase(*cells, nullptr);
    }
    m_bottomBackground = GuiStatisticFind<gui::Picture>(this, L"statisticback_bottom", gui::GuiTypePicture);
    m_captionBackground = GuiStatisticFind<gui::Picture>(this, L"statisticback_caption", gui::GuiTypePicture);
    m_financeArea = GuiStatisticFind<gui::ScrollableContainer>(this, L"tab", gui::GuiTypeScrollableContainer);
    m_statisticArea = GuiStatisticFind<gui::ScrollableContainer>(this, L"tabfull", gui::GuiTypeScrollableContainer);
    if (!m_bottomBackground || !m_captionBackground || !m_financeArea || !m_statisticArea ||
        !GuiAttachScrollBar(m_financeArea, this, L"tabscroll_top", L"tabscroll_bottom", L"tabscroll_back",
                            L"tabscroll_thumb", true) ||
        !GuiAttachScrollBar(m_statisticArea, this, L"tabfullscroll_top", L"tabfullscroll_bottom", L"tabfullscroll_back",
                            L"tabfullscroll_thumb", true))
    {
        return false;
    }
    GuiStatisticSetupList(m_financeArea, m_rowBackgrounds.front());
    GuiStatisticSetupList(m_statisticArea, m_fullRowBackgrounds.front());
    m_summaryBackground = GuiStatisticFind<gui::Picture>(this, L"tabsummary", gui::GuiTypePicture);
    m_periodLabel = GuiStatisticFind<gui::Text>(this, L"periodlabel", gui::GuiTypeText);
    if (!m_summaryBackground || !m_periodLabel ||
        !GuiBindButton(this, L"start", m_startButton, TableCallback(this, &GuiStatistic_Table::OnStartClicked),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"back", m_backButton, TableCallback(this, &GuiStatistic_Table::OnBackClicked),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"next", m_nextButton, TableCallback(this, &GuiStatistic_Table::OnNextClicked),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"end", m_endButton, TableCallback(this, &GuiStatistic_Table::OnEndClicked),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    m_modeGroup = std::make_shared<gui::RadiobuttonGroup>();
    if (!GuiBindRadioButton(this, L"monthly_on", L"monthly_off", m_modeGroup, false, m_monthlyButton,
                            TableCallback(this, &GuiStatistic_Table::OnMonthlySelected)) ||
        !GuiBindRadioButton(this, L"annual_on", L"annual_off", m_modeGroup, false, m_annualButton,
                            TableCallback(this, &GuiStatistic_Table::OnAnnualSelected)) ||
        !GuiBindRadioButton(this, L"complete_on", L"complete_off", m_modeGroup, false, m_completeButton,
                            TableCallback(this, &GuiStatistic_Table::OnCompleteSelected)))
    {
        return false;
    }
    // Checked once the three buttons are bound to their shared group, so that monthly starts as
    // the single choice.
    GuiStatisticCheck(m_monthlyButton);
    // The order matters, since the last part ends up backmost: the row stripes come first and the
    // bottom, caption and summary backdrops after them, so these lie behind the stripes.
    std::vector<gui::Component*> behind(m_rowBackgrounds.begin(), m_rowBackgrounds.end());
    behind.insert(behind.end(), m_fullRowBackgrounds.begin(), m_fullRowBackgrounds.end());
    behind.insert(behind.end(), {m_bottomBackground, m_captionBackground, m_summaryBackground});
    GuiStatisticSendToBack(this, behind);

    // The list fixes the order of the account rows in FillFinances. It is optional: without the
    // "ecosim" object or its list the vector stays empty and OnInit still succeeds. Clearing first
    // keeps an earlier list from surviving a repeated init.
    m_accountTypes.clear();
    if (SingletonExists<DataImpl>() && DataObjectExists(L"ecosim", L"."))
    {
        const DataObjectRef ecosim(L"ecosim", L".");
        if (ecosim && ecosim->HasStringListByName("accounttypelist"))
        {
            m_accountTypes = *ecosim->StringListAtByName("accounttypelist");
        }
    }
    return true;
}

// Brings the navigation in line with the months recorded by now. No rows are made here; they come
// with the next FillFinances or FillStatistics.
void GuiStatistic_Table::OnShow()
{
    GuiAppContainer::OnShow();
    m_navigation.OnShow(GetStatisticMonths());
}

// The mode is stored even before the page is loaded, while the visibility of the parts can change
// only afterwards. The rows are not touched, so the caller has to fill the table after a change of
// mode.
void GuiStatistic_Table::SetFinanceMode(bool finance)
{
    m_financeMode = finance;
    if (!loaded)
    {
        return;
    }
    for (gui::Component* part :
         {static_cast<gui::Component*>(m_summaryBackground), static_cast<gui::Component*>(m_financeArea),
          static_cast<gui::Component*>(m_monthlyButton), static_cast<gui::Component*>(m_annualButton),
          static_cast<gui::Component*>(m_completeButton)})
    {
        part->SetVisible(finance);
    }
    // The null checks are needed because OnInit leaves gaps in both background columns, unlike in
    // the lists of texts.
    for (gui::Picture* back : m_rowBackgrounds)
    {
        if (back)
        {
            back->SetVisible(finance);
        }
    }
    m_statisticArea->SetVisible(!finance);
    for (gui::Picture* back : m_fullRowBackgrounds)
    {
        if (back)
        {
            back->SetVisible(!finance);
        }
    }
}

// Looks in the area of the current mode and skips children that are not table rows. Before OnInit
// has found that area the result is empty.
std::vector<GuiStatistic_Table::TableEntry_t*> GuiStatistic_Table::GetRows() const
{
    std::vector<TableEntry_t*> rows;
    gui::ScrollableContainer* area = m_financeMode ? m_financeArea : m_statisticArea;
    if (!area)
    {
        return rows;
    }
    for (gui::Component* child : area->children)
    {
        if (auto* row = dynamic_cast<TableEntry_t*>(child))
        {
            rows.push_back(row);
        }
    }
    // Each row goes to the front of the children, so the list runs from the last row.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// Empties both areas whatever the mode, so no rows of the other table are left behind after a
// switch. The null checks allow a call before OnInit.
void GuiStatistic_Table::ClearRows()
{
    if (m_financeArea)
    {
        m_financeArea->DeleteItems();
    }
    if (m_statisticArea)
    {
        m_statisticArea->DeleteItems();
    }
}

// Adds to the area that m_financeMode selects, so a caller filling a particular table must set the
// mode first. Values beyond the value templates are dropped: with 4 templates, 6 values give 4
// cells.
void GuiStatistic_Table::AddRow(const std::wstring& label, const std::vector<std::wstring>& values, bool withBackground)
{
    gui::ScrollableContainer* area = m_financeMode ? m_financeArea : m_statisticArea;
    if (!loaded || !area)
    {
        return;
    }
    auto* row = new TableEntry_t();
    area->AddToGrid(row, true, false);
    if (withBackground)
    {
        GuiStatisticAddRowBackground(row, *m_rowBackgroundTemplate);
    }
    row->labels.push_back(GuiStatisticAddRowText(row, *m_rowLabelTemplate, *area, label));
    // Each pass overwrites lastValue, which ends up at the rightmost cell made; with no values it
    // stays null and the row has just its label.
    for (std::size_t i = 0; i < values.size() && i < m_valueTemplates.size(); ++i)
    {
        row->lastValue = GuiStatisticAddRowText(row, *m_valueTemplates[i], *area, values[i]);
    }
}

// With 3 headers and 5 labels, the first 3 labels are set and shown and the last 2 are hidden,
// keeping their old text. Headers beyond the labels are ignored.
void GuiStatistic_Table::SetHeaders(const std::vector<std::wstring>& headers)
{
    for (std::size_t i = 0; i < m_columnLabels.size(); ++i)
    {
        if (i < headers.size())
        {
            GuiStatisticSetText(m_columnLabels[i], headers[i]);
        }
        m_columnLabels[i]->SetVisible(i < headers.size());
    }
}

void GuiStatistic_Table::ShowCells(const std::vector<gui::Text*>& cells, const std::vector<std::wstring>& texts)
{
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        if (i < texts.size())
        {
            GuiStatisticSetText(cells[i], texts[i]);
        }
        cells[i]->SetVisible(i < texts.size());
    }
}

// Rebuilds the counts table from the navigation's first month on. It can run in either mode,
// because it directs AddRow to the statistics area itself, and it hides the summary cells that
// FillFinances shows.
void GuiStatistic_Table::FillStatistics()
{
    if (!loaded)
    {
        return;
    }
    GuiStatisticSetText(m_caption, GuiStatisticText(L"infrastructure"));
    // Read before ClearRows removes the rows and restored after the new ones are in place;
    // otherwise the screen's regular refresh would lose the player's place in the list.
    const float scroll = GuiStatisticScrollPosition(m_statisticArea);
    ClearRows();
    const std::vector<StatisticMonthData> months = GetStatisticMonths();
    std::vector<std::wstring> headers;
    std::vector<std::vector<std::wstring>> values(StatisticMonthData::kCountCount);
    // Turns months into columns: values is indexed by count first, then by month. With firstMonth
    // 3, 10 months and 4 value templates, the values stop after months 3 to 6, while headers are
    // gathered for 3 to 9 and SetHeaders uses as many as there are labels.
    for (std::size_t m = m_navigation.firstMonth; m < months.size(); ++m)
    {
        for (std::size_t key = 0; key < StatisticMonthData::kCountCount; ++key)
        {
            if (values[key].size() < m_valueTemplates.size())
            {
                values[key].push_back(TableNumber(static_cast<std::int32_t>(months[m].counts[key])));
            }
        }
        headers.push_back(GuiStatisticMonthHeaderText(months[m]));
    }
    m_statisticArea->ResetGrid();
    const bool financeMode = m_financeMode;
    m_financeMode = false;
    // With no month in view the table stays empty instead of showing rows of bare labels.
    if (!headers.empty())
    {
        for (std::size_t row = 0; row < StatisticMonthData::kCountCount; ++row)
        {
            // The top row shows counts[4], the second counts[7]. The stripe follows the row and
            // not the count, so rows 0, 2, 4 and 6 get a background.
            const std::size_t key = kStatisticTableRowOrder[row];
            AddRow(GuiStatisticText(ToWide(kGuiStatisticCountKeys[key])), values[key], row % 2 == 0);
        }
    }
    m_financeMode = financeMode;
    m_statisticArea->ChildrenChanged();
    GuiStatisticRestoreScroll(m_statisticArea, scroll);
    SetHeaders(headers);
    for (gui::Text* text : {m_ratingLabel, m_sumLabel, m_depositLabel})
    {
        text->SetVisible(false);
    }
    for (const std::vector<gui::Text*>* cells : {&m_ratingValues, &m_sumValues, &m_depositValues})
    {
        for (gui::Text* cell : *cells)
        {
            cell->SetVisible(false);
        }
    }
}

// Rebuilds the finance table for the selected period. The collector fills accounts, headers and
// summary figures together, so the columns of the rows and of the cells below them match.
void GuiStatistic_Table::FillFinances()
{
    if (!loaded)
    {
        return;
    }
    GuiStatisticSetText(m_caption, GuiStatisticText(L"profitandloss"));
    const float scroll = GuiStatisticScrollPosition(m_financeArea);
    ClearRows();
    const std::vector<StatisticMonthData> months = GetStatisticMonths();
    GuiStatisticFinanceColumns columns;
    if (m_navigation.monthly)
    {
        GuiStatisticCollectMonthly(months, m_navigation.firstMonth, GuiStatisticMonthHeaderText, columns);
    }
    else if (m_navigation.annual)
    {
        GuiStatisticCollectAnnual(months, m_navigation.firstYear, GuiStatisticGlobalText(L"year"), columns);
    }
    else if (m_navigation.complete)
    {
        // The whole history has no window to move, so the first month goes back to the start.
        m_navigation.firstMonth = 0;
        GuiStatisticCollectComplete(months, GuiStatisticGlobalText(L"total"), columns);
    }
    // When the period yields no accounts, the names come from the first recorded month. Indexing
    // the map creates an entry with no amounts, so the rows appear with labels and no values.
    if (columns.accounts.empty() && !months.empty())
    {
        for (const auto& entry : months.front().incomeAccounts)
        {
            columns.accounts[entry.first];
        }
    }
    m_financeArea->ResetGrid();
    const bool financeMode = m_financeMode;
    m_financeMode = true;
    auto addAccount = [&](const std::string& name, const std::vector<std::int32_t>& amounts, bool background)
    {
        std::vector<std::wstring> values;
        for (std::size_t i = 0; i < amounts.size() && i < m_valueTemplates.size(); ++i)
        {
            values.push_back(TableNumber(amounts[i]));
        }
        AddRow(GuiStatisticText(ToWide(name)), values, background);
    };
    if (!m_accountTypes.empty())
    {
        // The economy's list gives the order, and a collected account outside it gets no row. The
        // stripe depends on the position in the list, so an account keeps its look whichever
        // others are absent.
        for (std::size_t p = 0; p < m_accountTypes.size(); ++p)
        {
            const auto found = columns.accounts.find(m_accountTypes[p]);
            if (found != columns.accounts.end())
            {
                addAccount(found->first, found->second, p % 2 == 0);
            }
        }
    }
    else
    {
        // Without the economy's list every collected account still gets a row, by name.
        std::size_t p = 0;
        for (const auto& [name, amounts] : columns.accounts)
        {
            addAccount(name, amounts, p++ % 2 == 0);
        }
    }
    m_financeMode = financeMode;
    m_financeArea->ChildrenChanged();
    GuiStatisticRestoreScroll(m_financeArea, scroll);
    SetHeaders(columns.headers);

    for (gui::Text* text : {m_ratingLabel, m_sumLabel, m_depositLabel})
    {
        text->SetVisible(true);
    }
    GuiStatisticSetText(m_ratingLabel, GuiStatisticText(L"rating"));
    std::vector<std::wstring> texts;
    // The NaN test has to come first, as clamp would pass NaN through and casting it to an integer
    // is undefined. The limits lie just inside the 64-bit range of about 9.22e18. The cast drops
    // the fraction, so 812.9 shows as 812.
    for (double rating : columns.ratings)
    {
        // A damaged park value (not a number, or beyond 64 bits) still gives a defined cell.
        texts.push_back(
            TableNumber(std::isnan(rating) ? 0 : static_cast<std::int64_t>(std::clamp(rating, -9.2e18, 9.2e18))));
    }
    ShowCells(m_ratingValues, texts);
    GuiStatisticSetText(m_sumLabel, GuiStatisticText(L"sum"));
    texts.clear();
    for (std::int64_t sum : columns.sums)
    {
        texts.push_back(TableNumber(sum));
    }
    ShowCells(m_sumValues, texts);
    GuiStatisticSetText(m_depositLabel, GuiStatisticText(L"deposit"));
    texts.clear();
    for (std::int64_t deposit : columns.deposits)
    {
        texts.push_back(TableNumber(deposit));
    }
    // With no deposits collected the first cell shows "0" and the others are hidden, so the label
    // never stands without a number.
    ShowCells(m_depositValues, texts.empty() ? std::vector<std::wstring>{L"0"} : texts);
}

void GuiStatistic_Table::Refill()
{
    if (m_financeMode)
    {
        FillFinances();
    }
    else
    {
        FillStatistics();
    }
}

// Leaving the table closes the whole statistics screen, not just this page.
void GuiStatistic_Table::OnExitClicked()
{
    Hide();
    if (SingletonExists<GuiStatistics>())
    {
        GUISTATISTICS()->Hide();
    }
}

// Moves by years only for annual finances. The annual choice stays set when the view changes to
// the counts, which are listed by month, so the mode is tested as well. The other three move
// buttons follow the same rule.
void GuiStatistic_Table::OnStartClicked()
{
    m_navigation.Start(GetStatisticMonths(), m_financeMode && m_navigation.annual);
    Refill();
}

void GuiStatistic_Table::OnBackClicked()
{
    m_navigation.Back(GetStatisticMonths(), m_financeMode && m_navigation.annual);
    Refill();
}

void GuiStatistic_Table::OnNextClicked()
{
    m_navigation.Next(GetStatisticMonths(), m_financeMode && m_navigation.annual);
    Refill();
}

void GuiStatistic_Table::OnEndClicked()
{
    m_navigation.End(GetStatisticMonths(), m_financeMode && m_navigation.annual);
    Refill();
}

void GuiStatistic_Table::OnMonthlySelected()
{
    m_navigation.SelectMonthly(GetStatisticMonths());
    Refill();
}

void GuiStatistic_Table::OnAnnualSelected()
{
    m_navigation.SelectAnnual(GetStatisticMonths());
    Refill();
}

// Needs no months, unlike the other two selections, because FillFinances resets the first month
// itself.
void GuiStatistic_Table::OnCompleteSelected()
{
    m_navigation.SelectComplete();
    Refill();
}
