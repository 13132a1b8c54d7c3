#include "window/setup_page.h"

#include <QFrame>
#include <QPushButton>

#include "window/controls.h"

namespace quorvel {

SetupPage::SetupPage(QWidget* parent, const char* bevelName, const char* useName,
                     const char* restoreName)
    : QWidget(parent) {
    bevel_ = Place<QFrame>(this, bevelName, {0, 235, 441, 2});
    bevel_->setFrameShape(QFrame::HLine);
    bevel_->setFrameShadow(QFrame::Sunken);

    use_ = Place<QPushButton>(this, useName, {284, 244, 73, 25}, tr("&Use"));
    use_->setDefault(true);
    restore_ = Place<QPushButton>(this, restoreName, {360, 244, 73, 25}, tr("&Restore last"));
    for (QPushButton* button : {use_, restore_}) {
        button->setAutoDefault(true);
        button->setEnabled(false);
    }
}

void SetupPage::SetButtonsEnabled(bool enabled) {
    // The window's own focus child: hasFocus() is false while the window is not active, and
    // the disabled button would still pass the focus on to Close.
    const QWidget* focused = window()->focusWidget();
    if (!enabled && (focused == use_ || focused == restore_)) {
        KeepFocusOnPage();
    }
    use_->setEnabled(enabled);
    restore_->setEnabled(enabled);
}

void SetupPage::KeepFocusOnPage() {
    // A disabled button hands the focus to the window's next control, which lies off this page
    // (Close, whose Enter ends the program); the page's next control takes it instead.
    for (QWidget* next = restore_->nextInFocusChain(); next != restore_;
         next = next->nextInFocusChain()) {
        if (next != use_ && isAncestorOf(next) && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus) != 0) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

}  // namespace quorvel
