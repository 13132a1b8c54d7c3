// The Output page's commands: Recalculate and Extended information, the date range guard,
// Statistics, Font, Save, and Close.
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>

#include "analysis/window_services.h"
#include "platform/failure.h"
#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"
#include "window/information_window.h"

using quorvel::testing::ReadFileBytes;
using quorvel::testing::WindowFixture;
using quorvel::testing::WriteFileBytes;

namespace {

// Works the Output page as a user does: each test prepares a log, and often settings, before Show,
// then clicks or presses keys and compares the lines, fields and files that result. Dialogs are
// scripted through f.dialogs: the answers are queued before the click that opens them and are used
// up in order, and the recorded requests are checked afterwards. These three lines are what the
// fixture's log gives under whole-prices.ini with the full date range, so many tests use them to
// show that the window holds a plain analysis.
const QStringList kCallLines = {"03-02-1998 : 19:23-19:40 = 7,25",
                                "03-03-1998 : 10:00-10:09 = 6,00",
                                "03-04-1998 : 21:05-21:47 = 11,75"};

// Picks an entry as the user does, with the arrow keys on the focused list; each step is a
// pick of its own.
void Pick(QComboBox& combo, int position) {
    combo.setFocus(Qt::TabFocusReason);
    // The sign gives the direction: from entry 2 to entry 0 is -2, two presses of Up. Picking the
    // current entry presses nothing.
    const int steps = position - combo.currentIndex();
    for (int i = 0; i < std::abs(steps); ++i) {
        QTest::keyClick(&combo, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
}

// Undoes the QString::fromStdString the tests apply to a path's string, so the file read back is
// the one named in the dialog.
std::filesystem::path ToPath(const QString& path) { return path.toStdString(); }

}  // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds.
class OutputPageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    void extendedInformationAnalysesAgainAtOnce() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        f.Show();

        f.Click("cbExtInfo");
        const QStringList extended = f.Lines();
        // Each of the three calls takes four lines: the weekday, the split of its time, the call
        // line and a blank line.
        QCOMPARE(extended.size(), 12);
        QCOMPARE(extended[0], QString("Monday, March 2, 1998:"));
        QCOMPARE(extended[1], QString("0'7\" exp. time and 0'11\" cheap time:"));
        QCOMPARE(extended[2], kCallLines[0]);
        QCOMPARE(extended[3], QString());

        // The second click clears the box and brings back the short lines. The Recalculate after
        // it must replace them, not add to them.
        f.Click("cbExtInfo");
        QCOMPARE(f.Lines(), kCallLines);
        f.Click("bitRecalc");
        QCOMPARE(f.Lines(), kCallLines);
        // The sum of the three call lines: 7,25 + 6,00 + 11,75.
        QCOMPARE(f.Text("eTotal"), QString("25,00"));
    }

    void recalculateUsesTheRangeNowSelected() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        f.Show();
        auto& from = *f.Find<QComboBox>("cbFrom");
        auto& to = *f.Find<QComboBox>("cbTo");

