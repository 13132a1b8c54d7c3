#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace quorvel {

class ComparisonWindow;
class ControllerServices;
class SummaryChart;
class SummaryPage;
struct WindowState;

// The handlers of the Summary page: the month start, which is kept in a file of its own, the
// comparison of the last run's tariff with those of other settings files, and saving a chart
// of the page or of the Summary window as a picture.
class SummaryController {
    Q_DECLARE_TR_FUNCTIONS(SummaryController)

public:
    // The comparison window is one of `window`'s own.
    SummaryController(SummaryPage& page, QWidget& window, ControllerServices& services,
                      WindowState& state);

    // Shows the month start the file holds, without a change event.
    void LoadMonthStart();

    void seMonthStartChange();
    void bCompareClick();
    // PNG or SVG, as the save dialog's file type says.
    void SaveChart(SummaryChart& chart);

private:
    SummaryPage& page_;
    QWidget& window_;
    ControllerServices& services_;
    WindowState& state_;
    ComparisonWindow* comparison_ = nullptr;
    // The last chart saved, where and as what; the next save asks there first.
    QString chartFile_;
    QString chartFilter_;
};

}  // namespace quorvel
