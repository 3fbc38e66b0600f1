/*
 * Runs the chart page: a list of series that can be switched on and off, the chart picture with
 * its labels, and buttons for the time scale. OnInit finds and binds the controls and ends in
 * Reload, which creates the canvas and wraps its device texture for the picture. The setup is the
 * shared state: row and mode buttons change it and call Redraw, which collects the series and then
 * draws them. Changing the series set alone redraws nothing, so the list must be rebuilt and the
 * chart redrawn afterwards. The picture's texture has to be released before its canvas is replaced
 * or destroyed.
 */
#include "game/screens/GuiStatisticGraph.h"

#include "base/GameObject/GameObject.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/utilities/DynamicTexture.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/guidx/GuiTextureDX.h"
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

namespace
{
using GraphHandler = void (GuiStatistic_Graph::*)();

// Spares the binding calls in OnInit the template arguments.
Callback<void>* GraphCallback(GuiStatistic_Graph* page, GraphHandler handler)
{
    return NewCallback<MethodCallback<GuiStatistic_Graph, void>>(page, handler);
}

// A clone of a row button at its template's height inside the list, in front of the row.
gui::Button* GraphRowButton(GuiStatistic_Graph::ListEntry_t* row, const gui::Button& source, const gui::Container& list,
                            bool visible, void (GuiStatistic_Graph::ListEntry_t::*handler)())
{
    gui::Button* button = source.Clone();
    row->AddChild(button, true, true);
    // A template at 130 and a list at 100 put the button at 30 within its row. This takes both
    // positions as measured from the same origin.
    button->SetRelPosY(source.relY - list.relY, true);
    button->SetVisible(visible);
    button->AddEventHandler(gui::GuiEventClicked,
                            NewCallback<MethodCallback<GuiStatistic_Graph::ListEntry_t, void>>(row, handler));
    return button;
}
} // namespace

// The row keeps a plain pointer to the page, and its click handlers change the page's mask through
// it, so the page must be alive whenever a row can be clicked.
GuiStatistic_Graph::ListEntry_t::ListEntry_t(GuiStatistic_Graph* page)
    : gui::Container(nullptr, gui::GuiTypeContainer), owner(page)
{
}

// Handles the click on showButton, which is visible while the series is shown; the click takes the
// series out and swaps the two buttons.
void GuiStatistic_Graph::ListEntry_t::OnHideSeriesClicked()
{
    // The finance accounts and the park counts have separate masks, so a choice in one set
    // survives a switch to the other.
    std::uint32_t& mask = owner->m_setup.masks[owner->m_setup.financeMode ? 0 : 1];
    // Rows from 32 on have no bit in the mask. They get 0, which also avoids an undefined shift,
    // and the test below then ignores the click.
    const std::uint32_t bit = index < 32 ? 1u << index : 0u;
    if (mask & bit)
    {
        mask &= ~bit;
        showButton->SetVisible(false);
        hideButton->SetVisible(true);
        owner->Redraw();
    }
}

void GuiStatistic_Graph::ListEntry_t::OnShowSeriesClicked()
{
    std::uint32_t& mask = owner->m_setup.masks[owner->m_setup.financeMode ? 0 : 1];
    const std::uint32_t bit = index < 32 ? 1u << index : 0u;
    // The test of bit itself matters for rows from 32 on: without it the buttons would swap
    // although no series can appear.
    if (bit && !(mask & bit))
    {
        mask |= bit;
        showButton->SetVisible(true);
        hideButton->SetVisible(false);
        owner->Redraw();
    }
}

GuiStatistic_Graph::GuiStatistic_Graph() : GuiAppContainer(nullptr, L"statistic_chartmode", gui::GuiTypeContainer) {}

GuiStatistic_Graph::~GuiStatistic_Graph()
{
    // Members are destroyed after this body, so the canvas behind the texture still exists while
    // the picture lets go of it.
    ReleaseChartTexture();
}

