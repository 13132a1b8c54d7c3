#pragma once

class QComboBox;

#include "analysis/window_services.h"

namespace quorvel {

// A date list of the analyser on a pick-only combo box. Nothing the program does to the list
// raises the combo box's signals; only the user's picks do.
class ComboDateList : public DateList {
public:
    explicit ComboDateList(QComboBox& combo) : combo_(combo) {}

    void Clear() override;
    int Count() const override;
    std::string Text(int position) const override;
    void Append(std::string_view text) override;
    void Select(int position) override;
    int SelectedPosition() const override;

private:
    QComboBox& combo_;
};

}  // namespace quorvel
