#pragma once

#include <QCoreApplication>

class QWidget;

namespace quorvel {

class ComparisonWindow;
class ControllerServices;
class SummaryPage;
struct WindowState;

// The handlers of the Summary page: the month start and the budget, which are kept in a section
// of their own, and the comparison of the last run's tariff with those of other settings files.
class SummaryController {
    Q_DECLARE_TR_FUNCTIONS(SummaryController)

public:
    // The comparison window is one of `window`'s own.
    SummaryController(SummaryPage& page, QWidget& window, ControllerServices& services,
                      WindowState& state);

    // Shows the month start the file holds, without a change event.
    void LoadMonthStart();
    // Shows the budget the file holds.
    void LoadBudget();

    void seMonthStartChange();
    // Takes the budget field's text, in the tariff's number format, and keeps it in the file; a
    // text that is no budget fails with the conversion's message and keeps the last budget.
    void eBudgetChange();
    void bCompareClick();

private:
    SummaryPage& page_;
    QWidget& window_;
    ControllerServices& services_;
    WindowState& state_;
    ComparisonWindow* comparison_ = nullptr;
};

}  // namespace quorvel
