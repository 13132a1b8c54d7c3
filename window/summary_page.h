#pragma once

#include <QStringList>
#include <QWidget>

#include "analysis/call_summary.h"
#include "platform/date.h"
#include "platform/regional_settings.h"
#include "report/run_records.h"

class QBarCategoryAxis;
class QBarSet;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTableWidget;
class QValueAxis;

namespace quorvel {

class BudgetField;

// Page 4 of the notebook: the costs of the last analysis run by month, weekday or hour of the
// day, as a stacked bar chart of dial and minutes prices and as the table of the summary rows.
// It shows what `records` holds when Refresh() is called, or when it is shown after a Refresh()
// while hidden: summing a large run's records takes longer than showing its lines. By month,
// the chart also shows the budget, and the page the last month's standing against it, as of the
// clock's today. The records, the regional settings and the clock outlive the page.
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
    BudgetField* pnBudget;
    QChartView* chCosts;
    QScrollBar* sbCosts;
    QTableWidget* grSummary;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Rebuild();
    void ShowChart(const CallSummary& summary, const std::vector<SummaryRow>& rows);
    void ShowTable(const CallSummary& summary);
    void ShowBars(int first);

    const RunRecords& records_;
    const RegionalSettings& regional_;
    const Clock& clock_;
    QChart* chart_;
    QBarSet* dialPrices_;
    QBarSet* minutesPrices_;
    QBarCategoryAxis* groups_;
    QValueAxis* amounts_;
    QStringList barTexts_;
    bool stale_ = false;  // a Refresh() came while the page was hidden
};

}  // namespace quorvel
