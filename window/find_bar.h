#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace quorvel {

// The information window's find bar: the text to find, Previous, Next and Close, and what the
// last step found. In the text field Enter asks for the next match, Shift+Enter for the
// previous one and Esc closes the bar.
class FindBar : public QWidget {
    Q_OBJECT

public:
    enum class Outcome { None, Found, Wrapped, NotFound };

    explicit FindBar(QWidget* parent);

    QString Text() const;
    // Puts the focus in the text field, its text selected, so that typing replaces it.
    void Start();
    void ShowOutcome(Outcome outcome);

signals:
    void nextRequested();
    void previousRequested();
    void textEdited();
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_;
    QLabel* outcome_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* close_;
};

}  // namespace quorvel