// Works in a fixed order: wait for the render thread, take the texture off the picture, release
// it, forget it. A second call does nothing, so both Reload and the destructor may call it.
void GuiStatistic_Graph::ReleaseChartTexture()
{
    if (m_chartTexture)
    {
        // The chart never draws a released texture, not even on the render thread.
        gui::WaitForGuiRenderThread();
        // The picture is cleared only if it still shows this texture; another one set in the
        // meantime stays.
        if (m_chart && m_chart->texture == m_chartTexture)
        {
            m_chart->SetTexture(nullptr, 1.0f, 1.0f);
        }
        gui::ReleasePooledTexture(m_chartTexture);
        m_chartTexture = nullptr;
    }
}

bool GuiStatistic_Graph::ReadCustomConfig(const DataObjectRef& config)
{
    // A missing list is no error: the colours stay as they are, and the chart draws series without
    // one in white.
    if (!config || !config->HasStringListByName("graphcolors"))
    {
        return true;
    }
    // Cleared first, so reading the configuration again replaces the colours instead of appending
    // to them. Entry i belongs to series i in either set.
    m_colours.clear();
    for (const std::string& entry : *config->StringListAtByName("graphcolors"))
    {
        m_colours.push_back(ParseHexColor(entry));
    }
    return true;
}

