#include "window/budget_chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <array>

namespace quorvel {
namespace {

const QString kLineName = QStringLiteral("BudgetLine");
const QColor kLineColor(0x20, 0x20, 0x20);
// For the dial and the minutes part of a bar above the budget: reds as the default theme's
// blues and greens are light and dark.
const std::array<QColor, 2> kOverBudgetColors = {QColor(0x9a, 0x1b, 0x1b),
                                                 QColor(0xe0, 0x4b, 0x3a)};

QStackedBarSeries* BarsOf(const QChart& chart) {
    for (QAbstractSeries* series : chart.series()) {
        if (auto* bars = qobject_cast<QStackedBarSeries*>(series)) {
            return bars;
        }
    }
    return nullptr;
}

QLineSeries* LineOf(const QChart& chart) {
    for (QAbstractSeries* series : chart.series()) {
        if (series->objectName() == kLineName) {
            return qobject_cast<QLineSeries*>(series);
        }
    }
    return nullptr;
}

QLineSeries* AddLine(QChart& chart, QStackedBarSeries& bars) {
    auto* line = new QLineSeries;
    line->setObjectName(kLineName);
    line->setName(QObject::tr("Budget"));
    QPen pen(kLineColor);
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    line->setPen(pen);
    chart.addSeries(line);
    for (QAbstractAxis* axis : bars.attachedAxes()) {
        line->attachAxis(axis);
    }
    return line;
}

}  // namespace

void ShowBudget(QChart& chart, std::optional<double> budget) {
    QStackedBarSeries* bars = BarsOf(chart);
    if (bars == nullptr) {
        return;
    }
    const QList<QBarSet*> sets = bars->barSets();
    const int count = sets.isEmpty() ? 0 : static_cast<int>(sets.front()->count());
    for (int set = 0; set < sets.size(); ++set) {
        sets[set]->deselectAllBars();
        sets[set]->setSelectedColor(kOverBudgetColors[std::size_t(set) % kOverBudgetColors.size()]);
    }
    QLineSeries* line = LineOf(chart);
    if (!budget || count == 0) {
        // Removed rather than hidden, so that the legend names no budget.
        if (line != nullptr) {
            chart.removeSeries(line);
            delete line;
        }
        return;
    }
    if (line == nullptr) {
        line = AddLine(chart, *bars);
    }
    // Category i is centred on x = i, so the line runs from the first bar's left edge to the
    // last one's right edge.
    line->replace({QPointF(-0.5, *budget), QPointF(count - 0.5, *budget)});
    for (int bar = 0; bar < count; ++bar) {
        qreal total = 0;
        for (const QBarSet* set : sets) {
            total += set->at(bar);
        }
        if (total > *budget) {
            for (QBarSet* set : sets) {
                set->selectBar(bar);
            }
        }
    }
    for (QAbstractAxis* axis : bars->attachedAxes()) {
        if (auto* amounts = qobject_cast<QValueAxis*>(axis); amounts && amounts->max() < *budget) {
            amounts->setMax(*budget);
            amounts->applyNiceNumbers();
        }
    }
}

}  // namespace quorvel
