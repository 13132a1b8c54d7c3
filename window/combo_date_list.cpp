#include "window/combo_date_list.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "window/text_conversion.h"

namespace quorvel {

void ComboDateList::Clear() {
    appended_.clear();
    const QSignalBlocker blocker(combo_);
    combo_.clear();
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
    return ToBytes(combo_.itemText(position));
}

void ComboDateList::Append(std::string_view text) { appended_.append(ToQString(text)); }

void ComboDateList::Flush() const {
    if (appended_.isEmpty()) {
        return;
    }
    const QSignalBlocker blocker(combo_);
    const int selected = combo_.currentIndex();
    combo_.addItems(appended_);
    // A combo box selects the first entry it gets; the list must keep its selection.
    combo_.setCurrentIndex(selected);
    appended_.clear();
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
