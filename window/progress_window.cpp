/*
 * Builds a small fixed-size top-level window that takes its title, icon and font from the given
 * window, shows a step's text above a strip with the percentage, and passes the strip's cancel
 * click on as its own signal.
 */
#include "window/progress_window.h"

#include <QLabel>

#include "window/controls.h"
#include "window/progress_strip.h"

namespace quorvel {

ProgressWindow::ProgressWindow(const QWidget& window) : QWidget(nullptr) {
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(window.windowTitle());
    setWindowIcon(window.windowIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The only window on screen yet: closing it must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(window.font());
    setFixedSize(260, 60);
    step_ = Place<QLabel>(this, "ProgressStep", {12, 10, 236, 16});
    strip_ = new ProgressStrip(this, tr("%1%"));
    strip_->setGeometry(8, 30, 244, 22);
    connect(strip_, &ProgressStrip::cancelClicked, this, &ProgressWindow::cancelClicked);
    // Needs the fixed size set above: rect() is 260 by 60 only from then on.
    move(window.geometry().center() - rect().center());
}

void ProgressWindow::SetProgress(const QString& step, int percent) {
    step_->setText(step);
    strip_->SetPercent(percent);
}

}  // namespace quorvel
