#include "window/summary_chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QGraphicsLayout>
#include <QLocale>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "platform/number_format.h"
#include "report/axis_scale.h"
#include "report/summary_table.h"
#include "window/budget_chart.h"
#include "window/text_conversion.h"

namespace quorvel {
namespace {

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

// A step of the amounts' axis needs the height of its label. Fewer than three steps would take
// the top far above the tallest bar; more than six are no easier to read off.
constexpr qreal kStepHeight = 15;
constexpr int kFewestSteps = 3;
constexpr int kMostSteps = 6;

// The window writes amounts with a decimal comma and without thousands separators.
QLocale AmountLocale() {
    QLocale locale(QLocale::German, QLocale::Germany);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace

SummaryChart::SummaryChart(QWidget* parent, const RegionalSettings& regional)
    : QChartView(new QChart, parent), regional_(regional) {
    QChart& chart = *this->chart();
    chart.setMargins(QMargins(0, 0, 0, 0));
    chart.layout()->setContentsMargins(0, 0, 0, 0);
    chart.setBackgroundRoundness(0);
    chart.legend()->setAlignment(Qt::AlignTop);
    chart.setLocalizeNumbers(true);
    chart.setLocale(AmountLocale());
    auto* series = new QStackedBarSeries;
    dialPrices_ = new QBarSet(tr("Dial price"));
    minutesPrices_ = new QBarSet(tr("Minutes price"));
    series->append(dialPrices_);
    series->append(minutesPrices_);
    chart.addSeries(series);
    groups_ = new QBarCategoryAxis;
    amounts_ = new QValueAxis;
    amounts_->setLabelFormat(QStringLiteral("%.2f"));
    chart.addAxis(groups_, Qt::AlignBottom);
    chart.addAxis(amounts_, Qt::AlignLeft);
    series->attachAxis(groups_);
    series->attachAxis(amounts_);
    connect(series, &QStackedBarSeries::hovered, this, [this](bool on, int index, QBarSet*) {
        if (on) {
            QToolTip::showText(QCursor::pos(), BarText(index), this);
        } else {
            QToolTip::hideText();
        }
    });
    connect(&chart, &QChart::plotAreaChanged, this, &SummaryChart::FitScale);
    setRenderHint(QPainter::Antialiasing);
    setFocusPolicy(Qt::ClickFocus);
}

void SummaryChart::Show(const CallSummary& summary, const std::vector<SummaryRow>& rows,
                        std::optional<double> budget) {
    // The chart draws outside the widget tree's fonts.
    chart()->legend()->setFont(font());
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
    ShowBudget(*chart(), budget);
    highest_ = std::max(static_cast<double>(highest), budget && !rows.empty() ? *budget : 0.0);
    fittedHeight_.reset();
    FitScale();
}

void SummaryChart::FitScale() {
    // A new scale can move the plot's edges by a line of labels, which must not make it
    // choose again: only a height that gains or loses a step does.
    const qreal height = chart()->plotArea().height();
    if (fitting_ || (fittedHeight_ && std::abs(height - *fittedHeight_) < kStepHeight)) {
        return;
    }
    fittedHeight_ = height;
    const int room = static_cast<int>(height / kStepHeight);
    const AxisScale scale = RoundAxisScale(highest_, std::clamp(room, kFewestSteps, kMostSteps));
    fitting_ = true;
    amounts_->setRange(0, scale.top);
    amounts_->setTickCount(scale.steps + 1);
    fitting_ = false;
}

void SummaryChart::ShowBars(int first, int count) {
    const QStringList labels = groups_->categories();
    if (labels.isEmpty()) {
        return;
    }
    const int last = std::min(static_cast<int>(labels.size()), first + count) - 1;
    groups_->setRange(labels[first], labels[last]);
}

}  // namespace quorvel
