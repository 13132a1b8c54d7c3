#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace quorvel {

class BudgetField;
class ComparisonWindow;
class ControllerServices;
class SummaryChart;
class SummaryPage;
struct WindowState;

// The handlers of the Summary page: the month start and the budget, which are kept in a section
// of their own, the comparison of the last run's tariff with those of other settings files, and
// saving a chart of the page or of the Summary window as a picture.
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
    // Takes the text of `field`, the page's or the Summary window's, in the tariff's number
    // format, and keeps it in the file; a text that is no budget fails with the conversion's
    // message and keeps the last budget.
    void eBudgetChange(BudgetField& field);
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
