// The information window on its own: the store of its lines and the search through them, and
// the view that shows them, follows the last line, selects, copies, clears and finds.
#include "window/information_window.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"
#include "window/line_search.h"
#include "window/line_store.h"

namespace {

// Unit for the sizes below: the tests build lines just over or just under a whole number of these
// 1,048,576 bytes, and allow the store some as slack.
constexpr std::size_t kMiB = std::size_t{1} << 20;

// Call lines and extended information as an analysis writes them, empty lines included.
std::vector<std::string> AnalysisLines(std::size_t count) {
    const std::string shapes[] = {
        "Monday, March 2, 1998:", "0'7\" exp. time and 0'11\" cheap time:",
        "03-02-1998 : 19:23-19:40 = 7,25", ""};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        // Every fourth line stays empty and the others end in their own number, as in "Monday,
        // March 2, 1998: #4", so a non-empty line read back from the wrong place cannot pass for
        // the right one.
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
        // AppendLine alone shows nothing; the lines count only after Flush, which also scrolls the
        // view to the last of them. A test that needs the top has to go there itself.
        memo.Flush();
        memo.show();
        memo.setFocus(Qt::MouseFocusReason);
    }

    // The middle of a character of a row in sight, in the viewport.
    QPoint At(int row, int column) const {
        // The row counts from the first line, not from the top of the view, so the scroll bar's
        // value is taken off. With rows 15 high and the view at the top, At(2, 6) lies at y = 4 +
        // 2 * 15 + 7 = 41, and at x one pixel past the width of "Monday" and the margin of 4.
        // Sideways scrolling is not taken off: the point is right only while the view stands at
        // the left edge.
        const QFontMetrics metrics(memo.font());
        const QString text = memo.LineText(static_cast<std::size_t>(row)).left(column);
        return {4 + metrics.horizontalAdvance(text) + 1,
                4 + (row - memo.verticalScrollBar()->value()) * metrics.height() +
                    metrics.height() / 2};
    }

    // Sends the key straight to the memo, whatever has the focus. Keys meant for the find bar have
    // to be sent to its field instead.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&memo, key, modifiers);
    }

    quorvel::InformationWindow memo{nullptr};
};

// What a search step gave, as a test can print it.
QString Described(const std::optional<quorvel::LineMatch>& match) {
    if (!match) {
        return QStringLiteral("not found");
    }
    return QString("line %1 at %2%3")
        .arg(match->place.line)
        .arg(match->place.offset)
        .arg(match->wrapped ? ", wrapped" : "");
}

QString Described(std::size_t line, std::size_t offset, bool wrapped) {
    // Expected results go through the same formatting as the found ones, so the tests compare
    // plain strings and a failure can print what was found.
    return Described(quorvel::LineMatch{{line, offset}, wrapped});
}

// The rows in sight that show pixels of `color`, counted from the first line.
QList<int> RowsShowing(quorvel::InformationWindow& memo, const QColor& color) {
    // Works on the painted picture, so it proves what the user sees and not just what the window
    // has noted. Only pixels of exactly this colour count; the blended edges of letters do not.
    const QImage shown = memo.viewport()->grab().toImage();
    const int rowHeight = QFontMetrics(memo.font()).height();
    QList<int> rows;
    for (int y = 4; y < shown.height(); ++y) {
        // The rows begin below a margin of 4 pixels. With the view scrolled to row 10 and rows 15
        // high, y = 34 gives 10 + 30 / 15 = 12.
        const int row = memo.verticalScrollBar()->value() + (y - 4) / rowHeight;
        for (int x = 0; x < shown.width(); ++x) {
            // Going down the picture the row number never falls, so comparing with the last entry
            // is enough to list each row once, in rising order.
            if (shown.pixelColor(x, y) == color && (rows.isEmpty() || rows.back() != row)) {
                rows.append(row);
            }
        }
    }
    return rows;
}

// The expected selections below are built from these indexes. The empty second line matters: a
// selection across it holds two line ends in a row, which shows whether an empty line counts as a
// line.
const QStringList kLines = {"03-02-1998 : 19:23-19:40 = 7,25", "",
                            "Monday, March 2, 1998:", "03-03-1998 : 10:00-10:09 = 6,00",
                            "last line"};

}  // namespace

