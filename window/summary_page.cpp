/*
 * Sums the last run's calls and draws the result on the page and, once it has been opened, in a
 * separate window. A changed grouping or an outside call goes to Refresh(), which has Rebuild()
 * replay the records into summary_, or sets stale_ while neither place is visible; showEvent() and
 * OpenWindow() then make up for it. Both places draw from the one summary_, so it is renewed
 * before either is drawn. Budget edits and clicks on the save buttons only leave as signals.
 */
#include "window/summary_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

#include "analysis/window_services.h"
#include "settings/summary_settings.h"
#include "window/budget_field.h"
#include "window/controls.h"
#include "window/pinned_last_row_table.h"
#include "window/summary_chart.h"
#include "window/summary_view.h"
#include "window/summary_window.h"
#include "window/top_calls_table.h"

namespace quorvel {
namespace {

// At most two rows and the totals below the chart, until the user moves the splitter: the
// budget takes a line of the page.
constexpr int kPageTableRows = 3;

}  // namespace

SummaryPage::SummaryPage(QWidget* parent, const RunRecords& records,
                         const RegionalSettings& regional, const Clock& clock)
    : QWidget(parent), records_(records), regional_(regional), clock_(clock) {
    SetHelpContext(this, kHelpSummary);

    Label29 = Place<QLabel>(this, "Label29", {4, 7, 64, 13}, tr("&Group by:"));
    cbGrouping = Place<QComboBox>(this, "cbGrouping", {70, 3, 84, 21});
    cbGrouping->addItems({tr("Month"), tr("Weekday"), tr("Hour")});
    cbGrouping->setToolTip(tr("Sum the calls by month, weekday or hour of the day"));
    Label29->setBuddy(cbGrouping);

    Label30 = Place<QLabel>(this, "Label30", {160, 7, 112, 13}, tr("Month &starts on day:"));
    seMonthStart = Place<QSpinBox>(this, "seMonthStart", {274, 3, 42, 21});
    seMonthStart->setRange(kFirstMonthStart, kLastMonthStart);
    seMonthStart->setToolTip(tr("The day of the month on which your bill's month begins"));
    Label30->setBuddy(seMonthStart);

    bCompare = Place<QPushButton>(this, "bCompare", {322, 2, 115, 23}, tr("Co&mpare tariffs..."));
    bCompare->setToolTip(tr("Price these calls under the tariffs of other settings files"));
    bCompare->setAutoDefault(true);

    view_ = Place<SummaryView>(this, "SummaryView", {4, 27, 433, 194}, regional);
    chCosts = view_->chCosts;
    sbCosts = view_->sbCosts;
    grSummary = view_->grSummary;
    view_->KeepTableRows(kPageTableRows);

    pnBudget = Place<BudgetField>(this, "pnBudget", {4, 225, 433, 21});
    connect(pnBudget, &BudgetField::edited, this, [this] { emit budgetEdited(pnBudget); });

    bSaveChart = Place<QPushButton>(this, "bSaveChart", {212, 248, 105, 23}, tr("Save c&hart..."));
    bSaveChart->setToolTip(tr("Save the chart as a PNG or SVG picture"));
    bSaveChart->setAutoDefault(true);
    connect(bSaveChart, &QPushButton::clicked, this,
            [this] { emit saveChartClicked(view_->chCosts); });
    bOpenWindow =
        Place<QPushButton>(this, "bOpenWindow", {322, 248, 115, 23}, tr("Open in a &window"));
    bOpenWindow->setToolTip(tr("Show the chart and the table in a window of their own"));
    bOpenWindow->setAutoDefault(true);
    connect(bOpenWindow, &QPushButton::clicked, this, &SummaryPage::OpenWindow);

    // Connected last, because addItems() already moves the index from -1 to 0 and the handler uses
    // seMonthStart and pnBudget, which are made after it.
    connect(cbGrouping, &QComboBox::currentIndexChanged, this, [this] {
        seMonthStart->setEnabled(Grouping() == SummaryGrouping::Month);
        pnBudget->setEnabled(Grouping() == SummaryGrouping::Month);
        if (window_ != nullptr) {
            window_->pnBudget->setEnabled(pnBudget->isEnabled());
        }
        Refresh();
    });
}

QWidgetList SummaryPage::TabOrder() const {
    return {cbGrouping, seMonthStart,      bCompare,   chCosts,    sbCosts,
            grSummary,  pnBudget->eBudget, bSaveChart, bOpenWindow};
}

// The indexes follow the order of the items added in the constructor; no selection, index -1,
// counts as Month.
SummaryGrouping SummaryPage::Grouping() const {
    switch (cbGrouping->currentIndex()) {
        case 1:
            return SummaryGrouping::Weekday;
        case 2:
            return SummaryGrouping::Hour;
        default:
            return SummaryGrouping::Month;
    }
}

// The blocked signal also means no redraw: a Refresh() has to follow before the summary uses the
// new day.
void SummaryPage::SetMonthStart(int day) {
    const QSignalBlocker quiet(seMonthStart);
    seMonthStart->setValue(day);
}

// Assigns stale_ both ways, so a refresh in view also clears an older mark. Several calls while
// hidden cost one Rebuild() at the next showing.
void SummaryPage::Refresh() {
    stale_ = !InView();
    if (!stale_) {
        Rebuild();
    }
}

// Only the fields change here; the charts read the budget at the next Rebuild() or ShowInWindow().
void SummaryPage::SetBudget(std::optional<double> budget) {
    pnBudget->SetBudget(budget);
    if (window_ != nullptr) {
        window_->pnBudget->SetBudget(budget);
    }
}

void SummaryPage::OpenWindow() {
    if (window_ == nullptr) {
        window_ = new SummaryWindow(this, regional_);
        connect(window_->bSaveChart, &QPushButton::clicked, this,
                [this] { emit saveChartClicked(window_->view->chCosts); });
        connect(window_->pnBudget, &BudgetField::edited, this,
                [this] { emit budgetEdited(window_->pnBudget); });
        connect(window_, &SummaryWindow::helpRequested, this, &SummaryPage::helpRequested);
        // A new window has missed the earlier SetBudget() calls and grouping changes, so it takes
        // over the page's state.
        window_->pnBudget->SetBudget(pnBudget->Budget());
        window_->pnBudget->setEnabled(pnBudget->isEnabled());
    }
    // Rebuild() fills the window too, as window_ is set by now. Otherwise summary_ still stands
    // and is drawn without replaying the records.
    if (stale_) {
        stale_ = false;
        Rebuild();
    } else {
        ShowInWindow();
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void SummaryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) {
        stale_ = false;
        Rebuild();
    }
}

// isVisible() is also false when a parent is hidden, as on another page of the notebook.
bool SummaryPage::InView() const {
    return isVisible() || (window_ != nullptr && window_->isVisible());
}

// Starts from a new CallSummary, so nothing of the former run or grouping remains. A window that
// was opened and then closed is filled as well.
void SummaryPage::Rebuild() {
    summary_ = CallSummary(Grouping(), seMonthStart->value());
    if (!records_.Empty()) {
        records_.Replay(summary_);
    }
    view_->Show(summary_, records_.Empty(), ChartBudget());
    pnBudget->ShowStanding(summary_, clock_, regional_);
    if (window_ != nullptr) {
        ShowInWindow();
    }
}

std::optional<double> SummaryPage::ChartBudget() const {
    return Grouping() == SummaryGrouping::Month ? pnBudget->Budget() : std::nullopt;
}

// Needs window_ set and summary_ current. The dearest calls come straight from the records, so the
// grouping has no effect on them.
void SummaryPage::ShowInWindow() {
    window_->view->Show(summary_, records_.Empty(), ChartBudget());
    window_->pnBudget->ShowStanding(summary_, clock_, regional_);
    window_->grTopCalls->Show(records_, regional_);
}

QString SummaryPage::BarText(int index) const { return view_->chCosts->BarText(index); }

int SummaryPage::FirstBarInView() const { return view_->FirstBarInView(); }

int SummaryPage::BarsPerView() const { return view_->BarsPerView(); }

}  // namespace quorvel
