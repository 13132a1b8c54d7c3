// A long analysis shows how far it has come: before the window appears in a small window of
// its own, later in the information window; the hourglass stays until the lines are shown.
// Cancel there stops it at the safe points of the command's Ctrl-C.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "tests/reduction/reducing_bench.h"
#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"
#include "window/information_window.h"
#include "window/progress_strip.h"

using quorvel::testing::FilesIn;
using quorvel::testing::ReadFileBytes;
using quorvel::testing::WindowFixture;
using quorvel::testing::WriteFileBytes;

namespace {

const QString kCancelledLine = QStringLiteral("The analysis was cancelled.");

// The fixture log `times` over, a few mebibytes, so that each read of it reports progress a
// few times.
constexpr int kTimes = 7200;

std::string Repeated(const std::string& bytes, int times) {
    std::string repeated;
    repeated.reserve(bytes.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) {
        repeated += bytes;
    }
    return repeated;
}

std::string LargeLog(WindowFixture& f) {
    f.WithLog();
    return Repeated(ReadFileBytes(f.LogPath()), kTimes);
}

void WithLargeLog(WindowFixture& f) { WriteFileBytes(f.LogPath(), LargeLog(f)); }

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

bool ClickCancel(const QWidget& within) {
    auto* cancel = within.findChild<QPushButton*>("ProgressCancel");
    if (cancel == nullptr || !cancel->isVisible()) {
        return false;
    }
    QTest::mouseClick(cancel, Qt::LeftButton);
    return true;
}

bool TotalsCleared(const WindowFixture& f) {
    return f.Text("eDialPrice").isEmpty() && f.Text("eMinutesPrice").isEmpty() &&
           f.Text("eTotal").isEmpty();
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

    // Cancel while the log is read, and once it is read but before the reduced log is put in
    // place, leaves the log and its folder as they were, and the window as it was plus a line.
    void cancelBeforeTheCommitLeavesTheLogAsItWas_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("Cancel while the log is read") << "reading";
        QTest::newRow("Esc while the log is read") << "escape";
        QTest::newRow("Cancel once the log is read") << "read";
    }

    void cancelBeforeTheCommitLeavesTheLogAsItWas() {
        QFETCH(QString, when);
        WindowFixture f;
        ShowEveryReport(f);
        const std::string log = LargeLog(f);
        f.Show();
        const std::string reducedOnce = ReadFileBytes(f.LogPath());
        QVERIFY(!f.Text("eTotal").isEmpty());
        WriteFileBytes(f.LogPath(), log);
        const std::set<std::string> files = FilesIn(f.directory.Path());
        auto* memo = f.Find<quorvel::InformationWindow>("Memo");
        QStringList linesAtCancel;
        bool cancelled = false;
        const auto cancel = [&] {
            cancelled = true;
            linesAtCancel = memo->Lines();
            if (when == "escape") {
                QTest::keyClick(f.Control("bitRecalc"), Qt::Key_Escape);
            } else {
                QVERIFY(ClickCancel(*memo));
            }
        };
        const quorvel::testing::ScopedFaults faults(
            f.fileFaults, [&](quorvel::FileOperation operation, const std::filesystem::path& path) {
                if (when == "read" && !cancelled && operation == quorvel::FileOperation::Close &&
                    path == f.LogPath()) {
                    cancel();
                }
                return 0;
            });
        {
            const Watcher watcher([&] {
                if (when != "read" && !cancelled && memo->Progress() != nullptr &&
                    memo->LineCount() > 0) {
                    cancel();
                }
            });
            f.Click("bitRecalc");
        }

        QVERIFY(cancelled);
        QVERIFY(ReadFileBytes(f.LogPath()) == log);
        QVERIFY(FilesIn(f.directory.Path()) == files);
        const QStringList lines = f.Lines();
        QVERIFY(!linesAtCancel.isEmpty());
        QCOMPARE(lines.mid(0, linesAtCancel.size()), linesAtCancel);
        QCOMPARE(lines.back(), kCancelledLine);
        // Read no further than to where Cancel came.
        QVERIFY(when == "read" || lines.size() == linesAtCancel.size() + 1);
        QVERIFY(TotalsCleared(f));
        QVERIFY(f.dialogs.Messages().empty());
        QCOMPARE(memo->Progress(), nullptr);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(QApplication::focusWidget(), f.Control("bitRecalc"));

        // The next analysis runs to its end as if none had been cancelled.
        f.Click("bitRecalc");
        QVERIFY(!f.Lines().contains(kCancelledLine));
        QVERIFY(!f.Text("eTotal").isEmpty());
        QVERIFY(ReadFileBytes(f.LogPath()) == Repeated(reducedOnce, kTimes));
        QVERIFY(f.dialogs.Messages().empty());
    }

