#pragma once

#include <QChartView>
#include <QStringList>
#include <optional>
#include <vector>

#include "analysis/call_summary.h"
#include "platform/regional_settings.h"

class QBarCategoryAxis;
class QBarSet;
class QValueAxis;

namespace quorvel {

// The costs of a summary's rows as stacked bars of dial and minutes prices, one bar a row, all
// on the round scale of the tallest, so that paging compares like with like; with a budget,
// also its line and the bars above it in colours of their own, on a scale that reaches the
// line. The regional settings outlive the chart.
class SummaryChart : public QChartView {
    Q_OBJECT

public:
    SummaryChart(QWidget* parent, const RegionalSettings& regional);

    void Show(const CallSummary& summary, const std::vector<SummaryRow>& rows,
              std::optional<double> budget);
    // Shows at most `count` bars, from bar `first` on.
    void ShowBars(int first, int count);

    int BarCount() const { return static_cast<int>(barTexts_.size()); }
    // What hovering over bar `index` shows.
    QString BarText(int index) const { return barTexts_.value(index); }

private:
    // The round scale of the tallest bar with as many steps as the chart's height has room for.
    void FitScale();

    const RegionalSettings& regional_;
    QBarSet* dialPrices_;
    QBarSet* minutesPrices_;
    QBarCategoryAxis* groups_;
    QValueAxis* amounts_;
    QStringList barTexts_;
    double highest_ = 0;
    std::optional<qreal> fittedHeight_;  // the plot's height that the scale was chosen for
    bool fitting_ = false;
};

}  // namespace quorvel
