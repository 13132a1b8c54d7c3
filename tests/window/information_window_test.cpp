// The information window on its own: the store of its lines, and the view that shows them,
// follows the last line, selects, copies and clears.
#include "window/information_window.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"
#include "window/line_store.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Call lines and extended information as an analysis writes them, empty lines included.
std::vector<std::string> AnalysisLines(std::size_t count) {
    const std::string shapes[] = {
        "Monday, March 2, 1998:", "0'7\" exp. time and 0'11\" cheap time:",
        "03-02-1998 : 19:23-19:40 = 7,25", ""};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(shapes[i % 4] + (i % 4 == 3 ? "" : " #" + std::to_string(i)));
    }
    return lines;
}

// A window the size of the program's, with the program's look, showing `lines`.
struct ShownWindow {
    explicit ShownWindow(const QStringList& lines) {
        memo.resize(291, 245);
        for (const QString& line : lines) {
            memo.AppendLine(line.toStdString());
        }
        memo.Flush();
        memo.show();
        memo.setFocus(Qt::MouseFocusReason);
    }

    // The middle of a character of a row in sight, in the viewport.
    QPoint At(int row, int column) const {
        const QFontMetrics metrics(memo.font());
        const QString text = memo.LineText(static_cast<std::size_t>(row)).left(column);
        return {4 + metrics.horizontalAdvance(text) + 1,
                4 + (row - memo.verticalScrollBar()->value()) * metrics.height() +
                    metrics.height() / 2};
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&memo, key, modifiers);
    }

    quorvel::InformationWindow memo{nullptr};
};

const QStringList kLines = {"03-02-1998 : 19:23-19:40 = 7,25", "",
                            "Monday, March 2, 1998:", "03-03-1998 : 10:00-10:09 = 6,00",
                            "last line"};

}  // namespace

class InformationWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    void theStoreKeepsEveryLineAcrossBlocksAndChunks() {
        quorvel::LineStore store;
        std::vector<std::string> lines = AnalysisLines(40000);  // more ends than one chunk holds
        lines.insert(lines.begin() + 5, std::string(kMiB + 3, 'x'));  // longer than a block
        lines.insert(lines.begin() + 6, std::string(1, '\0'));
        for (int run = 0; run < 2; ++run) {
            for (const std::string& line : lines) {
                store.Append(line);
            }
            QCOMPARE(store.Count(), lines.size());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                QVERIFY2(store.Line(i) == lines[i], qPrintable(QString::number(i)));
            }
            QCOMPARE(store.LongestLine(), std::size_t{5});
            QVERIFY(store.Line(lines.size()).empty());

