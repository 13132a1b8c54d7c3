/*
 * Lays out the budget row and keeps the number last given to SetBudget. Typing does not change
 * that number: the field only emits edited(), and the receiver has to read the text and call
 * SetBudget. ShowStanding works from the kept number too, so it must be called again after a
 * change.
 */
#include "window/budget_field.h"

#include <QLabel>
#include <QLineEdit>

#include "report/month_budget.h"
#include "report/summary_budget.h"
#include "settings/settings_file.h"
#include "window/controls.h"
#include "window/text_conversion.h"

namespace quorvel {

BudgetField::BudgetField(QWidget* parent) : QWidget(parent) {
    Label31 = Place<QLabel>(this, "Label31", {0, 4, 64, 13}, tr("&Budget:"));
    eBudget = PlaceField(this, "eBudget", {66, 0, 84, 21}, QString(),
                         tr("What a billing month may cost; empty for no budget"));
    Label31->setBuddy(eBudget);
    lBudgetStanding = Place<QLabel>(this, "lBudgetStanding", {156, 4, 277, 13});
    lBudgetStanding->setToolTip(tr("The last billing month's cost against the budget"));
    connect(eBudget, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes without a change. Clearing the flag before the signal makes
        // Enter followed by leaving the field report one edit, not two.
        if (eBudget->isModified()) {
            eBudget->setModified(false);
            emit edited();
        }
    });
}

void BudgetField::SetBudget(std::optional<double> budget) {
    budget_ = budget;
    // setText() resets the modified flag, so a budget set by the program is not reported as a
    // user's edit.
    eBudget->setText(budget ? ToQString(FormatSettingsNumber(*budget)) : QString());
}

void BudgetField::ShowStanding(const CallSummary& summary, const Clock& clock,
                               const RegionalSettings& regional) {
    // `last` can hold a value only when budget_ does, which is what allows *budget_ below.
    const std::optional<LastMonth> last =
        budget_ ? LastMonthOf(summary, clock.Today()) : std::nullopt;
    lBudgetStanding->setText(
        last ? ToQString(BudgetStandingText(last->cost, *budget_, last->projected, regional))
             : QString());
}

}  // namespace quorvel
