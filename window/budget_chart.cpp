#include "window/budget_chart.h"

#include <QBarCategoryAxis>
#include <QBarLegendMarker>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QStackedBarSeries>

namespace quorvel {
namespace {

const QString kLineName = QStringLiteral("BudgetLine");
const QString kOverDialName = QStringLiteral("OverBudgetDial");
const QString kOverMinutesName = QStringLiteral("OverBudgetMinutes");
const QColor kLineColor(0x20, 0x20, 0x20);
// Reds, dark and light as the default theme's dial and minutes colours are.
const QColor kOverDialColor(0x9a, 0x1b, 0x1b);
const QColor kOverMinutesColor(0xe0, 0x4b, 0x3a);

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

void RemoveBudget(QChart& chart, QStackedBarSeries& bars) {
    for (QBarSet* set : bars.barSets()) {
        if (set->objectName() == kOverDialName || set->objectName() == kOverMinutesName) {
            bars.remove(set);
        }
    }
    if (QLineSeries* line = LineOf(chart)) {
        chart.removeSeries(line);
        delete line;
    }
}

QBarSet* AddOverBudgetSet(QStackedBarSeries& bars, const QString& name, const QString& label,
                          const QColor& color, int count) {
    auto* set = new QBarSet(label);
    set->setObjectName(name);
    set->setColor(color);
    set->setBorderColor(color);
    set->append(QList<qreal>(count, 0));
    bars.append(set);
    return set;
}

void AddLine(QChart& chart, QStackedBarSeries& bars, double budget, int count) {
    auto* line = new QLineSeries;
    line->setObjectName(kLineName);
    line->setName(QObject::tr("Budget"));
    QPen pen(kLineColor);
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    line->setPen(pen);
    // Category i is centred on x = i, so the line runs from the first bar's left edge to the
    // last one's right edge.
    line->append({QPointF(-0.5, budget), QPointF(count - 0.5, budget)});
    chart.addSeries(line);
    for (QAbstractAxis* axis : bars.attachedAxes()) {
        line->attachAxis(axis);
    }
}

}  // namespace

void ShowBudget(QChart& chart, std::optional<double> budget) {
    QStackedBarSeries* bars = BarsOf(chart);
    if (bars == nullptr) {
        return;
    }
    RemoveBudget(chart, *bars);
    const QList<QBarSet*> sets = bars->barSets();
    const int count = sets.size() == 2 ? static_cast<int>(sets[0]->count()) : 0;
    if (!budget || count == 0) {
        return;
    }
    // Selected bars would take a colour of their own too, but Qt 6.4 draws the selection of
    // other bars than those selected once the axis shows a range of the categories.
    QBarSet* overDial = AddOverBudgetSet(*bars, kOverDialName, QObject::tr("Over budget (dial)"),
                                         kOverDialColor, count);
    QBarSet* overMinutes = AddOverBudgetSet(*bars, kOverMinutesName, QObject::tr("Over budget"),
                                            kOverMinutesColor, count);
    for (int bar = 0; bar < count; ++bar) {
        if (sets[0]->at(bar) + sets[1]->at(bar) > *budget) {
            overDial->replace(bar, sets[0]->at(bar));
            overMinutes->replace(bar, sets[1]->at(bar));
            sets[0]->replace(bar, 0);
            sets[1]->replace(bar, 0);
        }
    }
    AddLine(chart, *bars, *budget, count);
    // After the line: a new series renews the legend's markers.
    for (QLegendMarker* marker : chart.legend()->markers(bars)) {
        if (static_cast<QBarLegendMarker*>(marker)->barset() == overDial) {
            marker->setVisible(false);
        }
    }
}

}  // namespace quorvel
