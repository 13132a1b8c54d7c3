// A long analysis shows how far it has come: before the window appears in a small window of
// its own, later in the information window; the hourglass stays until the lines are shown.
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <functional>

#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"
#include "window/information_window.h"
#include "window/progress_strip.h"

using quorvel::testing::WindowFixture;

namespace {

// A log of a few mebibytes, so that each read of it reports progress a few times.
void WithLargeLog(WindowFixture& f) {
    f.WithLog();
    const std::string calls = quorvel::testing::ReadFileBytes(f.LogPath());
    std::string log;
    while (log.size() < (std::size_t{7} << 19)) {
        log += calls;
    }
    quorvel::testing::WriteFileBytes(f.LogPath(), log);
}

// Every progress report, at once, and no delay before the first.
void ShowEveryReport(WindowFixture& f) {
    f.progress =
        quorvel::ProgressTiming{std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
}

QWidget* ShownProgressWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "ProgressWindow" && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

bool AnyProgressWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "ProgressWindow") {
            return true;
        }
    }
    return false;
}

// Looks at the window each time the running analysis lets it paint.
class Watcher {
public:
    explicit Watcher(std::function<void()> look) {
        QObject::connect(&timer_, &QTimer::timeout, std::move(look));
        timer_.start(0);
    }

private:
    QTimer timer_;
};

}  // namespace

class ProgressTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    void aLongFirstShowHasAProgressWindowUntilTheWindowAppears() {
        WindowFixture f;
        ShowEveryReport(f);
        WithLargeLog(f);
        QStringList steps;
        bool windowExposedMeanwhile = false;
        {
            const Watcher watcher([&] {
                if (QWidget* progress = ShownProgressWindow()) {
                    const QString step = progress->findChild<QLabel*>("ProgressStep")->text();
                    if (steps.isEmpty() || steps.back() != step) {
                        steps.append(step);
                    }
                    const QWindow* main = f.Window().windowHandle();
                    windowExposedMeanwhile |= main != nullptr && main->isExposed();
                }
            });
            f.Show();
        }

        QCOMPARE(steps, QStringList({"Listing the dates of the modem log...",
                                     "Analysing the modem log..."}));
        QVERIFY(!windowExposedMeanwhile);
        QVERIFY(!AnyProgressWindow());
        QVERIFY(f.Lines().size() > 1000);
    }

    void aLongAnalysisShowsItsProgressAndItsLinesAsTheyCome() {
        WindowFixture f;
        ShowEveryReport(f);
        WithLargeLog(f);
        f.Show();
        auto* memo = f.Find<quorvel::InformationWindow>("Memo");
        QStringList shown;
        std::size_t linesMeanwhile = 0;
        bool followedTheLastLine = true;
        bool hourglassMeanwhile = true;
        {
            const Watcher watcher([&] {
                const quorvel::ProgressStrip* progress = memo->Progress();
                if (progress == nullptr) {
                    return;
                }
                shown.append(progress->Text());
                linesMeanwhile = std::max(linesMeanwhile, memo->LineCount());
                followedTheLastLine &=
                    memo->verticalScrollBar()->value() == memo->verticalScrollBar()->maximum();
                const QCursor* cursor = QGuiApplication::overrideCursor();
                hourglassMeanwhile &= cursor != nullptr && cursor->shape() == Qt::WaitCursor;
            });
            f.Click("bitRecalc");
        }

        // Rising figures, as each mebibyte of the log is read.
        QList<int> percents;
        for (const QString& text : shown) {
            QVERIFY2(text.startsWith("Analysing: ") && text.endsWith('%'), qPrintable(text));
            percents.append(text.mid(11).chopped(1).toInt());
        }
        QVERIFY2(percents.size() >= 2 && std::is_sorted(percents.begin(), percents.end()) &&
                     percents.front() < percents.back() && percents.back() <= 100,
                 qPrintable(shown.join(", ")));
        QVERIFY(linesMeanwhile > 0 && linesMeanwhile < memo->LineCount());
        QVERIFY(followedTheLastLine);
        QVERIFY(hourglassMeanwhile);
        // At the end the lines are shown, the last in sight, and strip and hourglass are gone.
        QCOMPARE(memo->Progress(), nullptr);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->maximum());
        QVERIFY(f.dialogs.Messages().empty());
    }
};

QUORVEL_WINDOW_TEST_MAIN(ProgressTest)
#include "progress_test.moc"
