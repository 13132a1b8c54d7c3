#include "window/combo_date_list.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "window/text_conversion.h"

namespace quorvel {

void ComboDateList::Clear() {
    const QSignalBlocker blocker(combo_);
    combo_.clear();
}

int ComboDateList::Count() const { return combo_.count(); }

std::string ComboDateList::Text(int position) const {
    if (position < 0 || position >= combo_.count()) {
        return {};
    }
    return ToBytes(combo_.itemText(position));
}

void ComboDateList::Append(std::string_view text) {
    const QSignalBlocker blocker(combo_);
    const int selected = combo_.currentIndex();
    combo_.addItem(ToQString(text));
    // A combo box selects the first entry it gets; the list must keep its selection.
    combo_.setCurrentIndex(selected);
}

void ComboDateList::Select(int position) {
    const QSignalBlocker blocker(combo_);
    combo_.setCurrentIndex(position >= 0 && position < combo_.count() ? position : -1);
}

int ComboDateList::SelectedPosition() const { return combo_.currentIndex(); }

}  // namespace quorvel