            store.Clear();
            QCOMPARE(store.Count(), std::size_t{0});
            QCOMPARE(store.AllocatedBytes(), std::size_t{0});
        }
    }

    void theStoreCostsAboutTheLinesBytes() {
        for (const std::size_t count : {std::size_t{1}, std::size_t{3000}, std::size_t{600000}}) {
            quorvel::LineStore store;
            std::size_t bytes = 0;
            for (const std::string& line : AnalysisLines(count)) {
                store.Append(line);
                bytes += line.size() + 1;  // with its line end, as a saved report holds it
            }
            QVERIFY2(store.AllocatedBytes() <= bytes * 3 / 2 + 2 * kMiB,
                     qPrintable(QString("%1 bytes for %2").arg(store.AllocatedBytes()).arg(bytes)));
        }
    }

    void linesShowAtFlushAndTheViewFollowsTheLastLine() {
        ShownWindow w({});
        for (int i = 0; i < 200; ++i) {
            w.memo.AppendLine("line " + std::to_string(i));
        }
        QCOMPARE(w.memo.LineCount(), std::size_t{0});
        w.memo.Flush();
        QCOMPARE(w.memo.LineCount(), std::size_t{200});
        QScrollBar* rows = w.memo.verticalScrollBar();
        QVERIFY(rows->maximum() > 0);
        QCOMPARE(rows->value(), rows->maximum());

        // More lines while the user has scrolled away: the view goes to the new last line.
        rows->setValue(0);
        w.memo.horizontalScrollBar()->setValue(w.memo.horizontalScrollBar()->maximum());
        w.memo.AppendLine("the new last line");
        w.memo.Flush();
        QCOMPARE(rows->value(), rows->maximum());
        QCOMPARE(w.memo.horizontalScrollBar()->value(), 0);
        QCOMPARE(w.memo.LineText(200), QString("the new last line"));
        // The last row is in sight, fully.
        QCOMPARE(rows->maximum() + rows->pageStep(), 201);

        w.memo.ShowFirstLine();
        QCOMPARE(rows->value(), 0);
    }

    void clearingLeavesNoLine() {
        ShownWindow w(kLines);
        w.Key(Qt::Key_A, Qt::ControlModifier);
        w.memo.ClearLines();
        QCOMPARE(w.memo.LineCount(), std::size_t{0});
        QVERIFY(w.memo.Lines().isEmpty());
        QCOMPARE(w.memo.verticalScrollBar()->maximum(), 0);
        QCOMPARE(w.memo.SelectedText(), QString());
        w.memo.AppendLine("first again");
        w.memo.Flush();
        QCOMPARE(w.memo.Lines(), QStringList{"first again"});
    }

    void theKeyboardSelects_data() {
        QTest::addColumn<QList<int>>("keys");  // key, modifiers, key, modifiers, ...
        QTest::addColumn<QString>("selected");
        const int shift = Qt::ShiftModifier;
        const int control = Qt::ControlModifier;
        QTest::newRow("shift+end") << QList<int>{Qt::Key_End, shift} << kLines[0];
        QTest::newRow("two rows down")
            << QList<int>{Qt::Key_Down, shift, Qt::Key_Down, shift} << kLines[0] + "\n\n";
        QTest::newRow("to the end of the third row")
            << QList<int>{Qt::Key_Down, shift, Qt::Key_Down, shift, Qt::Key_End, shift}
            << kLines[0] + "\n\n" + kLines[2];
        QTest::newRow("right by characters")
            << QList<int>{Qt::Key_Right, shift, Qt::Key_Right, shift, Qt::Key_Right, shift}
            << QString("03-");
        QTest::newRow("across the line end")
            << QList<int>{Qt::Key_End,   0,     Qt::Key_Left,  0,
                          Qt::Key_Right, shift, Qt::Key_Right, shift}
            << QString("5\n");
        QTest::newRow("a page down, to the last row")
            << QList<int>{Qt::Key_PageDown, shift} << kLines.mid(0, 4).join('\n') + "\n";
        QTest::newRow("everything, then back to the start of the last row")
            << QList<int>{Qt::Key_End, shift | control, Qt::Key_Home, shift}
            << kLines.mid(0, 4).join('\n') + "\n";
        QTest::newRow("a move without shift selects nothing")
            << QList<int>{Qt::Key_End, shift, Qt::Key_Down, 0} << QString();
    }

    void theKeyboardSelects() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, selected);
        ShownWindow w(kLines);
        w.Key(Qt::Key_Home, Qt::ControlModifier);
        for (qsizetype i = 0; i < keys.size(); i += 2) {
            w.Key(static_cast<Qt::Key>(keys[i]), Qt::KeyboardModifiers(keys[i + 1]));
        }
        QCOMPARE(w.memo.SelectedText(), selected);
    }

    void selectAllAndCopyTakeEveryLine() {
        ShownWindow w(kLines);
        QGuiApplication::clipboard()->setText("before");
        // Nothing selected: the clipboard keeps what it had.
        w.Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));

        w.Key(Qt::Key_A, Qt::ControlModifier);
        w.Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), kLines.join('\n'));
        QCOMPARE(w.memo.SelectedText(), kLines.join('\n'));
    }

    void theMouseSelects() {
        ShownWindow w(kLines);
        QWidget* rows = w.memo.viewport();
        QTest::mousePress(rows, Qt::LeftButton, Qt::NoModifier, w.At(0, 13));
        QTest::mouseMove(rows, w.At(2, 6));
        QTest::mouseRelease(rows, Qt::LeftButton, Qt::NoModifier, w.At(2, 6));
        QCOMPARE(w.memo.SelectedText(), kLines[0].mid(13) + "\n\n" + kLines[2].left(6));

        // Shift and a click extend it from where it began.
        QTest::mouseClick(rows, Qt::LeftButton, Qt::ShiftModifier, w.At(3, 2));
        QCOMPARE(w.memo.SelectedText(),
                 kLines[0].mid(13) + "\n\n" + kLines[2] + "\n" + kLines[3].left(2));

        QTest::mouseDClick(rows, Qt::LeftButton, Qt::NoModifier, w.At(2, 9));
        QCOMPARE(w.memo.SelectedText(), QString("March"));

        // A plain click selects nothing.
        QTest::mouseClick(rows, Qt::LeftButton, Qt::NoModifier, w.At(4, 1));
        QCOMPARE(w.memo.SelectedText(), QString());
    }

    void aDragOutOfTheRowsScrollsOnAndSelects() {
        QStringList lines;
        for (int i = 0; i < 200; ++i) {
            lines.append(QString("line %1").arg(i));
        }
        ShownWindow w(lines);
        w.memo.ShowFirstLine();
        QWidget* rows = w.memo.viewport();
        QTest::mousePress(rows, Qt::LeftButton, Qt::NoModifier, w.At(0, 0));
        const QPoint below(10, rows->height() + 5);
        QTest::mouseMove(rows, below);
        const int firstRow = w.memo.verticalScrollBar()->value();
        // The pointer rests below the rows; the view goes on down.
        QTRY_VERIFY(w.memo.verticalScrollBar()->value() > firstRow + 3);
        QTest::mouseRelease(rows, Qt::LeftButton, Qt::NoModifier, below);
        const int stopped = w.memo.verticalScrollBar()->value();
        QTest::qWait(200);
        QCOMPARE(w.memo.verticalScrollBar()->value(), stopped);
        QVERIFY(w.memo.SelectedText().startsWith("line 0\nline 1\n"));
        QVERIFY(w.memo.SelectedText().count('\n') > w.memo.verticalScrollBar()->pageStep() + 3);
    }

    void aLongLineCanBeScrolledTo() {
        ShownWindow w({"short", QString(300, u'w')});
        QScrollBar* columns = w.memo.horizontalScrollBar();
        QVERIFY(columns->maximum() > 0);
        w.Key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(columns->value(), columns->maximum());
        w.Key(Qt::Key_Home);
        QCOMPARE(columns->value(), 0);
    }

    void theFontSetsTheRows() {
        ShownWindow w(kLines + kLines + kLines + kLines + kLines + kLines);
        const int rowsBefore = w.memo.verticalScrollBar()->pageStep();
        QFont large = w.memo.font();
        large.setPixelSize(QFontInfo(large).pixelSize() * 2);
        w.memo.setFont(large);
        const int rowsAfter = w.memo.verticalScrollBar()->pageStep();
        QVERIFY2(rowsAfter <= rowsBefore / 2 + 1,
                 qPrintable(QString("%1 rows, then %2").arg(rowsBefore).arg(rowsAfter)));
    }

    void keysItDoesNotUseGoOn() {
        ShownWindow w(kLines);
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_F1, Qt::Key_Return}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&w.memo, &press);
            QVERIFY2(!press.isAccepted(), qPrintable(QKeySequence(key).toString()));
        }
    }
};

QUORVEL_WINDOW_TEST_MAIN(InformationWindowTest)
#include "information_window_test.moc"
