#pragma once

#include <QWidget>
#include <optional>

#include "analysis/call_summary.h"
#include "platform/date.h"
#include "platform/regional_settings.h"
#include "report/run_records.h"

class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTableWidget;

namespace quorvel {

class BudgetField;
class SummaryChart;
class SummaryView;
class SummaryWindow;

// Page 4 of the notebook: the costs of the last analysis run by month, weekday or hour of the
// day, as a stacked bar chart of dial and minutes prices and as the table of the summary rows,
// on the page and, on request, in a window of their own. It shows what `records` holds when
// Refresh() is called, or when it or the window is shown after a Refresh() while both were
// hidden: summing a large run's records takes longer than showing its lines. By month, the chart
// also shows the budget, and the page and the window the last month's standing against it, as
// of the clock's today. The records, the regional settings and the clock outlive the page.
class SummaryPage : public QWidget {
    Q_OBJECT

public:
    SummaryPage(QWidget* parent, const RunRecords& records, const RegionalSettings& regional,
                const Clock& clock);

    QWidgetList TabOrder() const;

    SummaryGrouping Grouping() const;
    // Sets the spin box without a change event.
    void SetMonthStart(int day);
    void Refresh();
    // Shows `budget` in the page's and the window's fields, without an edit event.
    void SetBudget(std::optional<double> budget);

    // Shows the Summary window, made the first time.
    void OpenWindow();
    // Null until the window is first opened.
    SummaryWindow* Window() const { return window_; }

    // What hovering over bar `index` shows.
    QString BarText(int index) const;
    // The index of the first bar in view, and how many bars the chart shows at most.
    int FirstBarInView() const;
    int BarsPerView() const;

    QLabel* Label29;
    QComboBox* cbGrouping;
    QLabel* Label30;
    QSpinBox* seMonthStart;
    QPushButton* bCompare;
    QChartView* chCosts;
    QScrollBar* sbCosts;
    QTableWidget* grSummary;
    QPushButton* bSaveChart;
    QPushButton* bOpenWindow;
    BudgetField* pnBudget;

signals:
    // "Save chart..." on the page or in the Summary window; `chart` is the one it showed on.
    void saveChartClicked(quorvel::SummaryChart* chart);
    // The user changed the budget on the page or in the window; `field` is the one edited.
    void budgetEdited(quorvel::BudgetField* field);
    // F1 in the Summary window.
    void helpRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool InView() const;
    void Rebuild();
    // The month view's budget, none for the other views.
    std::optional<double> ChartBudget() const;
    void ShowInWindow();

    const RunRecords& records_;
    SummaryView* view_;
    SummaryWindow* window_ = nullptr;
    const RegionalSettings& regional_;
    const Clock& clock_;
    CallSummary summary_{SummaryGrouping::Month};
    bool stale_ = false;  // a Refresh() came while the page and the window were hidden
};

}  // namespace quorvel
