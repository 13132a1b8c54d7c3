#pragma once

#include <QTableWidget>
#include <string>
#include <vector>

class QResizeEvent;
class QTableView;

namespace quorvel {

// A read-only table whose last row, the totals, stays in view: below the other rows when they
// all fit, else at the bottom of the view while the others scroll above it. The row is a view
// of its own on the table's model, laid over the table's; both share the selection. The
// columns are as wide as their texts, and share the width that these leave.
class PinnedLastRowTable : public QTableWidget {
    Q_OBJECT

public:
    explicit PinnedLastRowTable(QWidget* parent);

    // The first row of `cells` is the heading; the last row is bold and pinned.
    void Fill(const std::vector<std::vector<std::string>>& cells);
    // The height that shows the heading and `rows` rows without scrolling.
    int HeightForRows(int rows) const;

    // The view of the pinned row.
    QTableView* PinnedRow() const { return pinned_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void SpreadColumns();
    void PlacePinnedRow();

    QTableView* pinned_;
    std::vector<int> textWidths_;
};

}  // namespace quorvel
