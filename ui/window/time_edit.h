#pragma once

#include <QLineEdit>
#include <functional>

namespace quorvel {

// A time of day as two digits of hour, a colon and two digits of minute. The first hour digit
// may be left out; "_" marks an empty position while editing. The text it reports is always
// five characters, with a blank for each empty position.
class TimeEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TimeEdit(QWidget* parent);

    QString TimeText() const;
    // Places the characters as they stand; a blank leaves its position empty.
    void SetTimeText(const QString& text);

    // Called when the user leaves the field after an edit that misses a required digit; the
    // field has taken the focus back by then.
    void OnLeftIncomplete(std::function<void()> handler) { onLeftIncomplete_ = std::move(handler); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString textOnEntry_;
    // The field takes the focus back after a refused leave: that is no new entry.
    bool holdingFocus_ = false;
    std::function<void()> onLeftIncomplete_;
};

}  // namespace quorvel
