#pragma once
// The statistics screen's table view (layer "statistic_tabmode"): the eight park counts by month,
// or the finances (one row per account type, then the park value, the profit and the deposit) by
// month, by calendar year or for the whole history, with the buttons that move through the
// months or years and pick the finance mode.
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiStatisticColumns.h"

#include <memory>
#include <string>
#include <vector>

namespace gui
{
class Button;
class Picture;
class Radiobutton;
using RadiobuttonGroup = std::vector<Radiobutton*>;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiStatistic_Table : public GuiAppContainer
{
public:
    // One row: its label cell and its last value cell.
    class TableEntry_t : public gui::Container
    {
    public:
        TableEntry_t();
        gui::Text* lastValue = nullptr;
        std::vector<gui::Text*> labels;
    };

    GuiStatistic_Table();
    ~GuiStatistic_Table() override;

    bool OnInit() override;
    void OnShow() override;

    void SetFinanceMode(bool finance);
    void FillStatistics();
    void FillFinances();
    void ClearRows();
    void AddRow(const std::wstring& label, const std::vector<std::wstring>& values, bool withBackground);

    void OnExitClicked();
    void OnStartClicked();
    void OnBackClicked();
    void OnNextClicked();
    void OnEndClicked();
    void OnMonthlySelected();
    void OnAnnualSelected();
    void OnCompleteSelected();

    bool IsFinanceMode() const { return m_financeMode; }
    const GuiStatisticNavigation& GetNavigation() const { return m_navigation; }
    // The rows of the table in view, top first.
    std::vector<TableEntry_t*> GetRows() const;
    const std::vector<gui::Text*>& GetColumnLabels() const { return m_columnLabels; }
    const std::vector<gui::Text*>& GetSumValues() const { return m_sumValues; }
    const std::vector<gui::Text*>& GetDepositValues() const { return m_depositValues; }
    const std::vector<gui::Text*>& GetRatingValues() const { return m_ratingValues; }
    gui::Radiobutton* GetMonthlyButton() const { return m_monthlyButton; }
    gui::Radiobutton* GetAnnualButton() const { return m_annualButton; }
    gui::Radiobutton* GetCompleteButton() const { return m_completeButton; }

private:
    void Refill();
    void SetHeaders(const std::vector<std::wstring>& headers);
    // Each value cell of the row shows its text while there is one, else it is hidden.
    static void ShowCells(const std::vector<gui::Text*>& cells, const std::vector<std::wstring>& texts);

    gui::Text* m_caption = nullptr;
    gui::Button* m_exitButton = nullptr;
    std::vector<gui::Picture*> m_rowBackgrounds;
    std::vector<gui::Picture*> m_fullRowBackgrounds;
    gui::Text* m_firstColumnLabel = nullptr;
    std::vector<gui::Text*> m_columnLabels;
    gui::Picture* m_rowBackgroundTemplate = nullptr;
    gui::Text* m_rowLabelTemplate = nullptr;
    std::vector<gui::Text*> m_valueTemplates;
    gui::Text* m_sumLabel = nullptr;
    std::vector<gui::Text*> m_sumValues;
    gui::Text* m_depositLabel = nullptr;
    std::vector<gui::Text*> m_depositValues;
    gui::Text* m_ratingLabel = nullptr;
    std::vector<gui::Text*> m_ratingValues;
    gui::Picture* m_captionBackground = nullptr;
    gui::Picture* m_bottomBackground = nullptr;
    gui::Picture* m_summaryBackground = nullptr;
    gui::ScrollableContainer* m_financeArea = nullptr;
    gui::ScrollableContainer* m_statisticArea = nullptr;
    bool m_financeMode = false;
    std::vector<std::string> m_accountTypes;
    gui::Text* m_periodLabel = nullptr;
    gui::Button* m_startButton = nullptr;
    gui::Button* m_backButton = nullptr;
    gui::Button* m_nextButton = nullptr;
    gui::Button* m_endButton = nullptr;
    std::shared_ptr<gui::RadiobuttonGroup> m_modeGroup;
    gui::Radiobutton* m_monthlyButton = nullptr;
    gui::Radiobutton* m_annualButton = nullptr;
    gui::Radiobutton* m_completeButton = nullptr;
    GuiStatisticNavigation m_navigation;
};
