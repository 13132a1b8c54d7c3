/*
 * Shows a table of texts whose last row is drawn by a second view laid over the first. Fill loads
 * the model, hides all but the last row in the second view and measures the texts; SpreadColumns
 * then shares out the width and PlacePinnedRow positions the overlay. Resizing, scrolling and
 * geometry updates place the overlay anew. The views stay in step through the shared model and
 * selection, equal row heights and the connections for column widths and sideways scrolling.
 */
#include "window/pinned_last_row_table.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "window/table_row_height.h"
#include "window/text_conversion.h"

namespace quorvel {
namespace {

// Both views need exactly this height, because HeightForRows and PlacePinnedRow calculate with the
// constant instead of asking the header.
void FixRowHeight(QTableView& view) {
    QHeaderView& rows = *view.verticalHeader();
    rows.hide();
    rows.setMinimumSectionSize(kTableRowHeight);
    rows.setDefaultSectionSize(kTableRowHeight);
    rows.setSectionResizeMode(QHeaderView::Fixed);
}

}  // namespace

PinnedLastRowTable::PinnedLastRowTable(QWidget* parent)
    : QTableWidget(parent), pinned_(new QTableView(this)) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrow keys move through the cells; Tab goes on to the window's next control.
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolled to its end, the table's own last row lies exactly under the pinned one.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FixRowHeight(*this);

    pinned_->setObjectName(QStringLiteral("PinnedRow"));
    // The model comes first: setModel gives a view a new selection model, which would undo the
    // sharing.
    pinned_->setModel(model());
    pinned_->setSelectionModel(selectionModel());
    pinned_->setSelectionBehavior(QAbstractItemView::SelectRows);
    pinned_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pinned_->setFocusPolicy(Qt::NoFocus);
    pinned_->setFrameShape(QFrame::NoFrame);
    pinned_->horizontalHeader()->hide();
    pinned_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    pinned_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pinned_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FixRowHeight(*pinned_);
    connect(horizontalHeader(), &QHeaderView::sectionResized, pinned_,
            [this](int column, int, int width) { pinned_->setColumnWidth(column, width); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, pinned_->horizontalScrollBar(),
            &QScrollBar::setValue);
    pinned_->hide();
}

// Needs at least the heading, and no row longer than it, since the heading sets the column count.
// Five entries in cells give four table rows: entry 4 lands in row 3, is bold and is pinned. With
// a heading alone, last is -1 and the pinned view is hidden.
void PinnedLastRowTable::Fill(const std::vector<std::vector<std::string>>& cells) {
    const std::vector<std::string>& heading = cells.front();
    clear();
    setColumnCount(static_cast<int>(heading.size()));
    setRowCount(static_cast<int>(cells.size()) - 1);
    QStringList headings;
    for (const std::string& text : heading) {
        headings.append(ToQString(text));
    }
    setHorizontalHeaderLabels(headings);
    QFont bold = font();
    bold.setBold(true);
    for (std::size_t row = 1; row < cells.size(); ++row) {
        for (std::size_t column = 0; column < cells[row].size(); ++column) {
            auto* item = new QTableWidgetItem(ToQString(cells[row][column]));
            item->setTextAlignment(Qt::AlignVCenter |
                                   (column == 0 ? Qt::AlignLeft : Qt::AlignRight));
            if (row + 1 == cells.size()) {
                item->setFont(bold);
            }
            setItem(static_cast<int>(row) - 1, static_cast<int>(column), item);
        }
    }
    const int last = rowCount() - 1;
    // Goes over every row, because the row that was last in an earlier fill may now have to be
    // hidden.
    for (int row = 0; row <= last; ++row) {
        pinned_->setRowHidden(row, row != last);
    }
    textWidths_.clear();
    for (int column = 0; column < columnCount(); ++column) {
        textWidths_.push_back(
            std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column)));
    }
    SpreadColumns();
    // Copied outright, because SpreadColumns sets only widths that differ and sectionResized is
    // silent for the others.
    for (int column = 0; column < columnCount(); ++column) {
        pinned_->setColumnWidth(column, columnWidth(column));
    }
    pinned_->setVisible(last >= 0);
    PlacePinnedRow();
}

int PinnedLastRowTable::HeightForRows(int rows) const {
    return horizontalHeader()->sizeHint().height() + rows * kTableRowHeight + 2 * frameWidth();
}

void PinnedLastRowTable::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    PlacePinnedRow();
}

void PinnedLastRowTable::scrollContentsBy(int dx, int dy) {
    QTableWidget::scrollContentsBy(dx, dy);
    PlacePinnedRow();
}

void PinnedLastRowTable::updateGeometries() {
    QTableWidget::updateGeometries();
    SpreadColumns();
    PlacePinnedRow();
}

// Text widths of 50, 60 and 70 in a room of 200 leave 20 spare: each column gets 20 / 3 = 6 and
// the first two one more for the remainder, giving 57, 67 and 76, together 200. If the texts need
// more than the room, nothing is added and the table scrolls sideways.
void PinnedLastRowTable::SpreadColumns() {
    const int count = static_cast<int>(textWidths_.size());
    if (count == 0) {
        return;
    }
    int texts = 0;
    for (const int width : textWidths_) {
        texts += width;
    }
    // Measured on the room without scroll bars, less the vertical one if the rows need it: the
    // room then decides whether either shows, and the columns never make them come and go.
    const QSize room = maximumViewportSize();
    const bool rowsFit = verticalHeader()->length() <= room.height();
    const int width = room.width() - (rowsFit ? 0 : verticalScrollBar()->sizeHint().width());
    const int spare = std::max(0, width - texts);
    for (int column = 0; column < count; ++column) {
        const int spread = textWidths_[static_cast<std::size_t>(column)] + spare / count +
                           (column < spare % count ? 1 : 0);
        // A changed width makes the view update its geometries, which calls this function again;
        // leaving equal widths alone ends that circle.
        if (columnWidth(column) != spread) {
            setColumnWidth(column, spread);
        }
    }
}

// Take rows of 20 and a view of 100 as an example. The last of 3 rows lies at 40 and the overlay
// covers it there; the last of 10 rows, at 180, is held at 80. The outer max keeps the overlay at
// 0 when the view is lower than one row.
void PinnedLastRowTable::PlacePinnedRow() {
    const int last = rowCount() - 1;
    if (last < 0) {
        return;
    }
    const QRect area = viewport()->geometry();
    // Where the row lies in the table's own rows, unless that is below the view.
    const int top =
        std::max(0, std::min(rowViewportPosition(last), area.height() - kTableRowHeight));
    pinned_->setGeometry(area.left(), area.top() + top, area.width(), kTableRowHeight);
    // Set again after the geometry, as a scroll bar clamps its value to a range that changes with
    // the width.
    pinned_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

}  // namespace quorvel
