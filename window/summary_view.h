#pragma once

#include <QWidget>
#include <optional>

#include "analysis/call_summary.h"
#include "platform/regional_settings.h"

class QResizeEvent;
class QScrollBar;
class QSplitter;

namespace quorvel {

class PinnedLastRowTable;
class SummaryChart;

// A summary as a chart above the table of its rows, with a splitter between them. The chart
// shows as many bars as its width keeps readable and pages through the others with a scroll
// bar, which shows only when there are more; the table's totals row stays in view. The
// regional settings outlive the view.
class SummaryView : public QWidget {
    Q_OBJECT

public:
    SummaryView(const RegionalSettings& regional, QWidget* parent);

    // An empty run shows no rows and no totals, though weekdays and hours always have rows.
    void Show(const CallSummary& summary, bool emptyRun, std::optional<double> budget);

    // How many bars the chart shows at most, and the index of the first in view.
    int BarsPerView() const;
    int FirstBarInView() const;
    // From now on the splitter gives the table the height of its heading and rows, of at
    // most `most` rows, and the chart the rest, until the user moves it.
    void KeepTableRows(int most);

    SummaryChart* chCosts;
    QScrollBar* sbCosts;
    PinnedLastRowTable* grSummary;
    QSplitter* splitter;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Fits the scroll bar to the bars and shows the bars from its value on.
    void PageBars();
    void FitTableRows();

    const RegionalSettings& regional_;
    SummaryGrouping grouping_ = SummaryGrouping::Month;
    int mostTableRows_ = 0;  // 0: the splitter stays where it is
    bool splitByUser_ = false;
};

}  // namespace quorvel