        // From moves first, to 1, while To is still at or after it; To then comes down to 1. At no
        // step does From pass To, so the date guard stays quiet.
        Pick(from, 1);
        Pick(to, 1);
        // Picking alone changes nothing shown.
        QCOMPARE(f.Lines(), kCallLines);
        f.Click("bitRecalc");
        // With both ends at position 1 the range is the single day 03-03-1998, which leaves one
        // call and one dial.
        QCOMPARE(f.Lines(), QStringList{kCallLines[1]});
        QCOMPARE(f.Text("eDialPrice"), QString("1,00 (1 dials)"));
        QVERIFY(f.dialogs.Messages().empty());
    }

    void theDateGuardCorrectsTheOffendingList_data() {
        QTest::addColumn<int>("fromBefore");
        QTest::addColumn<int>("toBefore");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("picked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("fromAfter");
        QTest::addColumn<int>("toAfter");
        // From steps from 0 to 1, which equals To and is allowed, then to 2, which is past it. The
        // message appears and From is set back to 1, while To is left alone.
        QTest::newRow("From after To")
            << 0 << 1 << "cbFrom" << 2 << "\"From\" date must be smaller or equal to \"To\" date."
            << 1 << 1;
        // The mirror case: To steps from 2 to 1, equal to From, then to 0. It is To that is put
        // back to 1 this time.
        QTest::newRow("To before From")
            << 1 << 2 << "cbTo" << 0 << "\"To\" date must be larger or equal to \"From\" date." << 1
            << 1;
        // An empty message stands for no dialog at all: equal dates are a valid range of one day.
        QTest::newRow("equal positions") << 0 << 1 << "cbFrom" << 1 << "" << 1 << 1;
    }

    void theDateGuardCorrectsTheOffendingList() {
        QFETCH(int, fromBefore);
        QFETCH(int, toBefore);
        QFETCH(QString, list);
        QFETCH(int, picked);
        QFETCH(QString, message);
        QFETCH(int, fromAfter);
        QFETCH(int, toAfter);
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        f.Show();
        auto& from = *f.Find<QComboBox>("cbFrom");
        auto& to = *f.Find<QComboBox>("cbTo");
        Pick(to, toBefore);
        Pick(from, fromBefore);
        // Shows that reaching the starting positions raised no message, so one found later comes
        // from the pick under test.
        QVERIFY(f.dialogs.Messages().empty());

        Pick(*f.Find<QComboBox>(list.toLatin1().constData()), picked);

        if (message.isEmpty()) {
            QVERIFY(f.dialogs.Messages().empty());
        } else {
            // Exactly one message, although the pick takes two steps: setting the list back must
            // not set off the guard again.
            QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
            const quorvel::MessageRequest& shown = f.dialogs.Messages()[0];
            QCOMPARE(shown.title, QString("Error"));
            QCOMPARE(shown.icon, QMessageBox::Critical);
            QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QVERIFY(!shown.helpButton);
            QCOMPARE(shown.text, message);
        }
        QCOMPARE(from.currentIndex(), fromAfter);
        QCOMPARE(to.currentIndex(), toAfter);
        // The guard only moves the lists; the lines stay those of the last analysis.
        QCOMPARE(f.Lines(), kCallLines);
    }

    void statisticsGreysExtendedInformationUntilRecalculate() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        f.Show();

        f.Click("bStat");
        const QStringList report = f.Lines();
        QVERIFY(report.size() > 20);
        QCOMPARE(report[0], QString("Statistics - Zerrow Quorvel v2.5 - 12/20/26"));
        QCOMPARE(report[2], QString("From 03-02-1998 to 03-04-1998"));
        // The report opens at its title, not at its last line.
        QCOMPARE(f.Find<quorvel::InformationWindow>("Memo")->verticalScrollBar()->value(), 0);
        auto* extInfo = f.Find<QCheckBox>("cbExtInfo");
        QVERIFY(!extInfo->isEnabled());
        // The click on the greyed box must have no effect, or the report would give way to an
        // analysis.
        f.Click("cbExtInfo");
        QVERIFY(!extInfo->isChecked());

        f.Click("bitRecalc");
        QVERIFY(extInfo->isEnabled());
        QCOMPARE(f.Lines(), kCallLines);
        QVERIFY(f.dialogs.Messages().empty());
    }

    void aFailedReportShowsItsLinesUntilTheBoxCloses() {
        WindowFixture f;
        f.WithLog("no-dials.txt");
        f.Show();
        QStringList behindTheBox;
        // The function queued with the answer reads the lines while the error box is up, which is
        // the only time they can be seen.
        f.dialogs.AnswerMessage({QMessageBox::Ok}, [&] { behindTheBox = f.Lines(); });

        f.Click("bStat");

        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        QCOMPARE(f.dialogs.Messages()[0].title, QString("Error"));
        QCOMPARE(f.dialogs.Messages()[0].text,
                 QString("An error occured when opening statistics: Invalid floating point "
                         "operation"));
        // The four lines made before the failure stand behind the box; once it is closed the
        // window is emptied.
        QCOMPARE(behindTheBox.size(), 4);
        QVERIFY(f.Lines().isEmpty());
        // Extended information stays greyed after a failed report too, as it does after a good
        // one.
        QVERIFY(!f.Enabled("cbExtInfo"));
    }

    void theFontDialogRemembersTheLastConfirmedFont() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        auto* memo = f.Find<quorvel::InformationWindow>("Memo");
        const QFont before = memo->font();
        QFont chosen(QStringLiteral("DejaVu Sans Mono"));
        chosen.setPixelSize(15);
        chosen.setItalic(true);

        // Three answers for three clicks: cancel, confirm a font and colour, cancel again. The
        // last one shows that a cancel leaves the confirmed font in place.
        f.dialogs.AnswerFont(std::nullopt);
        f.dialogs.AnswerFont(quorvel::FontChoice{chosen, Qt::darkRed});
        f.dialogs.AnswerFont(std::nullopt);
        f.Click("bitFont");
        QCOMPARE(memo->font(), before);
        f.Click("bitFont");
        QCOMPARE(memo->font(), chosen);
        QCOMPARE(memo->palette().color(QPalette::Text), QColor(Qt::darkRed));
        f.Click("bitFont");
        QCOMPARE(memo->font(), chosen);

        const std::vector<quorvel::FontRequest>& asked = f.dialogs.Fonts();
        QCOMPARE(asked.size(), std::size_t{3});
        // Not the memo's font: the preset on first use, also after a cancel.
        QCOMPARE(asked[0].initial.font.pixelSize(), 13);
        // The first cancel stored nothing, so the second request starts from the same preset. Only
        // the third starts from the confirmed font and colour.
        QCOMPARE(asked[1].initial.font, asked[0].initial.font);
        QCOMPARE(asked[2].initial.font, chosen);
        QCOMPARE(asked[2].initial.color, QColor(Qt::darkRed));
    }

    void saveWritesEveryLineWithCrLf() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        f.Show();
        // Extended information puts blank lines among the others, so the file must also hold lines
        // that are nothing but CR LF.
        f.Click("cbExtInfo");
        // The name has no extension, and the file is later read under this very name: the default
        // suffix is passed to the dialog, and the save itself adds none.
        const QString report = QString::fromStdString((f.directory.Path() / "report").string());

        f.dialogs.AnswerFile(report);
        f.Click("bitSave");

        QCOMPARE(f.dialogs.Files().size(), std::size_t{1});
        const quorvel::FileRequest& asked = f.dialogs.Files()[0];
        QCOMPARE(asked.mode, quorvel::FileRequest::Mode::Save);
        QCOMPARE(asked.nameFilters, (QStringList{"Text file (*.TXT)", "Calls as CSV (*.csv)"}));
        QCOMPARE(asked.selectedFilter, QString("Text file (*.TXT)"));
        QCOMPARE(asked.defaultSuffix, QString("TXT"));
        QCOMPARE(asked.initialFile, QString());
        std::string expected;
        for (const QString& line : f.Lines()) {
            // The last line ends in CR LF as well.
            expected += line.toStdString() + "\r\n";
        }
        QCOMPARE(ReadFileBytes(ToPath(report)), expected);
        QVERIFY(f.dialogs.Messages().empty());
    }

    void saveWritesEveryLineOfAWindowOfManyLines() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        // Each copy of the log's calls gives the same three call lines: more than a mebibyte of
        // lines in all.
        const std::string calls = ReadFileBytes(f.LogPath());
        std::string log;
        std::string expected;
        for (int i = 0; i < 12000; ++i) {
            log += calls;
            // The three lines with their CR LF are 33, 33 and 34 bytes, 100 a copy, so 12000
            // copies make 1,200,000 bytes against the 1,048,576 of a mebibyte.
            expected += (kCallLines.join("\r\n") + "\r\n").toStdString();
        }
        // The long log has to be in place before Show, which runs the first analysis.
        WriteFileBytes(f.LogPath(), log);
        f.Show();
        const QString report = QString::fromStdString((f.directory.Path() / "many").string());

        f.dialogs.AnswerFile(report);
        f.Click("bitSave");

        QVERIFY(ReadFileBytes(ToPath(report)) == expected);
        QVERIFY(f.dialogs.Messages().empty());
    }

    void saveAsksBeforeItReplacesAFile() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        f.Show();
        const QString report = QString::fromStdString((f.directory.Path() / "old.txt").string());
        WriteFileBytes(ToPath(report), "old\r\n");

        // No: back to the dialog, which the user then cancels; the file stays.
        f.dialogs.AnswerFile(report);
        f.dialogs.AnswerMessage({QMessageBox::No});
        f.dialogs.AnswerFile(std::nullopt);
        f.Click("bitSave");
        QCOMPARE(ReadFileBytes(ToPath(report)), std::string("old\r\n"));
        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        const quorvel::MessageRequest& question = f.dialogs.Messages()[0];
        QCOMPARE(question.icon, QMessageBox::Warning);
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        // With No as the default, pressing Enter on the question keeps the file.
        QCOMPARE(question.defaultButton, QMessageBox::No);
        QVERIFY(question.text.contains(report));
        // The second dialog opens on the name just refused, so the user can alter it instead of
        // typing it again.
        QCOMPARE(f.dialogs.Files()[1].initialFile, report);

        // After Yes no further dialog is needed, so one file answer is enough.
        f.dialogs.AnswerFile(report);
        f.dialogs.AnswerMessage({QMessageBox::Yes});
        f.Click("bitSave");
        // The new lines replace the file as a whole; nothing of the old text is left.
        QCOMPARE(ReadFileBytes(ToPath(report)), (kCallLines.join("\r\n") + "\r\n").toStdString());

        // The next save offers the last file; cancelling it writes nothing.
        WriteFileBytes(ToPath(report), "kept\r\n");
        f.dialogs.AnswerFile(std::nullopt);
        f.Click("bitSave");
        QCOMPARE(f.dialogs.Files().back().initialFile, report);
        QCOMPARE(ReadFileBytes(ToPath(report)), std::string("kept\r\n"));
    }

    void saveRefusesAReadOnlyFile() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        const std::filesystem::path file = f.directory.Path() / "read-only.txt";
        WriteFileBytes(file, "old\r\n");
        // std::filesystem::permissions replaces the whole mode by default, so the owner's write
        // permission is gone after this call.
        std::filesystem::permissions(
            file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
        const QString path = QString::fromStdString(file.string());

        f.dialogs.AnswerFile(path);
        // After the warning the file dialog opens again, and this cancel ends the save.
        f.dialogs.AnswerFile(std::nullopt);
        f.Click("bitSave");

        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        QCOMPARE(f.dialogs.Messages()[0].icon, QMessageBox::Warning);
        QVERIFY(f.dialogs.Messages()[0].text.contains("This file is set to read-only."));
        // The second dialog starts from the refused path, as it does after a No to replacing a
        // file.
        QCOMPARE(f.dialogs.Files()[1].initialFile, path);
        QCOMPARE(ReadFileBytes(file), std::string("old\r\n"));
    }

    void aFailedSaveGoesToTheDefaultErrorReport() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        const QStringList lines = f.Lines();
        // The folder is never created, so opening the file fails with the system's own error,
        // whose text ends the message below.
        const std::filesystem::path missing = f.directory.Path() / "missing" / "report.txt";

        f.dialogs.AnswerFile(QString::fromStdString(missing.string()));
        f.Click("bitSave");

        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        // The program's name is the title here, where the date guard and Statistics use "Error".
        QCOMPARE(f.dialogs.Messages()[0].title, QString("Quorvel"));
        QCOMPARE(f.dialogs.Messages()[0].icon, QMessageBox::Critical);
        QCOMPARE(f.dialogs.Messages()[0].text,
                 QString::fromStdString(missing.string()) + "\nNo such file or directory.");
        QVERIFY(!std::filesystem::exists(missing));
        // A failed save leaves the lines in the window, unlike a failed report, which clears them.
        QCOMPARE(f.Lines(), lines);
    }

    void escapeClosesTheWindow_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focused");
        QTest::newRow("Output page") << quorvel::kOutputPage << "cbFrom";
        QTest::newRow("Logfile Setup page") << quorvel::kLogfileSetupPage << "eDialing";
    }

    void escapeClosesTheWindow() {
        QFETCH(int, page);
        QFETCH(QString, focused);
        WindowFixture f;
        f.WithLog();
        f.Show();
        // The page has to be in front first, since a control on a hidden page cannot take the
        // focus.
        f.Window().ShowPage(page);
        QWidget* control = f.Control(focused.toLatin1().constData());
        control->setFocus(Qt::TabFocusReason);

        // The key goes to the focused control, not to the window, so a list or an edit field must
        // let Escape through for the window to close.
        QTest::keyClick(control, Qt::Key_Escape);

        QVERIFY(!f.Window().isVisible());
        // Closing asks nothing, from either page.
        QVERIFY(f.dialogs.Messages().empty());
    }
};

QUORVEL_WINDOW_TEST_MAIN(OutputPageTest)
#include "output_page_test.moc"
