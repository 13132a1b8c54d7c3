/*
 * Stacks a chart with its scroll bar above a table and keeps two fits: the number of bars to the
 * width, and the table's height to its rows. Show() draws a summary and applies both, and
 * resizeEvent() applies them again. The scroll bar's value is the one record of the first bar in
 * view.
 */
#include "window/summary_view.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "report/summary_table.h"
#include "window/pinned_last_row_table.h"
#include "window/summary_chart.h"

namespace quorvel {
namespace {

// The width of a bar that keeps its group's text readable under it: six months, seven weekdays
// or twelve hours on the Summary page.
int BarWidthOf(SummaryGrouping grouping) {
    // The page's view is 433 wide: 433 / 72 = 6, 433 / 61 = 7 and 433 / 36 = 12. Months and hours
    // leave one pixel to spare, so a wider bar there costs one in view.
    switch (grouping) {
        case SummaryGrouping::Month:
            return 72;
        case SummaryGrouping::Weekday:
            return 61;
        case SummaryGrouping::Hour:
            return 36;
        case SummaryGrouping::Day:
            return 54;
    }
    return 54;
}

}  // namespace

SummaryView::SummaryView(const RegionalSettings& regional, QWidget* parent)
    : QWidget(parent), regional_(regional) {
    auto* bars = new QWidget;
    chCosts = new SummaryChart(bars, regional);
    chCosts->setObjectName(QStringLiteral("chCosts"));
    sbCosts = new QScrollBar(Qt::Horizontal, bars);
    sbCosts->setObjectName(QStringLiteral("sbCosts"));
    sbCosts->setToolTip(tr("More bars"));
    sbCosts->hide();
    connect(sbCosts, &QScrollBar::valueChanged, this, &SummaryView::PageBars);
    auto* barsLayout = new QVBoxLayout(bars);
    barsLayout->setContentsMargins(0, 0, 0, 0);
    barsLayout->setSpacing(0);
    barsLayout->addWidget(chCosts, 1);
    barsLayout->addWidget(sbCosts);

    grSummary = new PinnedLastRowTable(nullptr);
    grSummary->setObjectName(QStringLiteral("grSummary"));

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("SummarySplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(bars);
    splitter->addWidget(grSummary);
    // A taller view gives its room to the chart; the table keeps what it was given.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // setSizes() does not emit splitterMoved, so FitTableRows() does not switch itself off.
    connect(splitter, &QSplitter::splitterMoved, this, [this] { splitByUser_ = true; });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

void SummaryView::Show(const CallSummary& summary, bool emptyRun, std::optional<double> budget) {
    grouping_ = summary.Grouping();
    chCosts->Show(summary, emptyRun ? std::vector<SummaryRow>{} : summary.Rows(), budget);
    // Back to the first bar. A value that is already 0 sends no signal, hence the direct
    // PageBars(), which needs the new grouping_ and bar count.
    sbCosts->setValue(0);
    PageBars();

    std::vector<std::vector<std::string>> cells = SummaryTableRows(summary, regional_);
    if (emptyRun) {
        cells.resize(1);
    }
    // A pixel smaller than the window's font, so that all nine columns fit the page's width.
    QFont small = font();
    // Expects a font sized in pixels, as pixelSize() is -1 for one sized in points.
    small.setPixelSize(std::max(1, font().pixelSize() - 1));
    grSummary->setFont(small);
    grSummary->Fill(cells);
    FitTableRows();
}

int SummaryView::BarsPerView() const { return std::max(1, width() / BarWidthOf(grouping_)); }

int SummaryView::FirstBarInView() const { return sbCosts->value(); }

void SummaryView::KeepTableRows(int most) {
    mostTableRows_ = most;
    FitTableRows();
}

// An empty table still gets the height of one row. With at most 3, six rows get the height of
// three. The count must not be negative, since std::clamp needs its bounds in order.
void SummaryView::FitTableRows() {
    if (mostTableRows_ == 0 || splitByUser_) {
        return;
    }
    const int table =
        grSummary->HeightForRows(std::clamp(grSummary->rowCount(), 1, mostTableRows_));
    splitter->setSizes({std::max(0, height() - splitter->handleWidth() - table), table});
}

void SummaryView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The number of bars depends on the width alone; the split depends on the height.
    if (event->size().width() != event->oldSize().width()) {
        PageBars();
    }
    FitTableRows();
}

void SummaryView::PageBars() {
    const int perView = BarsPerView();
    const int hidden = std::max(0, chCosts->BarCount() - perView);
    {
        // With 15 bars and 6 in view the range is 0 to 9. If a wider view then holds 8, the range
        // ends at 7 and a value of 9 drops to 7; unblocked, that would call PageBars() again from
        // within. ShowBars() reads the value afterwards.
        const QSignalBlocker quiet(sbCosts);
        sbCosts->setRange(0, hidden);
        sbCosts->setPageStep(perView);
    }
    sbCosts->setVisible(hidden > 0);
    chCosts->ShowBars(sbCosts->value(), perView);
}

}  // namespace quorvel
