#pragma once

class QComboBox;

#include "analysis/window_services.h"

namespace quorvel {

class DateListModel;

// A date list of the analyser on a pick-only combo box, whose entries it holds. Nothing the
// program does to the list raises the combo box's signals; only the user's picks do. Appended
// texts go into the combo box together at Flush() or at the list's next use.
class ComboDateList : public DateList {
public:
    explicit ComboDateList(QComboBox& combo);

    void Clear() override;
    int Count() const override;
    std::string Text(int position) const override;
    void Append(std::string_view text) override;
    void Select(int position) override;
    int SelectedPosition() const override;
    // Puts the texts appended since into the combo box.
    void Flush() const;

private:
    QComboBox& combo_;
    // The combo box's, which deletes it.
    DateListModel* entries_;
};

}  // namespace quorvel
