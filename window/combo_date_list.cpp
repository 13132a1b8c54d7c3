#include "window/combo_date_list.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "window/date_list_model.h"
#include "window/text_conversion.h"

namespace quorvel {

ComboDateList::ComboDateList(QComboBox& combo)
    : combo_(combo), entries_(new DateListModel(&combo)) {
    combo_.setModel(entries_);
}

void ComboDateList::Clear() {
    const QSignalBlocker blocker(combo_);
    entries_->Clear();
}

int ComboDateList::Count() const {
    Flush();
    return combo_.count();
}

std::string ComboDateList::Text(int position) const {
    Flush();
    if (position < 0 || position >= combo_.count()) {
        return {};
    }
    // As the combo box shows it: bytes that are not UTF-8 come back as the characters shown.
    return ToBytes(combo_.itemText(position));
}

void ComboDateList::Append(std::string_view text) { entries_->Add(text); }

void ComboDateList::Flush() const {
    const QSignalBlocker blocker(combo_);
    const int selected = combo_.currentIndex();
    entries_->Show();
    // A combo box selects the first entry it gets; the list must keep its selection.
    combo_.setCurrentIndex(selected);
}

void ComboDateList::Select(int position) {
    Flush();
    const QSignalBlocker blocker(combo_);
    combo_.setCurrentIndex(position >= 0 && position < combo_.count() ? position : -1);
}

int ComboDateList::SelectedPosition() const {
    Flush();
    return combo_.currentIndex();
}

}  // namespace quorvel
