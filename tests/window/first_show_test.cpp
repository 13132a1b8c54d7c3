// The window's first show: with and without a modem log and a settings file, and when the
// settings fail to load.
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>

#include "analysis/window_services.h"
#include "tests/support/test_environment.h"
#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"
#include "window/help_viewer.h"

using quorvel::testing::WindowFixture;

namespace {

// A first show that runs to its end leaves all four disabled; an enabled one means the page counts
// as changed.
const char* const kSetupButtons[] = {"bPriceSetupOK", "bPriceSetupCancel", "bLogFileSetupOK",
                                     "bLogFileSetupCancel"};

QStringList Entries(const QComboBox& combo) {
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i) {
        entries.append(combo.itemText(i));
    }
    return entries;
}

// A log of `days` dates in a row, one dial line each, and the dates in their order.
std::pair<std::string, QStringList> LogOfDays(int days) {
    std::string log;
    QStringList dates;
    for (int i = 0; i < days; ++i) {
        // Every month has 28 days here, so each date is valid and none repeats: i = 27 gives
        // 01-28-1990, i = 28 gives 02-01-1990 and i = 336 gives 01-01-1991.
        const QString date =
            QString::asprintf("%02d-%02d-%04d", i / 28 % 12 + 1, i % 28 + 1, 1990 + i / (28 * 12));
        dates.append(date);
        log += date.toStdString() + " 10:00:50.55 - Dialing\r\n";
    }
    return {log, dates};
}

}  // namespace

