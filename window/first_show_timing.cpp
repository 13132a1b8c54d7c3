#include "window/first_show_timing.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QTimer>
#include <cstdio>

namespace quorvel {

namespace {

// Quits once the information window has painted after the first show's analysis, and says on
// stderr when the analysis ended and how long the lines took to appear after it.
class FirstPaintTimer : public QObject {
public:
    FirstPaintTimer(TdlgQuorvel& window, QWidget& lines) : QObject(&window) {
        clock_.start();
        connect(&window, &TdlgQuorvel::firstShowEnded, this,
                [this] { analysed_ = clock_.nsecsElapsed(); });
        lines.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && analysed_ >= 0 && !painting_) {
            painting_ = true;
            // Once this paint is done and the wait cursor has gone.
            QTimer::singleShot(0, this, [this] { QuitWhenShown(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void QuitWhenShown() {
        if (QGuiApplication::overrideCursor() != nullptr) {
            QTimer::singleShot(0, this, [this] { QuitWhenShown(); });
            return;
        }
        std::fprintf(stderr, "first show: analysed after %.3f s, lines shown %.3f s later\n",
                     static_cast<double>(analysed_) / 1e9,
                     static_cast<double>(clock_.nsecsElapsed() - analysed_) / 1e9);
        QCoreApplication::quit();
    }

    QElapsedTimer clock_;
    qint64 analysed_ = -1;
    bool painting_ = false;
};

}  // namespace

void QuitAfterFirstShowWhenAsked(TdlgQuorvel& window) {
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
    auto* lines = window.findChild<QAbstractScrollArea*>(QStringLiteral("Memo"));
    new FirstPaintTimer(window, *lines->viewport());
}

}  // namespace quorvel
