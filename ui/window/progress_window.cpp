/*
 * Builds a small fixed-size window that copies title, icon and font from the given window once, so
 * later changes there do not carry over.
 */
#include "ui/window/progress_window.h"

#include <QLabel>
#include <QProgressBar>

#include "ui/window/controls.h"

namespace quorvel {

ProgressWindow::ProgressWindow(const QWidget& window) : QWidget(nullptr) {
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(window.windowTitle());
    setWindowIcon(window.windowIcon());
    // With CustomizeWindowHint only the listed parts of the frame are asked for: a title bar and
    // no close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The only window on screen yet: closing it must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(window.font());
    setFixedSize(240, 64);
    Place<QLabel>(this, "ProgressCaption", {12, 10, 216, 16}, tr("Reading the modem log..."));
    bar_ = Place<QProgressBar>(this, "ProgressBar", {12, 32, 216, 20});
    bar_->setRange(0, 100);
    bar_->setAlignment(Qt::AlignCenter);
    // Needs the fixed size set above: rect().center() is then (119, 31), so a window centred on
    // (500, 400) puts this one at (381, 369).
    move(window.geometry().center() - rect().center());
}

void ProgressWindow::SetPercent(int percent) { bar_->setValue(percent); }

}  // namespace quorvel
