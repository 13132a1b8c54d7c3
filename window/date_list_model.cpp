/*
 * Entries lie back to back in one string, with the end offset of each beside it. Add() only
 * stores; rowCount() and data() go by shown_, which Show() raises between the insertion calls.
 */
#include "window/date_list_model.h"

#include "window/text_conversion.h"

namespace quorvel {

int DateListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

QVariant DateListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_ ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return ToQString(Text(index.row()));
}

std::string_view DateListModel::Text(int row) const {
    const auto at = static_cast<std::size_t>(row);
    // After "ab" and "cde", ends_ is {2, 5}: row 1 begins at 2 and is 5 - 2 = 3 bytes long.
    const std::size_t begin = at == 0 ? 0 : ends_[at - 1];
    return std::string_view(bytes_).substr(begin, ends_[at] - begin);
}

void DateListModel::Add(std::string_view text) {
    bytes_ += text;
    ends_.push_back(bytes_.size());
}

void DateListModel::Show() {
    const auto added = static_cast<int>(ends_.size());
    if (added == shown_) {
        return;
    }
    beginInsertRows(QModelIndex(), shown_, added - 1);
    shown_ = added;
    endInsertRows();
}

void DateListModel::Clear() {
    beginResetModel();
    bytes_.clear();
    ends_.clear();
    shown_ = 0;
    endResetModel();
}

}  // namespace quorvel
