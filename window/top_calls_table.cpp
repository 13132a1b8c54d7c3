/*
 * Fills a read-only table with the dearest calls of a run. Show replays the records into a
 * TopCalls collector, has TopCallsTableRows turn the result into text, and copies that text into
 * items. The columns are then sized to their contents, and the table's fixed width follows from
 * them.
 */
#include "window/top_calls_table.h"

#include <QHeaderView>
#include <QScrollBar>

#include "report/top_calls.h"
#include "window/table_row_height.h"
#include "window/text_conversion.h"

namespace quorvel {

TopCallsTable::TopCallsTable(QWidget* parent) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(kTableRowHeight);
    verticalHeader()->setDefaultSectionSize(kTableRowHeight);
    horizontalHeader()->setHighlightSections(false);
}

void TopCallsTable::Show(const RunRecords& records, const RegionalSettings& regional) {
    TopCalls top(kShownCalls);
    records.Replay(top);
    const std::vector<std::vector<std::string>> rows = TopCallsTableRows(top.Calls(), regional);
    clear();
    // The first text row holds the headings and has to exist even when there are no calls; 11 text
    // rows give 10 table rows.
    setColumnCount(static_cast<int>(rows.front().size()));
    setRowCount(static_cast<int>(rows.size()) - 1);
    QStringList headings;
    for (const std::string& heading : rows.front()) {
        headings.append(ToQString(heading));
    }
    setHorizontalHeaderLabels(headings);
    for (std::size_t row = 1; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            auto* item = new QTableWidgetItem(ToQString(rows[row][column]));
            item->setTextAlignment(Qt::AlignVCenter |
                                   (column == 0 ? Qt::AlignLeft : Qt::AlignRight));
            // The table takes ownership of the item, and the next clear() deletes it.
            setItem(static_cast<int>(row) - 1, static_cast<int>(column), item);
        }
    }
    resizeColumnsToContents();
    // As wide as its columns, so that the chart and the summary get the rest.
    horizontalHeader()->setStretchLastSection(true);
    // Counts the scroll bar even while it is hidden.
    setFixedWidth(horizontalHeader()->length() + 2 * frameWidth() +
                  verticalScrollBar()->sizeHint().width());
}

}  // namespace quorvel
