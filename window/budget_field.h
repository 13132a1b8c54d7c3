#pragma once

#include <QWidget>
#include <optional>

#include "analysis/call_summary.h"
#include "platform/date.h"
#include "platform/regional_settings.h"

class QLabel;
class QLineEdit;

namespace quorvel {

// The budget of a billing month on the Summary page: its caption, the edit field, and the
// last billing month's standing against it. The field takes the tariff's number format.
class BudgetField : public QWidget {
    Q_OBJECT

public:
    explicit BudgetField(QWidget* parent);

    // Shows `budget` in the settings number format, or an empty field for none, and keeps it.
    void SetBudget(std::optional<double> budget);
    std::optional<double> Budget() const { return budget_; }

    // States the last billing month of a summary by month against the budget, with its
    // projection while today falls within it; blank without a budget or month rows.
    void ShowStanding(const CallSummary& summary, const Clock& clock,
                      const RegionalSettings& regional);

    QLabel* Label31;
    QLineEdit* eBudget;
    QLabel* lBudgetStanding;

signals:
    // The user changed the field's text and then left it or pressed Enter.
    void edited();

private:
    std::optional<double> budget_;
};

}  // namespace quorvel
