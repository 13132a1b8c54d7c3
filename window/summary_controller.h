#pragma once

#include <QCoreApplication>

class QWidget;

namespace quorvel {

class ComparisonWindow;
class ControllerServices;
class SummaryPage;
struct WindowState;

// The handlers of the Summary page: the month start, which is kept in a file of its own, and
// the comparison of the last run's tariff with those of other settings files.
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

private:
    SummaryPage& page_;
    QWidget& window_;
    ControllerServices& services_;
    WindowState& state_;
    ComparisonWindow* comparison_ = nullptr;
};

}  // namespace quorvel
