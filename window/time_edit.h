#pragma once

#include <QLineEdit>

namespace quorvel {

// A time of day as two digits of hour, a colon and two digits of minute, from 00:00 to 24:00.
// The first hour digit may be left out and shows as a leading blank; "_" marks an empty
// position while the field is being edited. The text it reports is always five characters,
// with a blank for each empty position and a single hour digit in the second place.
class TimeEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TimeEdit(QWidget* parent);

    QString TimeText() const;
    // Places "h:mm" or "hh:mm" with the hour right-aligned; a blank leaves its position empty.
    // A time the field already shows changes nothing.
    void SetTimeText(const QString& text);
    // Whether every required digit is there and the time lies within the day.
    bool HoldsTime() const;
    // Refuses what the field holds: beeps, takes the focus and reports it, once for a leave
    // that is refused at the same moment.
    void Refuse();

signals:
    // The field refuses to be left, or is refused; it has the focus then.
    void leftIncomplete();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the text with `blank` in the empty positions, keeping the edit state.
    void UseBlank(QChar blank);
    void Place(const QString& time);

    // What the mask shows in an empty position: "_" while the field has the focus.
    QChar blank_ = u' ';
    QString textOnEntry_;
    // The field takes the focus back after a refused leave: that is no new entry.
    bool holdingFocus_ = false;
    bool refusalPending_ = false;
};

}  // namespace quorvel
