#pragma once

#include <QAbstractListModel>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The entries of a date list as their bytes, for a combo box that lays out only those in
// sight: a log of many years lists a hundred thousand dates, and an item object for each
// would cost more than reading them from the log. Entries are added at the end and show at
// Show(), all at once, or are all dropped.
class DateListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // An entry shown; `row` < rowCount().
    std::string_view Text(int row) const;
    void Add(std::string_view text);
    // Shows the entries added since the last Show, in one insertion.
    void Show();
    void Clear();

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
    int shown_ = 0;
};

}  // namespace quorvel