// Qt Test runs the private slots as tests: initTestCase once before the others, and a slot ending
// in _data to fill the table for the test of the same name. Each test builds its own WindowFixture
// and prepares the log, settings, answers and faults before Show(), because the load and the
// analysis happen during that call.
class FirstShowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    void analysesTheWholeLogAndLeavesTheSetupPagesClean() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        f.Show();

        QCOMPARE(f.Lines(),
                 QStringList({"03-02-1998 : 19:23-19:40 = 7,25", "03-03-1998 : 10:00-10:09 = 6,00",
                              "03-04-1998 : 21:05-21:47 = 11,75"}));
        QCOMPARE(f.Text("eDialPrice"), QString("3,00 (3 dials)"));
        QCOMPARE(f.Text("eMinutesPrice"), QString("22,00 (3 connects)"));
        // The line prices include the dials, so 7,25 + 6,00 + 11,75 gives the same 25,00 as 3,00
        // for dials plus 22,00 for minutes.
        QCOMPARE(f.Text("eTotal"), QString("25,00"));
        const auto* from = f.Find<QComboBox>("cbFrom");
        const auto* to = f.Find<QComboBox>("cbTo");
        const QStringList dates = {"03-02-1998", "03-03-1998", "03-04-1998"};
        QCOMPARE(Entries(*from), dates);
        QCOMPARE(Entries(*to), dates);
        // The range starts out as the first to the last date, which makes the first analysis cover
        // the whole log.
        QCOMPARE(from->currentIndex(), 0);
        QCOMPARE(to->currentIndex(), 2);
        for (const char* button : kSetupButtons) {
            QVERIFY2(!f.Enabled(button), button);
        }
        QCOMPARE(f.Page(), quorvel::kOutputPage);
        QVERIFY(f.dialogs.Messages().empty());
        QVERIFY(f.Window().Analyser() != nullptr);
    }

    void showsTheDefaultsWithoutASettingsFile() {
        WindowFixture f;
        f.WithLog();
        f.Show();

        // The default log and temporary file lie in the fixture's own directory, so their expected
        // texts are built at run time.
        const QString directory = QString::fromStdString(f.directory.Path().string());
        const std::pair<const char*, QString> shown[] = {
            {"ePricePerDial", "0,125"},
            {"eUnitPriceNormal", "0,32"},
            {"eUnitPriceCheap", "0,16"},
            {"e173StartPrice", "1,5"},
            {"e173UnitPrice", "0,08"},
            {"e173EffectuatedAfter", "30"},
            {"eEffectuatedAfter", "0"},
            {"meChpTimeSTart", "19:30"},
            {"meChpTimeEnd", "08:00"},
            {"eWinLogFile", directory + "/modemlog.txt"},
            {"eTempFile", directory + "/tempfile.txt"},
            {"eDialing", "Dialing"},
            {"eConnection", "Connection established"},
            {"eHangup", "Hanging up the modem."},
            {"e173Dialing", "Send: ATDT*###*(##)######"},
        };
        for (const auto& [name, text] : shown) {
            QCOMPARE(f.Text(name), text);
        }
        QVERIFY(!f.Find<QCheckBox>("cbSaturdays")->isChecked());
        QVERIFY(f.Find<QCheckBox>("cbSundays")->isChecked());
        QVERIFY(f.Find<QCheckBox>("cbReduceSize")->isChecked());
        // Filling the fields from the defaults must not count as an edit by the user.
        for (const char* button : kSetupButtons) {
            QVERIFY2(!f.Enabled(button), button);
        }
        // Showing the defaults must not save them.
        QVERIFY(!std::filesystem::exists(f.SettingsFile()));
    }

    void withoutALogOpensOnTheLogfilePage() {
        WindowFixture f;
        // Help opens the viewer checked below and leaves the box open; Ok then closes it.
        f.dialogs.AnswerMessage({QMessageBox::Help, QMessageBox::Ok});
        f.Show();

        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        const quorvel::MessageRequest& message = f.dialogs.Messages().front();
        QCOMPARE(message.title, QString("Error"));
        QCOMPARE(message.icon, QMessageBox::Critical);
        // Help is asked for by the separate helpButton flag, so the button set holds only Ok.
        QCOMPARE(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(message.helpButton);
        QCOMPARE(message.text, QString("The modemlog was not found. Please ensure that the path "
                                       "and filename is valid. "));
        const quorvel::HelpViewer* help = quorvel::testing::ShownHelp();
        QVERIFY(help != nullptr);
        QCOMPARE(help->ShownContext(), quorvel::kHelpMissingLog);

        QCOMPARE(f.Page(), quorvel::kLogfileSetupPage);
        QCOMPARE(f.Window().focusWidget(), f.Control("eWinLogFile"));
        for (const char* button : kSetupButtons) {
            QVERIFY2(!f.Enabled(button), button);
        }
        QCOMPARE(f.Find<QComboBox>("cbFrom")->count(), 0);
        QCOMPARE(f.Find<QComboBox>("cbTo")->count(), 0);
        // No analysis ran, so the totals stay empty instead of showing zero.
        for (const char* total : {"eDialPrice", "eMinutesPrice", "eTotal"}) {
            QCOMPARE(f.Text(total), QString());
        }
        QVERIFY(f.Lines().isEmpty());
    }

    // No ~/.config/quorvel yet: the first Use makes it, and so does an analysis that needs it
    // for the temporary file; either way only its owner may enter it.
    void aFreshAccountGetsAPrivateSettingsFolder() {
        WindowFixture f;
        const std::filesystem::path configHome = f.directory / "config";
        // Set before Default() is called, so that the settings location falls under a folder that
        // does not exist yet.
        const quorvel::testing::ScopedEnvironmentVariable xdg("XDG_CONFIG_HOME",
                                                              configHome.string());
        f.location = quorvel::SettingsLocation::Default();
        // The copy lies outside the settings folder, so the first show does not find it and the
        // test has to type its path.
        const std::filesystem::path log =
            quorvel::testing::CopyFixture("modemlog.txt", f.directory.Path());
        const auto expectPrivate = [](const std::filesystem::path& folder) {
            // A failing QCOMPARE returns only from this lambda; Qt Test records the failure and
            // the test goes on.
            struct stat status {};
            QCOMPARE(::stat(folder.c_str(), &status), 0);
            // The mask drops the file type but keeps the setuid, setgid and sticky bits, so the
            // mode must be exactly 0700.
            QCOMPARE(status.st_mode & 07777, 0700u);
        };
        f.Show();
        // The log is missing, so nothing needed the folder yet.
        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        QVERIFY(!std::filesystem::exists(configHome));

        f.Type("eWinLogFile", QString::fromStdString(log.string()));
        f.Click("bLogFileSetupOK");
        expectPrivate(configHome);
        expectPrivate(f.location.directory);
        QVERIFY(std::filesystem::exists(f.location.file));

        // Takes the folder away under the open window, so the recalculation has to make it again.
        std::filesystem::remove_all(configHome);
        f.Window().ShowPage(quorvel::kOutputPage);
        f.Click("bitRecalc");
        // No "Could not create tempfile" box.
        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        expectPrivate(configHome);
        expectPrivate(f.location.directory);
    }

    void aPriceThatDoesNotLoadLeavesNoAnalyser() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("bad-price.ini");
        // Kept from before the show, to prove at the end that no click rewrote the file.
        const std::string file = quorvel::testing::ReadFileBytes(f.SettingsFile());
        f.Show();

        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        QCOMPARE(f.dialogs.Messages()[0].title, QString("Quorvel"));
        QCOMPARE(f.dialogs.Messages()[0].text,
                 QString("'0.125' is not a valid floating point value."));
        QVERIFY(f.Window().Analyser() == nullptr);
        // The fields keep their initial texts; the Settings read before the price hold the
        // file's values.
        QCOMPARE(f.Text("e173StartPrice"), QString("1,50"));
        QCOMPARE(f.Text("eWinLogFile"), QString("C:\\WINDOWS\\modemlog.txt"));
        QCOMPARE(f.Window().CurrentSettings().Effect, 3);
        for (const char* button : kSetupButtons) {
            QVERIFY2(!f.Enabled(button), button);
        }

        // Nothing that needs the analyser works; the Use buttons would save Settings that the
        // file never gave.
        f.Click("bitRecalc");
        f.Click("bStat");
        // The Use buttons were disabled a moment ago and a disabled button ignores clicks, so each
        // page is edited before its button is clicked.
        f.Type("ePricePerDial", "2");
        f.Click("bPriceSetupOK");
        f.Type("eDialing", "Dial");
        f.Click("bLogFileSetupOK");
        // One message from the load and one from each of the four clicks; the typing adds none.
        QCOMPARE(f.dialogs.Messages().size(), std::size_t{5});
        for (std::size_t i = 1; i < 5; ++i) {
            QCOMPARE(f.dialogs.Messages()[i].title, QString("Error"));
            QVERIFY(f.dialogs.Messages()[i].text.startsWith(
                "The settings could not be loaded when Quorvel started."));
        }
        QCOMPARE(quorvel::testing::ReadFileBytes(f.SettingsFile()), file);
        QVERIFY(f.Lines().isEmpty());
    }

    // The date lists take a log's dates in their order, a run of equal dates as one entry;
    // when the log cannot be read to its end, they keep what was listed before the failure,
    // also while the failure's message shows.
    void theDateListsHoldTheDatesListedBeforeAReadFailure_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("read to its end") << false;
        QTest::newRow("read fails in the second chunk") << true;
    }

    void theDateListsHoldTheDatesListedBeforeAReadFailure() {
        QFETCH(bool, fails);
        WindowFixture f;
        // Several of the date lists' chunks of the log, each a few thousand dates.
        const auto [log, dates] = LogOfDays(40000);
        // Repeats the first three dates after the long run. They must be listed again, since only
        // neighbouring equal dates are joined: 40003 entries in all.
        const auto [again, datesAgain] = LogOfDays(3);
        quorvel::testing::WriteFileBytes(f.LogPath(), log + again);
        const QStringList listed = dates + datesAgain;
        int logReads = 0;
        // The plan refers to locals of this test, so it is declared after them and is cleared
        // before they are destroyed.
        const quorvel::testing::ScopedFaults faults(
            f.fileFaults, [&](quorvel::FileOperation operation, const std::filesystem::path& path) {
                const bool read = operation == quorvel::FileOperation::Read && path == f.LogPath();
                // The order of the tests matters: the counter moves only for reads of the log in
                // the failing case, so the first chunk is read and the second gets EIO.
                return fails && read && ++logReads == 2 ? EIO : 0;
            });
        QStringList fromWhileShown;
        QStringList toWhileShown;
        // Queued before Show(), since the box opens during that call. The lists are copied while
        // it is open, to compare them with the final ones.
        f.dialogs.AnswerMessage({QMessageBox::Ok}, [&] {
            fromWhileShown = Entries(*f.Find<QComboBox>("cbFrom"));
            toWhileShown = Entries(*f.Find<QComboBox>("cbTo"));
        });
        f.Show();

        const QStringList from = Entries(*f.Find<QComboBox>("cbFrom"));
        QCOMPARE(Entries(*f.Find<QComboBox>("cbTo")), from);
        if (!fails) {
            QCOMPARE(from, listed);
            QCOMPARE(f.Find<QComboBox>("cbFrom")->currentIndex(), 0);
            QCOMPARE(f.Find<QComboBox>("cbTo")->currentIndex(), listed.size() - 1);
            QVERIFY(f.dialogs.Messages().empty());
            return;
        }
        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        // At least one date of the first chunk must be there, but not the whole run. The exact
        // number depends on the chunk size, so the next check asks only for an unbroken beginning
        // of the list.
        QVERIFY(!from.isEmpty() && from.size() < dates.size());
        QCOMPARE(from, listed.mid(0, from.size()));
        QCOMPARE(fromWhileShown, from);
        QCOMPARE(toWhileShown, from);
        QVERIFY(f.Lines().isEmpty());
    }

    // The lists show a log's bytes that are not UTF-8 as Latin-1, as the information window
    // does.
    void aDateTextThatIsNotUtf8ShowsAsLatin1() {
        WindowFixture f;
        // In UTF-8 the byte E9 has to be followed by continuation bytes, and a hyphen is none, so
        // the text is invalid. Latin-1 reads the same byte as é.
        quorvel::testing::WriteFileBytes(f.LogPath(),
                                         "03-0\xe9-1998 10:00:50.55 - Dialing\r\n"
                                         "03-04-1998 10:00:50.55 - Dialing\r\n");
        f.Show();

        const QStringList dates = {QString::fromLatin1("03-0\xe9-1998"), "03-04-1998"};
        QCOMPARE(Entries(*f.Find<QComboBox>("cbFrom")), dates);
        QCOMPARE(Entries(*f.Find<QComboBox>("cbTo")), dates);
        QCOMPARE(f.Find<QComboBox>("cbFrom")->currentText(), dates[0]);
    }

    void aCheapPeriodThatDoesNotConvertStopsBeforeTheAnalysis() {
        WindowFixture f;
        f.WithLog();
        // The hour passes the load as text and fails only when it is converted, so unlike a bad
        // price it leaves an analyser in place.
        quorvel::testing::WriteFileBytes(f.SettingsFile(), "[PERIODS]\r\nSTARTCHEAPTIMEH=ab\r\n");
        f.Show();

        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        QCOMPARE(f.dialogs.Messages()[0].text, QString("'ab' is not a valid integer value."));
        QVERIFY(f.Window().Analyser() != nullptr);
        QVERIFY(f.Lines().isEmpty());
        QCOMPARE(f.Text("eTotal"), QString());
        // The load filled the setup pages and the sequence ended before it disabled them.
        for (const char* button : kSetupButtons) {
            QVERIFY2(f.Enabled(button), button);
        }
    }
};

// The Q_OBJECT class is defined in this source file, so moc's output is included below, after the
// class it needs to see.
QUORVEL_WINDOW_TEST_MAIN(FirstShowTest)
#include "first_show_test.moc"
