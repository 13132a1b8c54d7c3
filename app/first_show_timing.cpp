#include "app/first_show_timing.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QTimer>

namespace quorvel {

void QuitAfterFirstShowWhenAsked(QWidget& window) {
    const QByteArray mode = qgetenv("QUORVEL_BENCH_FIRST_SHOW");
    if (mode.isEmpty()) {
        return;
    }
    if (mode == "extended") {
        auto* extended = window.findChild<QCheckBox*>(QStringLiteral("cbExtInfo"));
        // Before the first show there is no analyser for a click to run.
        const QSignalBlocker blocker(extended);
        extended->setChecked(true);
    }
    // Polled from the event loop, after the paints that the show has queued.
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window] {
        if (window.isVisible() && QGuiApplication::overrideCursor() == nullptr) {
            QCoreApplication::quit();
        }
    });
    poll->start(0);
}

}  // namespace quorvel