// Goes from the inside out: first the store alone, then the search over a store, then the window
// with its find bar, keyboard and mouse. Each test function makes its own store or window, so they
// do not depend on their order. The clipboard is the one thing that outlives a window, and the
// test that reads it first puts a known text there.
class InformationWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so the look is set before any window
    // is made. Rows, widths and colours are measured from that look.
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    void theStoreKeepsEveryLineAcrossBlocksAndChunks() {
        quorvel::LineStore store;
        std::vector<std::string> lines = AnalysisLines(40000);  // more ends than one chunk holds
        lines.insert(lines.begin() + 5, std::string(2 * kMiB + 3, 'x'));  // longer than a block
        // A line of a single zero byte: it comes back whole only if the store goes by lengths and
        // does not take the byte for the end of a string.
        lines.insert(lines.begin() + 6, std::string(1, '\0'));
        // The second run fills the same store again after Clear, so anything left over from the
        // first would show up as a wrong count or a wrong line.
        for (int run = 0; run < 2; ++run) {
            for (const std::string& line : lines) {
                store.Append(line);
            }
            QCOMPARE(store.Count(), lines.size());
            for (std::size_t i = 0; i < lines.size(); ++i) {
                QVERIFY2(store.Line(i) == lines[i], qPrintable(QString::number(i)));
            }
            // LongestLine gives the index of the line, not its length: the long line was inserted
            // at 5.
            QCOMPARE(store.LongestLine(), std::size_t{5});
            // One past the last index is allowed and reads as an empty line.
            QVERIFY(store.Line(lines.size()).empty());

            store.Clear();
            QCOMPARE(store.Count(), std::size_t{0});
            // Clear has to give the memory back, not just forget the lines.
            QCOMPARE(store.AllocatedBytes(), std::size_t{0});
        }
    }

    void theStoreCostsAboutTheLinesBytes() {
        // One line shows the fixed cost, the large count the cost per line.
        for (const std::size_t count : {std::size_t{1}, std::size_t{3000}, std::size_t{600000}}) {
            quorvel::LineStore store;
            std::size_t bytes = 0;
            for (const std::string& line : AnalysisLines(count)) {
                store.Append(line);
                bytes += line.size() + 1;  // with its line end, as a saved report holds it
            }
            // Half as much again as the text, plus 2 MiB for blocks that are only partly filled.
            // The single line "Monday, March 2, 1998: #0" has 25 bytes and its line end, so the
            // bound is 39 + 2,097,152 bytes and is nearly all slack; with 600,000 lines the share
            // per line decides.
            QVERIFY2(store.AllocatedBytes() <= bytes * 3 / 2 + 2 * kMiB,
                     qPrintable(QString("%1 bytes for %2").arg(store.AllocatedBytes()).arg(bytes)));
        }
    }

    void theSearchStepsThroughMillionsOfLines() {
        // The text in three lines far apart, in other cases than the one looked for, and
        // nowhere else; "Dialing" stands in many lines.
        constexpr std::size_t kCount = 3'000'000;
        // The three indexes leave 3 when divided by 4, so each of these lines has the empty shape
        // before the text looked for.
        constexpr std::size_t kFirst = 7;
        constexpr std::size_t kMiddle = 1'234'567;
        constexpr std::size_t kLast = kCount - 1;
        const std::string shapes[] = {
            "Monday, March 2, 1998:", "0'7\" exp. time and 0'11\" cheap time:",
            "03-02-1998 : 19:23-19:40 = 7,25 Dialing", ""};
        quorvel::LineStore store;
        for (std::size_t i = 0; i < kCount; ++i) {
            if (i == kFirst || i == kMiddle || i == kLast) {
                store.Append(shapes[i % 4] + " Hanging UP at line " + std::to_string(i));
            } else {
                store.Append(shapes[i % 4]);
            }
        }
        const auto offset = [&](std::size_t line) { return shapes[line % 4].size() + 1; };
        const quorvel::LineSearch search("hanging up");
        // One call of the search and its expected result. The line count comes last with a
        // default, so that only the row that limits the search has to name it.
        struct Step {
            const char* name;
            bool forward;
            quorvel::LinePlace from;
            QString found;
            std::size_t lineCount = kCount;
        };
        const Step steps[] = {
            {"next from the top", true, {0, 0}, Described(kFirst, offset(kFirst), false)},
            {"next from the first match's start",
             true,
             {kFirst, offset(kFirst)},
             Described(kFirst, offset(kFirst), false)},
            {"next from inside the first match",
             true,
             {kFirst, offset(kFirst) + 1},
             Described(kMiddle, offset(kMiddle), false)},
            {"next to the last line",
             true,
             {kMiddle + 1, 0},
             Described(kLast, offset(kLast), false)},
            {"next past the last",
             true,
             {kLast, offset(kLast) + 1},
             Described(kFirst, offset(kFirst), true)},
            {"next past the lines searched",
             true,
             {kMiddle + 1, 0},
             Described(kFirst, offset(kFirst), true),
             kLast},
            {"previous from the bottom",
             false,
             {kLast, 99},
             Described(kLast, offset(kLast), false)},
            {"previous before the last",
             false,
             {kLast, offset(kLast)},
             Described(kMiddle, offset(kMiddle), false)},
            {"previous before the first",
             false,
             {kFirst, offset(kFirst)},
             Described(kLast, offset(kLast), true)},
            {"previous from the top", false, {0, 0}, Described(kLast, offset(kLast), true)},
        };
        for (const Step& step : steps) {
            const std::optional<quorvel::LineMatch> match =
                step.forward ? search.Next(store, step.lineCount, step.from)
                             : search.Previous(store, step.lineCount, step.from);
            QVERIFY2(Described(match) == step.found,
                     qPrintable(QString("%1: %2").arg(step.name, Described(match))));
        }
        // Shares all but its last character with the three lines, whose numbers begin with 7, 1
        // and 2, so a search that stops comparing early would report a match.
        const quorvel::LineSearch missing("hanging up at line 8");
        // Starting in the middle makes each direction run to its end, wrap and come back without a
        // match; it has to stop there and not go round again.
        QCOMPARE(Described(missing.Next(store, kCount, {kMiddle, 0})), QString("not found"));
        QCOMPARE(Described(missing.Previous(store, kCount, {kMiddle, 0})), QString("not found"));
    }

    void aMatchLiesInOneLineAndFoldsOnlyAsciiLetters() {
        quorvel::LineStore store;
        // The long line fills the first run, so that "cd" begins the second.
        for (const std::string& line :
             {std::string(kMiB - 3, 'x'), std::string("ab"), std::string("cd"),
              std::string("Gr\xC3\xBC\xC3\x9F GOTT"), std::string("")}) {
            store.Append(line);
        }
        // Guards the set-up: if the lines no longer made two runs, the "cD" and "bc" cases would
        // pass without testing the border between runs.
        QCOMPARE(store.RunCount(), std::size_t{2});
        struct Case {
            const char* text;
            QString found;
        };
        // Offsets are bytes from the start of the line, as in "\xC3\xBC\xC3\x9F gott", which
        // begins after the two bytes of "Gr". "bc" would need the end of one run and the start of
        // the next. "xxx" fits at a great many places, and the earliest one has to win.
        const Case cases[] = {
            {"xa", "not found"},  // the end of one line and the start of the next
            {"bc", "not found"},
            {"cD", Described(2, 0, false)},
            {"AB", Described(1, 0, false)},
            {"\xC3\xBC\xC3\x9F gott", Described(3, 2, false)},
            {"\xC3\x9C", "not found"},  // an upper-case u umlaut: only ASCII letters fold
            {"xxx", Described(0, 0, false)},
        };
        for (const Case& c : cases) {
            const std::optional<quorvel::LineMatch> match =
                quorvel::LineSearch(c.text).Next(store, store.Count(), {0, 0});
            QVERIFY2(Described(match) == c.found,
                     qPrintable(QString("%1: %2").arg(c.text, Described(match))));
        }
    }

    void theFindBarStepsThroughTheMatchesAndMarksThoseInSight() {
        QStringList lines;
        for (int i = 0; i < 100; ++i) {
            // Rows 4, 9, 14 and so on up to 99 match, twenty in all; the rest hold no "modem".
            lines.append(i % 5 == 4 ? QString("%1 Hanging up the modem").arg(i)
                                    : QString("%1 Dialing").arg(i));
        }
        ShownWindow w(lines);
        // The view starts at the last line. Going to the top first makes row 4 the next match from
        // here.
        w.Key(Qt::Key_Home, Qt::ControlModifier);
        w.Key(Qt::Key_F, Qt::ControlModifier);
        auto* field = w.memo.findChild<QLineEdit*>("FindText");
        QVERIFY(field != nullptr && field->isVisible());
        QCOMPARE(w.memo.focusWidget(), field);
        const auto* outcome = w.memo.findChild<QLabel*>("FindOutcome");
        QTest::keyClicks(field, "MODEM");
        const QColor current = w.memo.palette().color(QPalette::Highlight);
        // The current match is the selection, in sight.
        const auto selected = [&](int line) {
            // The text alone cannot tell which of the twenty matches is selected, so the painted
            // row is checked as well. Asking for exactly one row also rules out a selection that
            // spreads over others.
            return w.memo.SelectedText() == "modem" && RowsShowing(w.memo, current) == QList{line};
        };

        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(selected(4));
        QCOMPARE(outcome->text(), QString());
        // Enter on the number pad steps forward just as Return does.
        QTest::keyClick(field, Qt::Key_Enter);
        QVERIFY(selected(9));
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(selected(4));
        // Back from row 4, the first match, the search goes round to row 99, and the next step
        // forward goes round again to row 4. The label says so both times.
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(selected(99));
        QCOMPARE(outcome->text(), QString("Wrapped"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(selected(4));
        QCOMPARE(outcome->text(), QString("Wrapped"));
        // A step that does not go round clears the label, so "Wrapped" speaks of the latest step
        // only.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(selected(9));
        QCOMPARE(outcome->text(), QString());

        // The other matches in sight are marked too, in the last row that shows in part.
        const int rowHeight = QFontMetrics(w.memo.font()).height();
        const int first = w.memo.verticalScrollBar()->value();
        // Takes the last pixel line of the viewport and asks which row holds it, so a row that
        // shows only in part counts too. With a height of 230 and rows of 15 this is (230 - 4 - 1)
        // / 15 = 15: the row at first + 15 shows a single pixel line.
        const int last = first + (w.memo.viewport()->height() - 4 - 1) / rowHeight;
        QList<int> others;
        for (int row = first; row <= last; ++row) {
            // Row 9 holds the current match, which is painted as the selection and not in the
            // marking colour.
            if (row % 5 == 4 && row != 9) {
                others.append(row);
            }
        }
        // With no other match in sight the comparison below would hold between two empty lists and
        // prove nothing.
        QVERIFY(!others.isEmpty());
        QCOMPARE(RowsShowing(w.memo, QColor(0xff, 0xe0, 0x60)), others);

        // Adds to the text still in the field, making "MODEM of the second line", which no line
        // holds.
        QTest::keyClicks(field, " of the second line");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(outcome->text(), QString("Not found"));
        QVERIFY(field->palette().color(QPalette::Base) != w.memo.palette().color(QPalette::Base));
        // A search that finds nothing leaves the earlier selection where it was.
        QVERIFY(selected(9));
        // Typing again takes the verdict away.
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(outcome->text(), QString());
        QCOMPARE(field->palette().color(QPalette::Base), w.memo.palette().color(QPalette::Base));

        // Closing the bar has to hand the focus back to the rows and keep the match selected, so
        // that it can be copied at once.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!field->isVisible());
        QCOMPARE(w.memo.focusWidget(), &w.memo);
        QCOMPARE(w.memo.SelectedText(), QString("modem"));
        // Opened again, the bar holds the last text, selected to be typed over.
        w.Key(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(field->isVisible());
        QCOMPARE(field->selectedText(), QString("MODEM of the second lin"));
    }

    // The bar's steps count characters where the search counts bytes.
    void theFindBarSelectsMatchesAfterLettersBeyondAscii() {
        // Three letters before the first "modem" take two bytes each in UTF-8, so the match begins
        // at byte 18 but at character 15. Used as a column without conversion, the 18 would select
        // only "em".
        ShownWindow w({QString::fromUtf8("Gr\u00FC\u00DFe \u00E0 l'ami: modem"), "modem"});
        w.Key(Qt::Key_Home, Qt::ControlModifier);
        w.Key(Qt::Key_F, Qt::ControlModifier);
        auto* field = w.memo.findChild<QLineEdit*>("FindText");
        QTest::keyClicks(field, "Modem");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(w.memo.SelectedText(), QString("modem"));
        QTest::keyClick(field, Qt::Key_Return);
        // Both lines give the same text here, so this does not yet show that the step reached the
        // second line.
        QCOMPARE(w.memo.SelectedText(), QString("modem"));
        // Back from the second line's match to the first one's, and Shift+Home selects to the
        // start of its line.
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        // The selection is anchored at the start of the match, so Shift+Home turns it round to
        // cover what stands before "modem". This is what proves the line and the column.
        w.Key(Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(w.memo.SelectedText(), QString::fromUtf8("Gr\u00FC\u00DFe \u00E0 l'ami: "));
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
        // The bar counts in rows: its value is the first row in sight and its page step the rows
        // that fit. With 200 lines and room for 15 the maximum is 185, and at that value row 199
        // is the lowest one.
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
        // Selects first, so that clearing has a selection to drop; one left behind would point at
        // lines that are gone.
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
        // Kept as int because keys and modifiers share one list of numbers in each row.
        const int shift = Qt::ShiftModifier;
        const int control = Qt::ControlModifier;
        QTest::newRow("shift+end") << QList<int>{Qt::Key_End, shift} << kLines[0];
        // Down twice goes from the start of row 0 to the start of row 2, which takes in the end of
        // the first line and the end of the empty one, hence two line ends.
        QTest::newRow("two rows down")
            << QList<int>{Qt::Key_Down, shift, Qt::Key_Down, shift} << kLines[0] + "\n\n";
        QTest::newRow("to the end of the third row")
            << QList<int>{Qt::Key_Down, shift, Qt::Key_Down, shift, Qt::Key_End, shift}
            << kLines[0] + "\n\n" + kLines[2];
        QTest::newRow("right by characters")
            << QList<int>{Qt::Key_Right, shift, Qt::Key_Right, shift, Qt::Key_Right, shift}
            << QString("03-");
        // End and Left without Shift put the caret before the final 5 of "7,25"; the two steps
        // with Shift then take the 5 and the line end as one character each.
        QTest::newRow("across the line end")
            << QList<int>{Qt::Key_End,   0,     Qt::Key_Left,  0,
                          Qt::Key_Right, shift, Qt::Key_Right, shift}
            << QString("5\n");
        // All five rows fit in the window, so a page down stops at the last one. The caret keeps
        // its column 0, and "last line" itself stays out of the selection.
        QTest::newRow("a page down, to the last row")
            << QList<int>{Qt::Key_PageDown, shift} << kLines.mid(0, 4).join('\n') + "\n";
        // The anchor stays at the top throughout; Shift+Home only pulls the caret back to the
        // start of the last row.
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
        // Each data row counts on starting at the first character of the first line, while the
        // view opens at the last.
        w.Key(Qt::Key_Home, Qt::ControlModifier);
        // Takes the list in pairs, so a row must give a modifier for each key, 0 where there is
        // none.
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
        // Line ends stand between the lines only, with none after the last.
        QCOMPARE(QGuiApplication::clipboard()->text(), kLines.join('\n'));
        QCOMPARE(w.memo.SelectedText(), kLines.join('\n'));
    }

    void theMouseSelects() {
        ShownWindow w(kLines);
        QWidget* rows = w.memo.viewport();
        // Column 13 is just after "03-02-1998 : ", so the drag starts at "19:23" and ends after
        // "Monday" two rows down.
        QTest::mousePress(rows, Qt::LeftButton, Qt::NoModifier, w.At(0, 13));
        QTest::mouseMove(rows, w.At(2, 6));
        QTest::mouseRelease(rows, Qt::LeftButton, Qt::NoModifier, w.At(2, 6));
        QCOMPARE(w.memo.SelectedText(), kLines[0].mid(13) + "\n\n" + kLines[2].left(6));

        // Shift and a click extend it from where it began.
        QTest::mouseClick(rows, Qt::LeftButton, Qt::ShiftModifier, w.At(3, 2));
        // The anchor is still column 13 of the first row; only the far end moves, to after "03" in
        // the fourth.
        QCOMPARE(w.memo.SelectedText(),
                 kLines[0].mid(13) + "\n\n" + kLines[2] + "\n" + kLines[3].left(2));

        // Column 9 is inside "March", which begins at 8. The word is taken without the spaces
        // around it.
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
        // Row 0 has to be in sight first, since At would otherwise give a point above the
        // viewport.
        w.memo.ShowFirstLine();
        QWidget* rows = w.memo.viewport();
        QTest::mousePress(rows, Qt::LeftButton, Qt::NoModifier, w.At(0, 0));
        const QPoint below(10, rows->height() + 5);
        QTest::mouseMove(rows, below);
        // Read after the move, because the move itself may already have scrolled. The wait below
        // then counts only what happens while the pointer rests.
        const int firstRow = w.memo.verticalScrollBar()->value();
        // The pointer rests below the rows; the view goes on down.
        QTRY_VERIFY(w.memo.verticalScrollBar()->value() > firstRow + 3);
        QTest::mouseRelease(rows, Qt::LeftButton, Qt::NoModifier, below);
        const int stopped = w.memo.verticalScrollBar()->value();
        // Leaves time for further scrolling to show if the release had not ended it.
        QTest::qWait(200);
        QCOMPARE(w.memo.verticalScrollBar()->value(), stopped);
        QVERIFY(w.memo.SelectedText().startsWith("line 0\nline 1\n"));
        // The selection has to grow with the scrolling: it covers the rows that went by at the top
        // as well as about a page still in sight.
        QVERIFY(w.memo.SelectedText().count('\n') > w.memo.verticalScrollBar()->pageStep() + 3);
    }

    void aLongLineCanBeScrolledTo() {
        ShownWindow w({"short", QString(300, u'w')});
        QScrollBar* columns = w.memo.horizontalScrollBar();
        QVERIFY(columns->maximum() > 0);
        // Puts the caret after the last w, and the view has to follow it sideways; Home then
        // brings it back to the left edge.
        w.Key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(columns->value(), columns->maximum());
        w.Key(Qt::Key_Home);
        QCOMPARE(columns->value(), 0);
    }

    void theFontSetsTheRows() {
        ShownWindow w(kLines + kLines + kLines + kLines + kLines + kLines);
        const int rowsBefore = w.memo.verticalScrollBar()->pageStep();
        QFont large = w.memo.font();
        // QFontInfo gives the size in pixels even when the font was set in points, where
        // QFont::pixelSize would give -1.
        large.setPixelSize(QFontInfo(large).pixelSize() * 2);
        w.memo.setFont(large);
        const int rowsAfter = w.memo.verticalScrollBar()->pageStep();
        // Rows twice as high leave about half as many, and the 1 allows for rounding: from 15 rows
        // at most 15 / 2 + 1 = 8 may remain.
        QVERIFY2(rowsAfter <= rowsBefore / 2 + 1,
                 qPrintable(QString("%1 rows, then %2").arg(rowsBefore).arg(rowsAfter)));
    }

    void keysItDoesNotUseGoOn() {
        ShownWindow w(kLines);
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_F1, Qt::Key_Return}) {
            // A key event starts out accepted, so finding it not accepted afterwards shows that
            // the window turned it down, which is what lets Qt offer the key to a parent. The
            // event is built by hand because QTest::keyClick does not tell what became of it.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&w.memo, &press);
            QVERIFY2(!press.isAccepted(), qPrintable(QKeySequence(key).toString()));
        }
    }
};

// The class with Q_OBJECT is declared in a source file, so the code moc generates for it has to be
// included after the class; without it the program would not link.
QUORVEL_WINDOW_TEST_MAIN(InformationWindowTest)
#include "information_window_test.moc"
