#include "window/summary_page.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QGraphicsLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>

#include "analysis/window_services.h"
#include "platform/number_format.h"
#include "report/summary_table.h"
#include "settings/summary_settings.h"
#include "window/budget_chart.h"
#include "window/budget_field.h"
#include "window/controls.h"
#include "window/text_conversion.h"

namespace quorvel {
namespace {

constexpr int kTableRowHeight = 17;

// As many bars as keep their group's text readable under them at the window's size.
int BarsPerViewOf(SummaryGrouping grouping) {
    switch (grouping) {
        case SummaryGrouping::Month:
            return 6;
        case SummaryGrouping::Weekday:
            return 7;
        case SummaryGrouping::Hour:
            return 12;
        case SummaryGrouping::Day:
            return 8;
    }
    return 8;
}

// The text under a bar: the month the billing month starts in, the weekday's first three
// letters, the hour, the day without its year.
QString BarLabel(SummaryGrouping grouping, const std::string& rowLabel) {
    const QString label = ToQString(rowLabel);
    switch (grouping) {
        case SummaryGrouping::Month:
            return label.left(7);
        case SummaryGrouping::Weekday:
            return label.left(3);
        case SummaryGrouping::Hour:
            return label;
        case SummaryGrouping::Day:
            return label.mid(5);
    }
    return label;
}

// The window writes amounts with a decimal comma and without thousands separators.
QLocale AmountLocale() {
    QLocale locale(QLocale::German, QLocale::Germany);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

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

    chart_ = new QChart;
    chart_->setMargins(QMargins(0, 0, 0, 0));
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    chart_->setBackgroundRoundness(0);
    chart_->legend()->setAlignment(Qt::AlignTop);
    chart_->setLocalizeNumbers(true);
    chart_->setLocale(AmountLocale());
    auto* series = new QStackedBarSeries;
    dialPrices_ = new QBarSet(tr("Dial price"));
    minutesPrices_ = new QBarSet(tr("Minutes price"));
    series->append(dialPrices_);
    series->append(minutesPrices_);
    chart_->addSeries(series);
    groups_ = new QBarCategoryAxis;
    amounts_ = new QValueAxis;
    amounts_->setLabelFormat(QStringLiteral("%.2f"));
    chart_->addAxis(groups_, Qt::AlignBottom);
    chart_->addAxis(amounts_, Qt::AlignLeft);
    series->attachAxis(groups_);
    series->attachAxis(amounts_);
    connect(series, &QStackedBarSeries::hovered, this, [this](bool on, int index, QBarSet*) {
        if (on) {
            QToolTip::showText(QCursor::pos(), BarText(index), chCosts);
        } else {
            QToolTip::hideText();
        }
    });

    chCosts = Place<QChartView>(this, "chCosts", {4, 27, 433, 140}, chart_);
    chCosts->setRenderHint(QPainter::Antialiasing);
    chCosts->setFocusPolicy(Qt::ClickFocus);

    sbCosts = Place<QScrollBar>(this, "sbCosts", {4, 167, 433, 16}, Qt::Horizontal);
    sbCosts->setToolTip(tr("More bars"));
    connect(sbCosts, &QScrollBar::valueChanged, this, &SummaryPage::ShowBars);

    grSummary = Place<QTableWidget>(this, "grSummary", {4, 186, 433, 61});
    grSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys move through the cells; Tab goes on to the window's next control.
    grSummary->setTabKeyNavigation(false);
    grSummary->setSelectionBehavior(QAbstractItemView::SelectRows);
    grSummary->verticalHeader()->hide();
    grSummary->verticalHeader()->setDefaultSectionSize(kTableRowHeight);
    grSummary->horizontalHeader()->setHighlightSections(false);

    pnBudget = Place<BudgetField>(this, "pnBudget", {4, 250, 433, 21});

    connect(cbGrouping, &QComboBox::currentIndexChanged, this, [this] {
        seMonthStart->setEnabled(Grouping() == SummaryGrouping::Month);
        pnBudget->setEnabled(Grouping() == SummaryGrouping::Month);
        Refresh();
    });
}

QWidgetList SummaryPage::TabOrder() const {
    return {cbGrouping, seMonthStart, bCompare, chCosts, sbCosts, grSummary, pnBudget->eBudget};
}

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

void SummaryPage::SetMonthStart(int day) {
    const QSignalBlocker quiet(seMonthStart);
    seMonthStart->setValue(day);
}

void SummaryPage::Refresh() {
    stale_ = !isVisible();
    if (!stale_) {
        Rebuild();
    }
}

void SummaryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) {
        stale_ = false;
        Rebuild();
    }
}

