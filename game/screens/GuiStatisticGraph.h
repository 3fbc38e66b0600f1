#pragma once
// The statistics screen's chart view (layer "statistic_chartmode"): line charts of the recorded
// months drawn into a 256 x 256 pixel canvas, a list of the series beside it whose buttons show
// and hide each one, the minimum and maximum drawn, and how far back the chart reaches (monthly,
// annual, complete). The shown series survive hiding the page.
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiStatisticChart.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class DynamicTexture;
namespace gui
{
class Button;
class GuiTexture;
class Picture;
class Radiobutton;
using RadiobuttonGroup = std::vector<Radiobutton*>;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiStatistic_Graph : public GuiAppContainer
{
public:
    // One series row: its name in the series colour and the buttons that hide and show it.
    class ListEntry_t : public gui::Container
    {
    public:
        explicit ListEntry_t(GuiStatistic_Graph* page);
        void OnHideSeriesClicked();
        void OnShowSeriesClicked();

        GuiStatistic_Graph* owner = nullptr;
        gui::Text* label = nullptr;
        gui::Button* showButton = nullptr;
        gui::Button* hideButton = nullptr;
        std::uint32_t index = 0;
    };

    GuiStatistic_Graph();
    ~GuiStatistic_Graph() override;

    // A new canvas and its GUI texture on the chart picture; false when either cannot be made.
    // It stands for the layer's reload, and OnInit runs it, so every load makes them anew.
    bool Reload() override;
    bool OnInit() override;
    bool ReadCustomConfig(const DataObjectRef& config) override;

    // The finance series (else the park counts); the screen sets it before it shows the page.
    void SetSeriesSet(bool finance);
    void RebuildSeriesList();
    void CollectSeries();
    // False when the chart picture shows no canvas texture.
    bool DrawChart();
    void AddSeriesEntry(const std::wstring& label, std::uint32_t index, bool shown, bool withBackground);
    void ClearSeriesList();

    static GuiStatisticColour ParseHexColor(const std::string& text) { return GuiStatisticParseHexColor(text); }

    void OnMonthlySelected();
    void OnAnnualSelected();
    void OnCompleteSelected();
    void OnExitClicked();
    void OnPeriodClicked() {}

    const GuiStatisticChartSetup& GetSetup() const { return m_setup; }
    const std::vector<ChartSeries>& GetSeries() const { return m_series; }
    const std::vector<std::wstring>& GetXLabels() const { return m_xLabels; }
    const std::vector<ListEntry_t*>& GetEntries() const { return m_entries; }
    const std::vector<GuiStatisticColour>& GetColours() const { return m_colours; }
    const DynamicTexture* GetCanvas() const { return m_canvas.get(); }
    gui::Text* GetMinLabel() const { return m_minLabel; }
    gui::Text* GetMaxLabel() const { return m_maxLabel; }
    const std::vector<gui::Text*>& GetColumnLabels() const { return m_columnLabels; }

private:
    friend class ListEntry_t;
    // The series and the chart again, when the page is loaded.
    void Redraw();
    void ReleaseChartTexture();

    GuiStatisticChartSetup m_setup;
    gui::Picture* m_chart = nullptr;
    gui::Button* m_exitButton = nullptr;
    gui::Text* m_minLabel = nullptr;
    gui::Text* m_maxLabel = nullptr;
    gui::Text* m_caption = nullptr;
    gui::Text* m_periodLabel = nullptr;
    gui::Button* m_startButton = nullptr;
    gui::Button* m_backButton = nullptr;
    gui::Button* m_nextButton = nullptr;
    gui::Button* m_endButton = nullptr;
    std::shared_ptr<gui::RadiobuttonGroup> m_modeGroup;
    gui::Radiobutton* m_monthlyButton = nullptr;
    gui::Radiobutton* m_annualButton = nullptr;
    gui::Radiobutton* m_completeButton = nullptr;
    gui::Text* m_firstColumnLabel = nullptr;
    std::vector<gui::Text*> m_columnLabels;
    gui::Text* m_rowLabelTemplate = nullptr;
    gui::Button* m_showButtonTemplate = nullptr;
    gui::Button* m_hideButtonTemplate = nullptr;
    gui::Picture* m_rowBackgroundTemplate = nullptr;
    gui::Picture* m_swatchTemplate = nullptr;
    std::vector<gui::Picture*> m_rowBackgrounds;
    gui::ScrollableContainer* m_seriesArea = nullptr;
    std::vector<ListEntry_t*> m_entries;
    std::vector<GuiStatisticColour> m_colours;
    std::int32_t m_canvasWidth = 256;
    std::int32_t m_canvasHeight = 256;
    std::unique_ptr<DynamicTexture> m_canvas;
    gui::GuiTexture* m_chartTexture = nullptr;
    std::vector<ChartSeries> m_series;
    std::vector<std::wstring> m_xLabels;
};
