#pragma once

#include <QWidget>

class QFrame;
class QPushButton;

namespace quorvel {

// What the two setup pages share: a bottom line over the "&Use" and "&Restore last" buttons.
class SetupPage : public QWidget {
    Q_OBJECT

public:
    SetupPage(QWidget* parent, const char* bevelName, const char* useName, const char* restoreName);

    // The page's default button and its other button.
    QPushButton* Use() const { return use_; }
    QPushButton* Restore() const { return restore_; }
    void SetButtonsEnabled(bool enabled);

private:
    void KeepFocusOnPage();

    QFrame* bevel_;
    QPushButton* use_;
    QPushButton* restore_;
};

}  // namespace quorvel