void SummaryPage::Rebuild() {
    CallSummary summary(Grouping(), seMonthStart->value());
    if (!records_.Empty()) {
        records_.Replay(summary);
    }
    // Weekdays and hours have their rows even without a call; an empty run shows none.
    const std::vector<SummaryRow> rows =
        records_.Empty() ? std::vector<SummaryRow>{} : summary.Rows();
    ShowChart(summary, rows);
    ShowBudget(*chart_, Grouping() == SummaryGrouping::Month ? pnBudget->Budget() : std::nullopt);
    pnBudget->ShowStanding(summary, clock_, regional_);
    ShowTable(summary);
}

void SummaryPage::ShowChart(const CallSummary& summary, const std::vector<SummaryRow>& rows) {
    // The chart draws outside the widget tree's fonts.
    chart_->legend()->setFont(font());
    groups_->setLabelsFont(font());
    amounts_->setLabelsFont(font());

    QStringList labels;
    QList<qreal> dial;
    QList<qreal> minutes;
    barTexts_.clear();
    long double highest = 0;
    for (const SummaryRow& row : rows) {
        const std::string label = SummaryRowLabel(summary, row);
        labels.append(BarLabel(summary.Grouping(), label));
        dial.append(static_cast<qreal>(row.DialPrice.Value()));
        minutes.append(static_cast<qreal>(row.MinutesPrice.Value()));
        highest = std::max(highest, row.Total());
        barTexts_.append(tr("%1\nDial price: %2\nMinutes price: %3\nTotal: %4")
                             .arg(ToQString(label),
                                  ToQString(FormatCurrency(row.DialPrice.Value(), regional_)),
                                  ToQString(FormatCurrency(row.MinutesPrice.Value(), regional_)),
                                  ToQString(FormatCurrency(row.Total(), regional_))));
    }
    dialPrices_->remove(0, dialPrices_->count());
    minutesPrices_->remove(0, minutesPrices_->count());
    dialPrices_->append(dial);
    minutesPrices_->append(minutes);
    groups_->clear();
    groups_->append(labels);
    // One scale for every bar, so that paging compares like with like.
    amounts_->setRange(0, highest > 0 ? static_cast<qreal>(highest) : 1.0);
    amounts_->applyNiceNumbers();

    const int hidden = std::max(0, static_cast<int>(labels.size()) - BarsPerView());
    const QSignalBlocker quiet(sbCosts);
    sbCosts->setRange(0, hidden);
    sbCosts->setPageStep(BarsPerView());
    sbCosts->setValue(0);
    sbCosts->setEnabled(hidden > 0);
    ShowBars(0);
}

void SummaryPage::ShowBars(int first) {
    const QStringList labels = groups_->categories();
    if (labels.isEmpty()) {
        return;
    }
    const int last = std::min(static_cast<int>(labels.size()), first + BarsPerView()) - 1;
    groups_->setRange(labels[first], labels[last]);
}

void SummaryPage::ShowTable(const CallSummary& summary) {
    std::vector<std::vector<std::string>> cells = SummaryTableRows(summary, regional_);
    if (records_.Empty()) {
        cells.resize(1);
    }
    const std::vector<std::string>& heading = cells.front();
    grSummary->clear();
    grSummary->setColumnCount(static_cast<int>(heading.size()));
    grSummary->setRowCount(static_cast<int>(cells.size()) - 1);
    QStringList headings;
    for (const std::string& text : heading) {
        headings.append(ToQString(text));
    }
    grSummary->setHorizontalHeaderLabels(headings);
    // A pixel smaller than the window's font, so that all nine columns fit the page's width.
    QFont small = font();
    small.setPixelSize(std::max(1, font().pixelSize() - 1));
    grSummary->setFont(small);
    grSummary->horizontalHeader()->setFont(small);
    QFont bold = small;
    bold.setBold(true);
    for (std::size_t row = 1; row < cells.size(); ++row) {
        for (std::size_t column = 0; column < cells[row].size(); ++column) {
            auto* item = new QTableWidgetItem(ToQString(cells[row][column]));
            item->setTextAlignment(Qt::AlignVCenter |
                                   (column == 0 ? Qt::AlignLeft : Qt::AlignRight));
            if (row + 1 == cells.size()) {
                item->setFont(bold);
            }
            grSummary->setItem(static_cast<int>(row) - 1, static_cast<int>(column), item);
        }
    }
    grSummary->resizeColumnsToContents();
}

QString SummaryPage::BarText(int index) const { return barTexts_.value(index); }

int SummaryPage::FirstBarInView() const { return sbCosts->value(); }

int SummaryPage::BarsPerView() const { return BarsPerViewOf(Grouping()); }

}  // namespace quorvel
