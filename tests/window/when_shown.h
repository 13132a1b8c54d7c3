#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace quorvel::testing {

// Runs `action` on the dialog of type Dialog once it shows; the test's dialog call waits
// inside its own event loop meanwhile. The action must close the dialog.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> action) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<Dialog*>(window);
            if (dialog != nullptr && dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
                action(*dialog);
                return;
            }
        }
    });
    poll->start();
}

}  // namespace quorvel::testing