    // Once the reduced log is being put in place, Cancel comes too late: the commit and the
    // analysis end as they would without it.
    void cancelDuringTheCommitFinishesIt() {
        WindowFixture f;
        ShowEveryReport(f);
        const std::string log = LargeLog(f);
        f.Show();
        const std::string reducedOnce = ReadFileBytes(f.LogPath());
        WriteFileBytes(f.LogPath(), log);
        const std::set<std::string> files = FilesIn(f.directory.Path());
        auto* memo = f.Find<quorvel::InformationWindow>("Memo");
        bool cancelled = false;
        const quorvel::testing::ScopedFaults faults(
            f.fileFaults, [&](quorvel::FileOperation operation, const std::filesystem::path&) {
                if (operation == quorvel::FileOperation::Rename && !cancelled) {
                    cancelled = ClickCancel(*memo);
                }
                return 0;
            });
        f.Click("bitRecalc");

        QVERIFY(cancelled);
        QVERIFY(ReadFileBytes(f.LogPath()) == Repeated(reducedOnce, kTimes));
        QVERIFY(FilesIn(f.directory.Path()) == files);
        QVERIFY(!f.Lines().contains(kCancelledLine));
        QVERIFY(!f.Text("eTotal").isEmpty());
        QVERIFY(f.dialogs.Messages().empty());
    }

    // Cancel on the progress window of the first show stops it; the window appears and the
    // next analysis can be started from it.
    void cancelOnTheProgressWindowEndsTheFirstShow_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("listing the dates") << "Listing the dates of the modem log...";
        QTest::newRow("analysing") << "Analysing the modem log...";
    }

    void cancelOnTheProgressWindowEndsTheFirstShow() {
        QFETCH(QString, step);
        WindowFixture f;
        ShowEveryReport(f);
        const std::string log = LargeLog(f);
        WriteFileBytes(f.LogPath(), log);
        const std::set<std::string> files = FilesIn(f.directory.Path());
        bool cancelled = false;
        {
            const Watcher watcher([&] {
                QWidget* progress = ShownProgressWindow();
                if (!cancelled && progress != nullptr &&
                    progress->findChild<QLabel*>("ProgressStep")->text() == step) {
                    cancelled = ClickCancel(*progress);
                }
            });
            f.Show();
        }

        QVERIFY(cancelled);
        QVERIFY(!AnyProgressWindow());
        QVERIFY(f.Window().isVisible());
        QVERIFY(ReadFileBytes(f.LogPath()) == log);
        QVERIFY(FilesIn(f.directory.Path()) == files);
        const QStringList lines = f.Lines();
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.back(), kCancelledLine);
        // The dates are listed before the analysis makes a line.
        QVERIFY(step != "Listing the dates of the modem log..." || lines.size() == 1);
        QVERIFY(TotalsCleared(f));
        QVERIFY(f.dialogs.Messages().empty());
        QVERIFY(!f.Enabled("bPriceSetupOK") && !f.Enabled("bLogFileSetupOK"));

        f.Click("bitRecalc");
        QVERIFY(!f.Lines().contains(kCancelledLine));
        QVERIFY(!f.Text("eTotal").isEmpty());
        QVERIFY(ReadFileBytes(f.LogPath()).size() < log.size());
        QVERIFY(f.dialogs.Messages().empty());
    }

    // While a run lets the window paint, the rest of the window takes no input: nothing else
    // starts before the run has ended.
    void onlyCancelTakesInputDuringARun() {
        WindowFixture f;
        ShowEveryReport(f);
        WithLargeLog(f);
        f.Show();
        auto* memo = f.Find<quorvel::InformationWindow>("Memo");
        auto* extended = f.Find<QCheckBox>("cbExtInfo");
        bool tried = false;
        {
            const Watcher watcher([&] {
                if (memo->Progress() != nullptr && !tried) {
                    tried = true;
                    QTest::mouseClick(extended, Qt::LeftButton);
                }
            });
            f.Click("bitRecalc");
        }
        QVERIFY(tried);
        QVERIFY(!extended->isChecked());
        QVERIFY(!f.Lines().contains(kCancelledLine));
        QVERIFY(!f.Text("eTotal").isEmpty());
    }
};

QUORVEL_WINDOW_TEST_MAIN(ProgressTest)
#include "progress_test.moc"
