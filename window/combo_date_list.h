#pragma once

#include <QStringList>

class QComboBox;

#include "analysis/window_services.h"

namespace quorvel {

// A date list of the analyser on a pick-only combo box. Nothing the program does to the list
// raises the combo box's signals; only the user's picks do. Appended texts go into the combo
// box together at Flush() or at the list's next use: one at a time, a log of thousands of days
// would cost the combo box's model a round of signals for each.
class ComboDateList : public DateList {
public:
    explicit ComboDateList(QComboBox& combo) : combo_(combo) {}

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
    mutable QStringList appended_;
};

}  // namespace quorvel
