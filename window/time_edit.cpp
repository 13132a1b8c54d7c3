#include "window/time_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QSignalBlocker>

namespace quorvel {
namespace {

constexpr QChar kEditingBlank = u'_';
constexpr QChar kBlank = u' ';
constexpr int kLastHour = 24;
constexpr int kLastMinute = 59;

// Qt's mask letters: 0 a digit that may be left out, 9 a required digit; then the blank.
QString Mask(QChar blank) { return QStringLiteral("09:99;") + blank; }

bool IsMoveWithinWindow(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
           reason == Qt::OtherFocusReason;
}

// "7 :30", as typing 7:30 leaves it, is the time 7:30.
QString RightAlignedHour(QString time) {
    if (time.size() == 5 && time[0] != kBlank && time[1] == kBlank) {
        std::swap(time[0], time[1]);
    }
    return time;
}

}  // namespace

TimeEdit::TimeEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(Mask(blank_));
    setMaxLength(5);
}

QString TimeEdit::TimeText() const {
    QString text = displayText();
    text.replace(blank_, kBlank);
    return RightAlignedHour(text);
}

void TimeEdit::SetTimeText(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    QString hour = colon < 0 ? text : text.left(colon);
    if (hour.size() < 2) {
        hour = hour.rightJustified(2, kBlank);
    }
    const QString time = hour + u':' + (colon < 0 ? QString() : text.mid(colon + 1));
    if (time != TimeText()) {
        Place(time);
    }
}

bool TimeEdit::HoldsTime() const {
    const QString time = TimeText();
    const auto digit = [&time](int position) { return time[position].isDigit(); };
    if (!digit(1) || !digit(3) || !digit(4) || !(digit(0) || time[0] == kBlank)) {
        return false;
    }
    const int hour = time.left(2).trimmed().toInt();
    const int minute = time.mid(3, 2).toInt();
    return hour < kLastHour ? minute <= kLastMinute : hour == kLastHour && minute == 0;
}

void TimeEdit::Refuse() {
    refusalPending_ = false;
    QApplication::beep();
    holdingFocus_ = true;
    setFocus(Qt::OtherFocusReason);
    holdingFocus_ = false;
    emit leftIncomplete();
}

void TimeEdit::Place(const QString& time) {
    QString marked = time;
    marked.replace(kBlank, blank_);
    setText(marked);
}

void TimeEdit::UseBlank(QChar blank) {
    if (blank_ == blank) {
        return;
    }
    // A new mask re-places the text from the left; the positions are put back as they were.
    const QString time = TimeText();
    const bool modified = isModified();
    const QSignalBlocker quiet(this);
    blank_ = blank;
    setInputMask(Mask(blank));
    Place(time);
    setModified(modified);
}

void TimeEdit::focusInEvent(QFocusEvent* event) {
    UseBlank(kEditingBlank);
    if (!holdingFocus_) {
        textOnEntry_ = TimeText();
    }
    QLineEdit::focusInEvent(event);
}

void TimeEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!IsMoveWithinWindow(event->reason()) || !isModified() || HoldsTime()) {
        UseBlank(kBlank);
        return;
    }
    // The focus is already moving on; take it back once that move has finished, unless a
    // refusal has come first or Restore last has put a whole time in meanwhile.
    refusalPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (refusalPending_ && !HoldsTime()) {
                Refuse();
            }
            refusalPending_ = false;
        },
        Qt::QueuedConnection);
}

void TimeEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && isModified()) {
        Place(textOnEntry_);
        setModified(false);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // The mask takes no blank; a blank typed first leaves the first hour digit out.
        if (hasSelectedText()) {
            del();
        }
        if (cursorPosition() == 0) {
            QString time = TimeText();
            if (time[0] != kBlank) {
                time[0] = kBlank;
                Place(time);
                setModified(true);
            }
            setCursorPosition(1);
        }
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace quorvel
