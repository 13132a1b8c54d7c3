// The Price Setup and Logfile Setup pages: their change events and page states, Use and
// Restore last with their failures, the browse buttons, Enter, and the time fields' check.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <cerrno>

#include "analysis/read_log.h"
#include "analysis/window_services.h"
#include "platform/file_faults.h"
#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"
#include "window/time_edit.h"

using quorvel::testing::WindowFixture;

namespace {

// Object names of a page's Use button and its Restore last button. The fixture finds controls by
// these strings, so a control renamed in the window must be renamed here too.
struct PageButtons {
    const char* use;
    const char* restore;
};
constexpr PageButtons kPrice{"bPriceSetupOK", "bPriceSetupCancel"};
constexpr PageButtons kLogfile{"bLogFileSetupOK", "bLogFileSetupCancel"};

// Reads both buttons and throws when they differ, so one bool stands for the pair and a test that
// checks it has checked both. It throws because QVERIFY leaves a function with a plain return,
// which cannot be used where a bool must be returned.
bool ButtonsEnabled(const WindowFixture& f, PageButtons page) {
    const bool use = f.Enabled(page.use);
    const bool restore = f.Enabled(page.restore);
    if (use != restore) {
        throw std::logic_error("a page's two buttons differ");
    }
    return use;
}

// Clicks the box near its left end, on its square or its caption, as a user does: a short
// caption leaves the middle of a wide box empty, and a click there does nothing.
void Tick(QCheckBox* box) {
    // Half the height serves as both x and y: a box 20 pixels high is clicked at (10, 10),
    // wherever its right edge lies.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

// Refuses every write in one directory, as a full disk does.
class FullDisk : public quorvel::FileFaults {
public:
    // The directory is compared as it is spelled, so it has to be given in the same form as the
    // paths that the program opens.
    explicit FullDisk(std::filesystem::path directory) : directory_(std::move(directory)) {}
    // Returns an errno value for the operation to fail with, or 0 to let it through. Opening for
    // writing and writing are refused; reading still works, so the window can go on using the
    // files it has.
    int ErrorFor(quorvel::FileOperation operation,
                 const std::filesystem::path& path) const override {
        const bool writes = operation == quorvel::FileOperation::OpenWrite ||
                            operation == quorvel::FileOperation::Write;
        // The parent must equal the directory itself. With the directory /tmp/a, writing
        // /tmp/a/quorvel.ini gives ENOSPC, while /tmp/a/sub/x.ini gives 0.
        return writes && path.parent_path() == directory_ ? ENOSPC : 0;
    }

private:
    std::filesystem::path directory_;
};

}  // namespace

// QtTest calls the private slots in turn and repeats a test for each row of the slot that has its
// name plus _data. Each test builds its own WindowFixture, so no window, file or dialog answer
// carries over and the tests do not depend on their order.
class SetupPagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    // The rows take both pages, and on each of them a control that is typed into and a box that is
    // clicked, since these report a change by different signals. The first column is an int, so
    // the page constants must be ints as well.
    void anEditEnablesTheButtonsOfItsOwnPageOnly_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("control");
        QTest::newRow("price field") << quorvel::kPriceSetupPage << "eUnitPriceCheap";
        QTest::newRow("time field") << quorvel::kPriceSetupPage << "meChpTimeEnd";
        QTest::newRow("weekend box") << quorvel::kPriceSetupPage << "cbSaturdays";
        QTest::newRow("path field") << quorvel::kLogfileSetupPage << "eTempFile";
        QTest::newRow("reduction box") << quorvel::kLogfileSetupPage << "cbReduceSize";
    }

    void anEditEnablesTheButtonsOfItsOwnPageOnly() {
        QFETCH(int, page);
        QFETCH(QString, control);
        WindowFixture f;
        f.WithLog();
        f.Show();
        f.Window().ShowPage(page);
        // Kept in a variable because constData() points into the array: a temporary would be gone
        // before the calls below use the pointer.
        const QByteArray name = control.toLatin1();

        // The cast gives null for anything but a check box, so the kind of control, and not a
        // column of the data, decides between a click and typing.
        if (auto* box = qobject_cast<QCheckBox*>(f.Control(name.constData()))) {
            Tick(box);
        } else {
            f.Type(name.constData(), "1");
        }

        // Exactly one page may react. For a price row this is true, so the price buttons must be
        // enabled and the logfile buttons must not be; for a logfile row both expectations turn
        // round.
        const bool onPricePage = page == quorvel::kPriceSetupPage;
        QCOMPARE(ButtonsEnabled(f, kPrice), onPricePage);
        QCOMPARE(ButtonsEnabled(f, kLogfile), !onPricePage);
    }

    void priceUseSavesEverythingAndRebuildsTheMap() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        f.Show();
        // Taken before the change, to show at the end that saving new prices leaves the displayed
        // lines alone.
        const QStringList lines = f.Lines();
        f.Window().ShowPage(quorvel::kPriceSetupPage);

        f.Type("ePricePerDial", "1,50");
        // The four digits are typed without the colon. They are split into hour and minute, and
        // saved below as \"20\" and \"00\".
        f.Type("meChpTimeSTart", "2000");
        f.Type("eEffectuatedAfter", "2");
        Tick(f.Find<QCheckBox>("cbSaturdays"));
        f.Click("bPriceSetupOK");

        QVERIFY(f.dialogs.Messages().empty());
        QVERIFY(!ButtonsEnabled(f, kPrice));
        const quorvel::Settings saved = f.SavedSettings();
        // The decimal separator is a comma here: the typed \"1,50\" is the number 1.5.
        QCOMPARE(saved.DialPrice, 1.5);
        QCOMPARE(saved.StartCheapTimeH, std::string("20"));
        QCOMPARE(saved.StartCheapTimeM, std::string("00"));
        QCOMPARE(saved.Effect, 2);
        QVERIFY(saved.CheapSaturday);
        // Every key is written, also those of the other page.
        QCOMPARE(saved.DialingToken, std::string("Dialing"));
        const quorvel::TReadLog& analyser = *f.Window().Analyser();
        // The map is indexed by the minute of the day. With the cheap time starting at 20:00, the
        // last minute before it is 19 * 60 + 59 = 1199 and must still hold 1, and minute 1200 must
        // hold 0. Checking both neighbours catches a boundary that is one minute off.
        QCOMPARE(int(analyser.RateMap[19 * 60 + 59]), 1);
        QCOMPARE(int(analyser.RateMap[20 * 60]), 0);
        // No new analysis, and the field keeps the text as typed.
        QCOMPARE(f.Lines(), lines);
        QCOMPARE(f.Text("ePricePerDial"), QString("1,50"));
    }

    // Use converts the fields in a fixed order and stops at the first that fails. assignedBefore
    // is the number of fields ahead of the failing one in that order, which is also its index in
    // the test's order array: eUnitPriceCheap is at index 2, e173UnitPrice at 4 and
    // eEffectuatedAfter at 6. A field added to the page shifts these numbers.
    void priceUseStopsAtAFieldThatDoesNotConvert_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("assignedBefore");
        QTest::newRow("a period") << "eUnitPriceCheap"
                                  << "0.5"
                                  << "'0.5' is not a valid floating point value." << 2;
        // The text is a well-formed number and fits a double, but it exceeds what this setting can
        // hold. The failure therefore comes from storing the value, with a message of its own.
        QTest::newRow("too large for 6 bytes") << "e173UnitPrice"
                                               << "1E39"
                                               << "Floating point overflow." << 4;
        QTest::newRow("empty minutes") << "eEffectuatedAfter"
                                       << ""
                                       << "'' is not a valid integer value." << 6;
    }

    void priceUseStopsAtAFieldThatDoesNotConvert() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(int, assignedBefore);
        WindowFixture f;
        f.WithLog();
        f.Show();
        f.Window().ShowPage(quorvel::kPriceSetupPage);
        // This must be the order in which Use takes the fields, and the array of settings further
        // down must follow it entry by entry, because the loop at the end compares by position.
        const char* const order[] = {"ePricePerDial",    "eUnitPriceNormal", "eUnitPriceCheap",
                                     "e173StartPrice",   "e173UnitPrice",    "e173EffectuatedAfter",
                                     "eEffectuatedAfter"};
        // 7 is the mark of a setting that has been taken. It converts in all seven fields, and it
        // works as a mark as long as none of these settings is 7 by default.
        for (const char* name : order) {
            f.Type(name, "7");
        }
        f.Type(field.toLatin1().constData(), text);

        f.Click("bPriceSetupOK");

        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        QCOMPARE(f.dialogs.Messages()[0].title, QString("Quorvel"));
        QCOMPARE(f.dialogs.Messages()[0].text, message);
        const quorvel::Settings& s = f.Window().CurrentSettings();
        const double taken[] = {s.DialPrice,
                                s.ExpUnitPrice,
                                s.UnitPrice,
                                s.DialPrice173,
                                static_cast<double>(s.UnitPrice173.Value()),
                                static_cast<double>(s.Effect173),
                                static_cast<double>(s.Effect)};
        // In the row \"a period\", assignedBefore is 2: the settings at 0 and 1 must be 7, and
        // those from 2 to 6 must still have their former values. So a failed Use keeps what it
        // took before the stop and takes nothing after it.
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(taken[i] == 7.0, i < assignedBefore);
        }
        // The fixture started without a settings file, so its absence shows that nothing is
        // written until all the fields have converted.
        QVERIFY(!std::filesystem::exists(f.SettingsFile()));
        // The page still counts as changed and the refused text stays in its field, so the user
        // can correct it and press Use again.
        QVERIFY(ButtonsEnabled(f, kPrice));
        QCOMPARE(f.Text(field.toLatin1().constData()), text);
    }

    void aRefusedSaveLeavesBothUseButtonsEnabled() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        const FullDisk fullDisk(f.directory.Path());
        // Captures fullDisk by reference, so the handler must be cleared before this function
        // ends.
        const auto refuseWrites = [&fullDisk](quorvel::FileOperation operation,
                                              const std::filesystem::path& path) {
            return fullDisk.ErrorFor(operation, path);
        };
        // Both pages are edited while writing still works, so that both pairs of buttons are
        // enabled before the first save is refused.
        f.Window().ShowPage(quorvel::kLogfileSetupPage);
        f.Type("eDialing", "Dial");
        f.Window().ShowPage(quorvel::kPriceSetupPage);
        f.Type("ePricePerDial", "2");

        // No check stands between Set and Clear. A failed QCOMPARE returns at once, which would
        // skip Clear and leave the fixture holding a handler that refers to a destroyed object.
        f.fileFaults.Set(refuseWrites);
        f.Click("bPriceSetupOK");
        f.Window().ShowPage(quorvel::kLogfileSetupPage);
        f.Click("bLogFileSetupOK");
        f.fileFaults.Clear();

        QCOMPARE(f.dialogs.Messages().size(), std::size_t{2});
        for (const quorvel::MessageRequest& message : f.dialogs.Messages()) {
            QCOMPARE(message.title, QString("Quorvel"));
            QCOMPARE(message.text, QString("Unable to write to quorvel.ini."));
        }
        // The values were taken from the fields before the write was tried, and they stay in use
        // although the file could not be written.
        QCOMPARE(f.Window().CurrentSettings().DialPrice, 2.0);
        QCOMPARE(f.Window().CurrentSettings().DialingToken, std::string("Dial"));
        QVERIFY(ButtonsEnabled(f, kPrice));
        QVERIFY(ButtonsEnabled(f, kLogfile));
        QVERIFY(!std::filesystem::exists(f.SettingsFile()));
    }

    // Restore last reloads the settings as a whole and refills the fields of both pages, but it
    // clears the changed state of the page whose button was clicked and of no other.
    void restoreLastResetsBothPagesAndCleansItsOwn() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        f.Show();
        f.Window().ShowPage(quorvel::kLogfileSetupPage);
        // An edit on the other page that is not confirmed with Use. It shows later that the Price
        // page's button takes back this text too.
        f.Type("eHangup", "Bye");
        f.Window().ShowPage(quorvel::kPriceSetupPage);
        // A period is not accepted as the decimal separator, so this text makes the next Use fail
        // at the second field.
        f.Type("eUnitPriceNormal", "0.9");
        f.Click("bPriceSetupOK");  // fails at that field, after DialPrice was taken
        f.Type("ePricePerDial", "4");

        f.Click("bPriceSetupCancel");

        QCOMPARE(f.Text("ePricePerDial"), QString("1"));
        QCOMPARE(f.Text("eUnitPriceNormal"), QString("0,5"));
        QCOMPARE(f.Text("eHangup"), QString("Hanging up the modem."));
        QCOMPARE(f.Window().CurrentSettings().DialPrice, 1.0);
        QVERIFY(!ButtonsEnabled(f, kPrice));
        // The Logfile page's text has been reset, yet its buttons stay enabled because its own
        // Restore last was not clicked.
        QVERIFY(ButtonsEnabled(f, kLogfile));
    }

    void aRestoreThatFailsLeavesTheFieldsAndButtons() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        f.Show();
        f.Window().ShowPage(quorvel::kPriceSetupPage);
        f.Type("eUnitPriceCheap", "0,3");
        // Replaces the file behind the running window. Restore last reads the file again and does
        // not use a copy from the start, so it meets the price written with a period.
        f.WithSettings("bad-price.ini");

        f.Click("bPriceSetupCancel");

        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        QCOMPARE(f.dialogs.Messages()[0].text,
                 QString("'0.125' is not a valid floating point value."));
        // The fields are refilled after the whole file has been read, so a failure on the way
        // leaves the typed \"0,3\" as well as the untouched \"1\".
        QCOMPARE(f.Text("eUnitPriceCheap"), QString("0,3"));
        QCOMPARE(f.Text("ePricePerDial"), QString("1"));
        // The Settings before the price are reloaded already.
        QCOMPARE(f.Window().CurrentSettings().Effect, 3);
        QVERIFY(ButtonsEnabled(f, kPrice));
    }

    // Unlike the prices, the paths and texts on this page are saved as they stand: a log that does
    // not exist and an empty token are both accepted, and a wrong path shows up at the next
    // analysis.
    void logfileUseSavesWithoutChecking() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        f.Window().ShowPage(quorvel::kLogfileSetupPage);
        const QString missing = QString::fromStdString((f.directory.Path() / "gone.txt").string());
        f.Type("eWinLogFile", missing);
        f.Type("e173Dialing", "");
        // The box is ticked by default, so this click clears it and false is expected in the saved
        // settings.
        Tick(f.Find<QCheckBox>("cbReduceSize"));

        f.Click("bLogFileSetupOK");

        QVERIFY(!ButtonsEnabled(f, kLogfile));
        const quorvel::Settings saved = f.SavedSettings();
        QCOMPARE(saved.ModemLogPath, missing.toStdString());
        QCOMPARE(saved.Token173, std::string());
        QVERIFY(!saved.ReduceSize);
        // The default price, although the Price page was not opened: Use on this page saves the
        // settings of both pages.
        QCOMPARE(saved.DialPrice, 0.125);
        // The next analysis finds no log.
        f.Window().ShowPage(quorvel::kOutputPage);
        f.Click("bitRecalc");
        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        // The message about the missing log offers help, and the window then turns to the page
        // where the path can be corrected.
        QVERIFY(f.dialogs.Messages()[0].helpButton);
        QCOMPARE(f.Page(), quorvel::kLogfileSetupPage);
    }

    void theBrowseButtonsOfferTheirFileAndFilter_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("filter");
        QTest::newRow("modem log") << "bBrowseLogfile"
                                   << "eWinLogFile"
                                   << "Win95 logfile (modemlog.Txt)";
        QTest::newRow("temporary file") << "bBrowseTempFile"
                                        << "eTempFile"
                                        << "Text files (*.TXT)";
    }

    void theBrowseButtonsOfferTheirFileAndFilter() {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, filter);
        const QByteArray buttonName = button.toLatin1();
        const QByteArray fieldName = field.toLatin1();
        WindowFixture f;
        f.WithLog();
        f.Show();
        f.Window().ShowPage(quorvel::kLogfileSetupPage);
        const QString before = f.Text(fieldName.constData());
        const QString chosen = QString::fromStdString((f.directory.Path() / "other.txt").string());

        // The answers are used up in the order of the clicks: no file chosen, then the file that
        // is already in the field, then a different one.
        f.dialogs.AnswerFile(std::nullopt);
        f.dialogs.AnswerFile(before);
        f.dialogs.AnswerFile(chosen);
        // Neither a cancelled dialog nor the same file again counts as a change, so the text stays
        // and the buttons remain disabled.
        for (int i = 0; i < 2; ++i) {
            f.Click(buttonName.constData());
            QCOMPARE(f.Text(fieldName.constData()), before);
            QVERIFY(!ButtonsEnabled(f, kLogfile));
        }
        f.Click(buttonName.constData());

        QCOMPARE(f.Text(fieldName.constData()), chosen);
        QVERIFY(ButtonsEnabled(f, kLogfile));
        // Choosing a file does no more than edit the field; saving it is left to Use.
        QVERIFY(!std::filesystem::exists(f.SettingsFile()));
        // All three requests start from the old path, the third too, because the field changes
        // after that dialog has been answered. The filters are the same for both buttons, and the
        // one selected at first differs.
        for (const quorvel::FileRequest& asked : f.dialogs.Files()) {
            QCOMPARE(asked.mode, quorvel::FileRequest::Mode::Open);
            QCOMPARE(asked.nameFilters,
                     QStringList({"Text files (*.TXT)", "All files (*.*)",
                                  "Win95 logfile (modemlog.Txt)", "Modemlok.txt (modemlok.txt)"}));
            QCOMPARE(asked.selectedFilter, filter);
            QCOMPARE(asked.initialFile, before);
        }
    }

    void enterActivatesTheUseButtonOfTheShowingPage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("field");
        QTest::newRow("Price Setup") << quorvel::kPriceSetupPage << "e173StartPrice";
        QTest::newRow("Logfile Setup") << quorvel::kLogfileSetupPage << "eConnection";
    }

    void enterActivatesTheUseButtonOfTheShowingPage() {
        QFETCH(int, page);
        QFETCH(QString, field);
        const QByteArray name = field.toLatin1();
        WindowFixture f;
        f.WithLog();
        f.Show();
        f.Window().ShowPage(page);
        QWidget* control = f.Control(name.constData());
        control->setFocus(Qt::TabFocusReason);

        // Nothing has been edited yet, so Use is disabled and Return must not reach it. The
        // missing settings file proves that.
        QTest::keyClick(control, Qt::Key_Return);
        QVERIFY(!std::filesystem::exists(f.SettingsFile()));

        f.Type(name.constData(), "3");
        // The Enter key of the number pad has another key code than Return and comes with the
        // keypad modifier; it has to work the same way.
        QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(std::filesystem::exists(f.SettingsFile()));
        QVERIFY(!ButtonsEnabled(f, page == quorvel::kPriceSetupPage ? kPrice : kLogfile));
        QVERIFY(f.dialogs.Messages().empty());
    }

    void enterAfterUseOrRestoreKeepsTheWindowOpen_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("active");
        const auto price = quorvel::kPriceSetupPage;
        const auto logfile = quorvel::kLogfileSetupPage;
        // Two pages with two buttons each, once with the window active and once without, give
        // eight rows. The column next names the field that should have the focus after the click.
        for (const bool active : {true, false}) {
            const char* state = active ? "active" : "inactive";
            QTest::addRow("Price Use, %s", state)
                << price << "e173StartPrice" << kPrice.use << "ePricePerDial" << active;
            QTest::addRow("Price Restore last, %s", state)
                << price << "e173StartPrice" << kPrice.restore << "ePricePerDial" << active;
            QTest::addRow("Logfile Use, %s", state)
                << logfile << "eConnection" << kLogfile.use << "eWinLogFile" << active;
            QTest::addRow("Logfile Restore last, %s", state)
                << logfile << "eConnection" << kLogfile.restore << "eWinLogFile" << active;
        }
    }

    void enterAfterUseOrRestoreKeepsTheWindowOpen() {
        QFETCH(int, page);
        QFETCH(QString, field);
        QFETCH(QString, button);
        QFETCH(QString, next);
        QFETCH(bool, active);
        WindowFixture f;
        f.WithLog();
        f.Show();
        f.Window().ShowPage(page);
        // The edit enables the page's buttons. Without it the click further down would land on a
        // disabled button and do nothing.
        f.Type(field.toLatin1().constData(), "3");
        // Another window takes the activation, as another program does (or a message box
        // does, where no window manager gives it back); the window keeps its focus child.
        QWidget other;
        // The other window is declared outside this block so that it lives until the end of the
        // test; destroyed here, it could give the activation back.
        if (!active) {
            other.show();
            other.activateWindow();
            // The window system grants activation some time after the request, so the test has to
            // wait before it relies on it.
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        QCOMPARE(QApplication::activeWindow() == &f.Window(), active);

        f.Click(button.toLatin1().constData());
        QCOMPARE(QApplication::activeWindow() == &f.Window(), active);
        // The click disables the very button that was clicked. A disabled button cannot keep the
        // focus, so the window has to pass it to a field.
        QVERIFY(!f.Enabled(button.toLatin1().constData()));
        // Asks the window and not QApplication, whose focus widget belongs to the active window. A
        // window keeps its own focus child while it is inactive.
        QWidget* focused = f.Window().focusWidget();
        QVERIFY(focused != nullptr);
        QCOMPARE(focused->objectName(), next);

        // With both page buttons disabled again, Return must not fall through to another button
        // that closes the window, and it must not move the focus.
        QTest::keyClick(focused, Qt::Key_Return);
        QVERIFY(f.Window().isVisible());
        QCOMPARE(f.Window().focusWidget(), focused);
    }

    void aTimeFieldWithAMissingDigitHoldsTheFocus() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        f.Window().ShowPage(quorvel::kPriceSetupPage);
        auto* start = f.Find<quorvel::TimeEdit>("meChpTimeSTart");
        f.Type("meChpTimeSTart", "1");
        // The single digit stands in the second hour place, and the three other places are blank.
        QCOMPARE(start->TimeText(), QString(" 1:  "));

        // Leaving the field is what triggers the check; the digit alone brought no message.
        QTest::keyClick(start, Qt::Key_Tab);
        // Lets events that were posted while the focus changed take effect before the focus and
        // the messages are looked at.
        QCoreApplication::processEvents();

        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        QCOMPARE(f.dialogs.Messages()[0].title, QString("Quorvel"));
        QCOMPARE(f.dialogs.Messages()[0].icon, QMessageBox::Critical);
        QCOMPARE(f.dialogs.Messages()[0].text,
                 QString("Invalid input value.  Use escape key to abandon changes."));
        QCOMPARE(QApplication::focusWidget(), start);

        // Escape abandons the edit; the window stays open and the field can be left.
        QTest::keyClick(start, Qt::Key_Escape);
        // The time that the field held before the edit, so it is complete again and passes the
        // check on the way out.
        QCOMPARE(start->TimeText(), QString("19:30"));
        QVERIFY(f.Window().isVisible());
        QTest::keyClick(start, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), f.Control("meChpTimeEnd"));
        // Still the one message from before: leaving with the restored time raised no second one.
        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its meta-object code must be included
// after it, at the end of this same file.
QUORVEL_WINDOW_TEST_MAIN(SetupPagesTest)
#include "setup_pages_test.moc"