// Looks up the controls in stages and returns false at the first one missing, so the handlers and
// drawing steps can rely on what was found. Reload comes last because it puts its texture on the
// chart picture found here.
bool GuiStatistic_Graph::OnInit()
{
    GuiStatisticTextsIgnoreClicks(this);
    m_chart = GuiStatisticFind<gui::Picture>(this, L"chart", gui::GuiTypePicture);
    m_minLabel = GuiStatisticFind<gui::Text>(this, L"minvalue", gui::GuiTypeText);
    m_maxLabel = GuiStatisticFind<gui::Text>(this, L"maxvalue", gui::GuiTypeText);
    m_caption = GuiStatisticFind<gui::Text>(this, L"captiontext", gui::GuiTypeText);
    if (!m_chart || !m_minLabel || !m_maxLabel || !m_caption)
    {
        return false;
    }
    // Each part moves in front of the ones before it, so the two value labels end up over the
    // chart.
    for (gui::Component* part : {static_cast<gui::Component*>(m_chart), static_cast<gui::Component*>(m_minLabel),
                                 static_cast<gui::Component*>(m_maxLabel)})
    {
        part->BringToFront();
    }
    if (!GuiBindButton(this, L"exitstatistic", m_exitButton, GraphCallback(this, &GuiStatistic_Graph::OnExitClicked),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    m_firstColumnLabel = GuiStatisticFind<gui::Text>(this, L"tablabelcol1", gui::GuiTypeText);
    if (!m_firstColumnLabel || !GuiGetElementRow(L"tablabelcol", m_columnLabels, this, false) ||
        !GuiGetElementColumn(L"tabback", m_rowBackgrounds, this))
    {
        return false;
    }
    // Null entries must go, because the loop below and DrawChart dereference every label.
    std::erase(m_columnLabels, nullptr);
    for (gui::Text* label : m_columnLabels)
    {
        label->SetAlignmentFlags(34);
    }
    m_rowLabelTemplate = GuiStatisticFind<gui::Text>(this, L"rawlabel", gui::GuiTypeText);
    m_showButtonTemplate = GuiStatisticFind<gui::Button>(this, L"enable", gui::GuiTypeButton);
    m_hideButtonTemplate = GuiStatisticFind<gui::Button>(this, L"disable", gui::GuiTypeButton);
    m_rowBackgroundTemplate = GuiStatisticFind<gui::Picture>(this, L"containerback", gui::GuiTypePicture);
    m_swatchTemplate = GuiStatisticFind<gui::Picture>(this, L"rawlabelbackcolor", gui::GuiTypePicture);
    if (!m_rowLabelTemplate || !m_showButtonTemplate || !m_hideButtonTemplate || !m_rowBackgroundTemplate ||
        !m_swatchTemplate)
    {
        return false;
    }
    // These controls serve only as patterns for the rows, so they are hidden themselves and their
    // clones get their place in the list.
    for (gui::Component* part :
         {static_cast<gui::Component*>(m_rowLabelTemplate), static_cast<gui::Component*>(m_showButtonTemplate),
          static_cast<gui::Component*>(m_hideButtonTemplate), static_cast<gui::Component*>(m_rowBackgroundTemplate),
          static_cast<gui::Component*>(m_swatchTemplate)})
    {
        part->SetVisible(false);
    }
    m_seriesArea = GuiStatisticFind<gui::ScrollableContainer>(this, L"tab", gui::GuiTypeScrollableContainer);
    if (!m_seriesArea || !GuiAttachScrollBar(m_seriesArea, this, L"charttabscroll_top", L"charttabscroll_bottom",
                                             L"chartscroll_back", L"charttabscroll_thumb", true))
    {
        return false;
    }
    GuiStatisticSetupList(m_seriesArea, m_rowBackgrounds.front());
    m_periodLabel = GuiStatisticFind<gui::Text>(this, L"periodlabel", gui::GuiTypeText);
    if (!m_periodLabel)
    {
        return false;
    }
    // The period buttons of the chart have nothing to do.
    for (auto [name, button] : {std::pair{L"start", &m_startButton}, std::pair{L"back", &m_backButton},
                                std::pair{L"next", &m_nextButton}, std::pair{L"end", &m_endButton}})
    {
        if (!GuiBindButton(this, name, *button, GraphCallback(this, &GuiStatistic_Graph::OnPeriodClicked),
                           gui::GuiEventClicked, true))
        {
            return false;
        }
    }
    // One group for all three modes, so that they exclude each other.
    m_modeGroup = std::make_shared<gui::RadiobuttonGroup>();
    if (!GuiBindRadioButton(this, L"monthly_on", L"monthly_off", m_modeGroup, false, m_monthlyButton,
                            GraphCallback(this, &GuiStatistic_Graph::OnMonthlySelected)) ||
        !GuiBindRadioButton(this, L"annual_on", L"annual_off", m_modeGroup, false, m_annualButton,
                            GraphCallback(this, &GuiStatistic_Graph::OnAnnualSelected)) ||
        !GuiBindRadioButton(this, L"complete_on", L"complete_off", m_modeGroup, false, m_completeButton,
                            GraphCallback(this, &GuiStatistic_Graph::OnCompleteSelected)))
    {
        return false;
    }
    // Monthly matches the step of 1 month that the setup starts with.
    GuiStatisticCheck(m_monthlyButton);
    // The row backgrounds and the two frame pictures go behind the other controls, which they
    // would otherwise cover.
    std::vector<gui::Component*> behind(m_rowBackgrounds.begin(), m_rowBackgrounds.end());
    behind.push_back(FindChild(L"statisticback_bottom", gui::GuiTypePicture, false, false));
    behind.push_back(FindChild(L"statisticback_caption", gui::GuiTypePicture, false, false));
    GuiStatisticSendToBack(this, behind);
    return Reload();
}

bool GuiStatistic_Graph::Reload()
{
    // The old texture wraps the old canvas's device texture, so it must go before the next line
    // destroys that canvas.
    ReleaseChartTexture();
    m_canvas = std::make_unique<DynamicTexture>();
    // The size is checked before the casts, as a negative number would turn into a huge unsigned
    // one.
    if (m_canvasWidth <= 0 || m_canvasHeight <= 0 ||
        !m_canvas->Create(static_cast<std::uint32_t>(m_canvasWidth), static_cast<std::uint32_t>(m_canvasHeight)))
    {
        return false;
    }
    // Filled and uploaded before the picture gets the texture, so the chart starts black.
    m_canvas->Clear(255);
    m_canvas->Upload();
    IDirect3DTexture9* device = m_canvas->PrepareDeviceTexture();
    gui::GuiTextureManager* textures = gui::GUITEXTUREMANAGER();
    // Only the DirectX texture class can take a device texture from outside; with any other kind
    // the cast yields null and the page fails to load.
    auto* texture = device ? dynamic_cast<GuiTextureDX*>(textures->CreateTexture()) : nullptr;
    if (!texture)
    {
        return false;
    }
    texture->SetExternalTexture(device);
    textures->Add(texture, gui::GuiTextureManager::List::First);
    // Remembered only once it is in the manager's list, so ReleaseChartTexture gets either a
    // registered texture or null.
    m_chartTexture = texture;
    m_chart->SetTexture(texture, 1.0f, 1.0f);
    m_chart->SetUVPos(0.0f, 0.0f, false);
    m_chart->SetUVSize(1.0f, 1.0f, false);
    m_chart->UpdateLayout();
    return true;
}

// Sets the flag only. The rows and the chart still show the other set until RebuildSeriesList and
// Redraw run.
void GuiStatistic_Graph::SetSeriesSet(bool finance)
{
    m_setup.financeMode = finance;
}

void GuiStatistic_Graph::ClearSeriesList()
{
    if (m_seriesArea)
    {
        // The entries are plain pointers to the list's rows, so both are emptied together and no
        // pointer to a removed row remains.
        m_seriesArea->DeleteItems();
    }
    m_entries.clear();
}

// Builds the rows anew from the current set and its mask, which is how button states follow the
// setup. Before the page is loaded it does nothing.
void GuiStatistic_Graph::RebuildSeriesList()
{
    if (!loaded || !m_seriesArea)
    {
        return;
    }
    // Read before the rows go and restored after the list has taken in the new ones, so a rebuild
    // doesn't jump back to the top.
    const float scroll = GuiStatisticScrollPosition(m_seriesArea);
    ClearSeriesList();
    m_seriesArea->ResetGrid();
    if (m_setup.financeMode)
    {
        const std::vector<std::string> accounts = GetStatisticAccountTypes();
        for (std::uint32_t i = 0; i < accounts.size(); ++i)
        {
            // Accounts from index 32 on still get a row, but always as hidden, since CollectSeries
            // charts only the first 32.
            const bool shown = i < 32 && (m_setup.masks[0] & (1u << i));
            AddSeriesEntry(GuiStatisticText(ToWide(accounts[i])), i, shown, i % 2 == 1);
        }
    }
    else
    {
        // The eight counts fit the mask, so no check against 32 is needed here.
        for (std::uint32_t i = 0; i < StatisticMonthData::kCountCount; ++i)
        {
            AddSeriesEntry(GuiStatisticText(ToWide(kGuiStatisticCountKeys[i])), i, (m_setup.masks[1] & (1u << i)) != 0,
                           i % 2 == 1);
        }
    }
    m_seriesArea->ChildrenChanged();
    GuiStatisticRestoreScroll(m_seriesArea, scroll);
}

// The index must be the series' place in its set, because it selects the colour here and the mask
// bit in the click handlers.
void GuiStatistic_Graph::AddSeriesEntry(const std::wstring& label, std::uint32_t index, bool shown, bool withBackground)
{
    if (!loaded || !m_seriesArea)
    {
        return;
    }
    auto* row = new ListEntry_t(this);
    m_seriesArea->AddToGrid(row, true, false);
    if (withBackground)
    {
        GuiStatisticAddRowBackground(row, *m_rowBackgroundTemplate);
    }
    row->label = GuiStatisticAddRowText(row, *m_rowLabelTemplate, *m_seriesArea, label);
    // The label takes the line's colour as a legend, scaled from 0-255 to 0-1, so 255 becomes 1.0;
    // its own alpha is kept. Beyond the colour list it keeps the template's colour.
    if (index < m_colours.size())
    {
        const GuiStatisticColour& colour = m_colours[index];
        row->label->SetColor(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, row->label->ownColor.a,
                             true);
        row->label->UpdateInheritedColor();
    }
    // Both buttons are created at once and exactly one is visible; the click handlers only swap
    // them.
    row->showButton =
        GraphRowButton(row, *m_showButtonTemplate, *m_seriesArea, shown, &ListEntry_t::OnHideSeriesClicked);
    row->hideButton =
        GraphRowButton(row, *m_hideButtonTemplate, *m_seriesArea, !shown, &ListEntry_t::OnShowSeriesClicked);
    row->index = index;
    m_entries.push_back(row);
}

// Reads the months afresh each time, so a redraw also takes in months recorded since the last one.
void GuiStatistic_Graph::CollectSeries()
{
    const std::vector<StatisticMonthData> months = GetStatisticMonths();
    if (m_caption)
    {
        GuiStatisticSetText(m_caption, GuiStatisticText(m_setup.financeMode ? L"profitandloss" : L"infrastructure"));
    }
    // The account names are needed for the finance set only, so the counts pass an empty list.
    GuiStatisticCollectSeries(months, m_setup.financeMode ? GetStatisticAccountTypes() : std::vector<std::string>{},
                              m_colours, m_setup, GuiStatisticMonthHeaderText, m_series, m_xLabels);
}

// Draws what CollectSeries stored, with the same setup, so the positions of values and labels
// agree. It returns false when there is no usable canvas.
bool GuiStatistic_Graph::DrawChart()
{
    if (!m_chart || !m_canvas || !m_canvas->IsValid())
    {
        return false;
    }
    // The render thread may be drawing the chart: the pixels change between its frames.
    gui::WaitForGuiRenderThread();
    const GuiStatisticChartRange range =
        GuiStatisticDrawChart(*m_canvas, m_series, m_setup.steps, m_setup.monthsPerStep);
    GuiStatisticSetText(m_minLabel, L"Min: " + GuiStatisticChartNumber(range.min));
    GuiStatisticSetText(m_maxLabel, L"Max: " + GuiStatisticChartNumber(range.max));
    // Labels are filled from the right, as the newest month sits at the right edge. With 30 months
    // and a step of 12 the last three labels get months 29, 17 and 5, and the rest are hidden.
    std::int64_t k = static_cast<std::int64_t>(m_xLabels.size()) - 1;
    for (auto label = m_columnLabels.rbegin(); label != m_columnLabels.rend(); ++label)
    {
        if (k < 0)
        {
            (*label)->SetVisible(false);
            continue;
        }
        GuiStatisticSetText(*label, m_xLabels[static_cast<std::size_t>(k)]);
        (*label)->SetVisible(true);
        // A complete chart without months steps by nothing; one label then names the month.
        k -= m_setup.monthsPerStep > 0 ? m_setup.monthsPerStep : static_cast<std::int64_t>(m_xLabels.size());
    }
    return m_canvas->PrepareDeviceTexture() != nullptr;
}

void GuiStatistic_Graph::Redraw()
{
    // Handlers may run before the page is loaded; the setup then keeps the change, and a later
    // redraw shows it.
    if (loaded)
    {
        CollectSeries();
        DrawChart();
    }
}

void GuiStatistic_Graph::OnMonthlySelected()
{
    m_setup.monthsPerStep = 1;
    Redraw();
}

void GuiStatistic_Graph::OnAnnualSelected()
{
    // With 6 steps the chart spans 72 months and so shows up to 73 values.
    m_setup.monthsPerStep = 12;
    Redraw();
}

void GuiStatistic_Graph::OnCompleteSelected()
{
    const std::size_t count = GetStatisticMonths().size();
    // Divides by seven rounding up: 30 months give 36 / 7 = 5 months between labels. Without a
    // record the step is 0, the span is 0 and only the zero line is drawn.
    m_setup.monthsPerStep = static_cast<std::int32_t>((count + 6) / 7);
    Redraw();
}

void GuiStatistic_Graph::OnExitClicked()
{
    Hide();
    // The statistics window is hidden too, but only if it exists, so closing the page doesn't ask
    // for a missing one.
    if (SingletonExists<GuiStatistics>())
    {
        GUISTATISTICS()->Hide();
    }
}
