#include "window/comparison_window.h"

#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <optional>

#include "platform/number_format.h"
#include "window/escape_closes.h"
#include "window/text_conversion.h"

namespace quorvel {
namespace {

constexpr int kRowHeight = 18;
// The narrowest the reason why a tariff could not be priced wraps in, on a small screen.
constexpr int kNarrowestNote = 200;
enum Column { kTariff, kDials, kConnects, kMinutesPrice, kDialPrice, kTotal, kDifference, kNote };

// A cell that sorts by the number it stands for; cells without one sort after all others.
class NumberItem : public QTableWidgetItem {
public:
    NumberItem(const QString& text, std::optional<long double> number) : QTableWidgetItem(text) {
        setData(Qt::UserRole,
                number ? static_cast<double>(*number) : std::numeric_limits<double>::infinity());
        setTextAlignment(Qt::AlignVCenter | Qt::AlignRight);
    }
    bool operator<(const QTableWidgetItem& other) const override {
        return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
    }
};

QString Money(long double amount, const RegionalSettings& regional) {
    return ToQString(FormatCurrency(amount, regional));
}

}  // namespace

ComparisonWindow::ComparisonWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ComparisonWindow"));
    setWindowTitle(tr("Tariff comparison"));
    grComparison = new QTableWidget(this);
    grComparison->setObjectName(QStringLiteral("grComparison"));
    grComparison->setColumnCount(kNote + 1);
    grComparison->setHorizontalHeaderLabels({tr("Tariff"), tr("Dials"), tr("Connects"),
                                             tr("Minutes price"), tr("Dial price"), tr("Total"),
                                             tr("Difference"), QString()});
    grComparison->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grComparison->setSelectionBehavior(QAbstractItemView::SelectRows);
    grComparison->verticalHeader()->hide();
    grComparison->verticalHeader()->setMinimumSectionSize(kRowHeight);
    grComparison->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grComparison->setWordWrap(true);
    grComparison->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grComparison);
}

void ComparisonWindow::Show(const std::vector<TariffResult>& results,
                            const RegionalSettings& regional) {
    grComparison->setSortingEnabled(false);
    grComparison->setRowCount(static_cast<int>(results.size()));
    // A plain value and a flag: g++ 12 takes a read of the optional here for an uninitialised one.
    const std::optional<long double> first = results.empty() ? std::nullopt : TotalOf(results[0]);
    const bool hasBase = first.has_value();
    const long double base = first.value_or(0);
    QFont bold = font();
    bold.setBold(true);
    for (int row = 0; row < static_cast<int>(results.size()); ++row) {
        const TariffResult& result = results[static_cast<std::size_t>(row)];
        const std::optional<long double> total = TotalOf(result);
        const bool cheapest = IsCheapest(result, results);
        const auto put = [&](int column, QTableWidgetItem* item) {
            if (cheapest) {
                item->setFont(bold);
            }
            grComparison->setItem(row, column, item);
        };
        put(kTariff, new QTableWidgetItem(ToQString(result.Name)));
        if (!total) {
            for (int column = kDials; column < kNote; ++column) {
                put(column, new NumberItem(QString(), std::nullopt));
            }
            auto* note = new QTableWidgetItem(ToQString(result.Message));
            note->setToolTip(note->text());
            put(kNote, note);
            continue;
        }
        const TTotals& totals = *result.Totals;
        put(kDials, new NumberItem(QString::number(totals.Dials), totals.Dials));
        put(kConnects, new NumberItem(QString::number(totals.Connects), totals.Connects));
        put(kMinutesPrice, new NumberItem(Money(totals.MinutesTotal.Value(), regional),
                                          totals.MinutesTotal.Value()));
        put(kDialPrice,
            new NumberItem(Money(totals.DialTotal.Value(), regional), totals.DialTotal.Value()));
        put(kTotal, new NumberItem(Money(*total, regional), *total));
        if (hasBase) {
            put(kDifference, new NumberItem(Money(*total - base, regional), *total - base));
        } else {
            put(kDifference, new NumberItem(QString(), std::nullopt));
        }
        put(kNote, new QTableWidgetItem(cheapest ? tr("cheapest") : QString()));
    }
    FitToRows();
    // In the order given until the user picks a column.
    grComparison->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grComparison->setSortingEnabled(true);
    show();
    // Every column and row in view: the table asks for its contents' size, which the style
    // settles once the window shows; unlike adjustSize(), as wide as the screen allows.
    resize(sizeHint().boundedTo(screen()->availableGeometry().size()));
    grComparison->horizontalHeader()->setStretchLastSection(true);
    raise();
    activateWindow();
}

void ComparisonWindow::FitToRows() {
    // A stretched last column would keep the window's width.
    QHeaderView& columns = *grComparison->horizontalHeader();
    columns.setStretchLastSection(false);
    grComparison->resizeColumnsToContents();
    // The notes take the screen's width that the figures leave, and wrap in it.
    const QRect screen = this->screen()->availableGeometry();
    const int figures = columns.length() - grComparison->columnWidth(kNote);
    const int chrome = width() - grComparison->viewport()->width();
    const int room = screen.width() * 9 / 10 - figures - chrome;
    grComparison->setColumnWidth(
        kNote, std::min(grComparison->columnWidth(kNote), std::max(room, kNarrowestNote)));
    grComparison->resizeRowsToContents();
}

void ComparisonWindow::keyPressEvent(QKeyEvent* event) {
    if (!EscapeCloses(*this, *event)) {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace quorvel
