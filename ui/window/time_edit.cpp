/*
 * Edits a time under an input mask and refuses to be left half filled. Entering the field stores
 * its text, Esc brings that text back, and leaving after an incomplete edit queues a call that
 * beeps, retakes the focus and then runs the handler.
 */
#include "ui/window/time_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>

namespace quorvel {
namespace {

constexpr QChar kBlankMark = u'_';
constexpr QChar kBlank = u' ';

bool IsMoveWithinWindow(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
           reason == Qt::OtherFocusReason;
}

}  // namespace

TimeEdit::TimeEdit(QWidget* parent) : QLineEdit(parent) {
    // Qt's mask letters: 0 a digit that may be left out, 9 a required digit.
    setInputMask(QStringLiteral("09:99;_"));
    setMaxLength(5);
}

QString TimeEdit::TimeText() const {
    QString text = displayText();
    // An entry shown as "_9:05" is reported as " 9:05", so the length stays five.
    text.replace(kBlankMark, kBlank);
    return text;
}

void TimeEdit::SetTimeText(const QString& text) {
    QString marked = text;
    marked.replace(kBlank, kBlankMark);
    setText(marked);
}

void TimeEdit::focusInEvent(QFocusEvent* event) {
    // When the field retakes the focus, the stored text stays, so Esc still restores what stood
    // there before the refused edit.
    if (!holdingFocus_) {
        textOnEntry_ = TimeText();
    }
    QLineEdit::focusInEvent(event);
}

void TimeEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Losing the focus for other reasons, such as a switch to another window, is not judged, nor
    // is a field the user has not changed.
    if (!IsMoveWithinWindow(event->reason()) || !isModified() || hasAcceptableInput()) {
        return;
    }
    // The focus is already moving on; take it back once that move has finished.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QApplication::beep();
            // The flag must be set around setFocus(), since focusInEvent() reads it.
            holdingFocus_ = true;
            setFocus(Qt::OtherFocusReason);
            holdingFocus_ = false;
            if (onLeftIncomplete_) {
                onLeftIncomplete_();
            }
        },
        Qt::QueuedConnection);
}

void TimeEdit::keyPressEvent(QKeyEvent* event) {
    // Esc in an unchanged field goes on to QLineEdit, so it can still act elsewhere in the window.
    if (event->key() == Qt::Key_Escape && isModified()) {
        SetTimeText(textOnEntry_);
        setModified(false);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace quorvel
