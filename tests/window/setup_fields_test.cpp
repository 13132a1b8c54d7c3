// The setup pages as a user types into them: times that are not whole, a single-digit hour,
// and where the focus goes once Use or Restore last has done its work.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "analysis/window_services.h"
#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"
#include "window/time_edit.h"

using quorvel::testing::ReadFileBytes;
using quorvel::testing::WindowFixture;

namespace {

const QString kInvalidTime =
    QStringLiteral("Invalid input value.  Use escape key to abandon changes.");

// Clears the field and types `keys` from its first position, as a user does.
void Retype(quorvel::TimeEdit& field, const QString& keys) {
    // Starts at the first position on purpose, so that a lone "1" lands in the first place of the
    // hour and the rest stays open.
    field.setFocus(Qt::TabFocusReason);
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Delete);
    field.setCursorPosition(0);
    QTest::keyClicks(&field, keys);
}

}  // namespace

class SetupFieldsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    // The rows cover two kinds of bad time: places left open ("1", "07") and complete times out of
    // range ("25:00", "12:60", "24:01"). They reach the check by Enter in the field or by a click
    // on Use.
    void aTimeThatIsNotWholeNeverReachesTheSettings_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("half-typed, Enter") << "meChpTimeSTart"
                                           << "1" << true;
        QTest::newRow("half-typed, Use") << "meChpTimeSTart"
                                         << "1" << false;
        QTest::newRow("no minutes, Enter") << "meChpTimeEnd"
                                           << "07" << true;
        QTest::newRow("hour 25, Use") << "meChpTimeEnd"
                                      << "25:00" << false;
        QTest::newRow("minute 60, Enter") << "meChpTimeSTart"
                                          << "12:60" << true;
        QTest::newRow("after midnight, Use") << "meChpTimeEnd"
                                             << "24:01" << false;
    }

    void aTimeThatIsNotWholeNeverReachesTheSettings() {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(bool, byEnter);
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        f.Show();
        // Read after Show, so that anything opening the window does to the file is already in the
        // text compared later.
        const std::string before = ReadFileBytes(f.SettingsFile());
        f.Window().ShowPage(quorvel::kPriceSetupPage);
        auto* time = f.Find<quorvel::TimeEdit>(field.toLatin1().constData());

        Retype(*time, keys);
        if (byEnter) {
            QTest::keyClick(time, Qt::Key_Return);
        } else {
            f.Click("bPriceSetupOK");
        }
        // Lets queued events run first, so that a late second message or a late change of focus is
        // caught by the checks below.
        QCoreApplication::processEvents();

        QCOMPARE(ReadFileBytes(f.SettingsFile()), before);
        // One message and no more, although Enter, Use and leaving the field could each lead to a
        // check of the same time.
        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        QCOMPARE(f.dialogs.Messages()[0].text, kInvalidTime);
        // The focus must be in the faulty field even when Use was clicked, so that the user can
        // correct the time at once.
        QCOMPARE(QApplication::focusWidget(), time);
        QVERIFY(f.Enabled("bPriceSetupOK"));
        const quorvel::Settings& s = f.Window().CurrentSettings();
        // Both times are compared because the rows spoil either one. After "07" in the end field,
        // for example, the end must still be 08:00 and not 07 with old or empty minutes.
        QCOMPARE(s.StartCheapTimeH + ":" + s.StartCheapTimeM, std::string("19:30"));
        QCOMPARE(s.EndCheapTimeH + ":" + s.EndCheapTimeM, std::string("08:00"));
    }

    // The click on Restore last comes while the field holds an unfinished time. Leaving the field
    // that way must not bring up the message that Enter or Use would.
    void restoreLastTakesBackAHalfTypedTimeWithoutAComplaint() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        f.Window().ShowPage(quorvel::kPriceSetupPage);
        auto* start = f.Find<quorvel::TimeEdit>("meChpTimeSTart");
        Retype(*start, "1");

        f.Click("bPriceSetupCancel");
        QCoreApplication::processEvents();

        QCOMPARE(start->TimeText(), QString("19:30"));
        QVERIFY(f.dialogs.Messages().empty());
    }

    void aSingleDigitHourShowsAsALeadingBlankAndPricesAsBefore() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("single-digit-hour.ini");
        f.Show();
        // Taken before anything is changed, as the value that the recalculated total must match at
        // the end.
        const QString total = f.Text("eTotal");
        f.Window().ShowPage(quorvel::kPriceSetupPage);
        auto* end = f.Find<quorvel::TimeEdit>("meChpTimeEnd");
        QCOMPARE(end->displayText(), QString(" 9:00"));
        QCOMPARE(end->TimeText(), QString(" 9:00"));

        // Typing a price gives Use something to save while the time field is left alone, so the
        // end time is written just as it was loaded.
        f.Type("eUnitPriceCheap", "0,16");
        f.Click("bPriceSetupOK");
        f.Click("bitRecalc");

        QVERIFY(f.dialogs.Messages().empty());
        // The blank is kept in the file and in the settings held in memory. The equal total below
        // shows that " 9" still counts as a usable hour.
        QVERIFY(ReadFileBytes(f.SettingsFile()).find("ENDCHEAPTIMEH= 9\r\n") != std::string::npos);
        QCOMPARE(f.Window().CurrentSettings().EndCheapTimeH, std::string(" 9"));
        QCOMPARE(f.Text("eTotal"), total);
    }

    // In " 730" the blank takes the first place of the hour, 7 the second, and 30 goes to the
    // minutes without a typed colon. All three rows must end as " 7:30".
    void aSingleHourDigitIsTypedWithOrWithoutALeadingBlank_data() {
        QTest::addColumn<QString>("keys");
        QTest::newRow("7:30") << "7:30";
        QTest::newRow("blank, 7:30") << " 7:30";
        QTest::newRow("blank, 730") << " 730";
    }

    void aSingleHourDigitIsTypedWithOrWithoutALeadingBlank() {
        QFETCH(QString, keys);
        WindowFixture f;
        f.WithLog();
        f.Show();
        f.Window().ShowPage(quorvel::kPriceSetupPage);
        auto* end = f.Find<quorvel::TimeEdit>("meChpTimeEnd");

        Retype(*end, keys);
        QCOMPARE(end->TimeText(), QString(" 7:30"));
        QTest::keyClick(end, Qt::Key_Return);

        QVERIFY(f.dialogs.Messages().empty());
        // The saved hour is the bare digit "7", while the field's own text fills the empty place
        // with a blank.
        QCOMPARE(f.SavedSettings().EndCheapTimeH, std::string("7"));
        QCOMPARE(f.SavedSettings().EndCheapTimeM, std::string("30"));
        // Once left, the field shows the left-out digit as a blank.
        QTest::keyClick(end, Qt::Key_Tab);
        QCOMPARE(end->displayText(), QString(" 7:30"));
    }

    // Each row names the control to change, the button to press and the control that must have the
    // focus afterwards. The last differs from the first two, so the focus has to move to pass.
    void afterUseOrRestoreTheFocusStaysOnThePage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("first");
        QTest::newRow("price Use") << quorvel::kPriceSetupPage << "eUnitPriceCheap"
                                   << "bPriceSetupOK"
                                   << "ePricePerDial";
        QTest::newRow("price Restore last") << quorvel::kPriceSetupPage << "eUnitPriceCheap"
                                            << "bPriceSetupCancel"
                                            << "ePricePerDial";
        QTest::newRow("logfile Use") << quorvel::kLogfileSetupPage << "eHangup"
                                     << "bLogFileSetupOK"
                                     << "eWinLogFile";
        QTest::newRow("logfile Restore last") << quorvel::kLogfileSetupPage << "eHangup"
                                              << "bLogFileSetupCancel"
                                              << "eWinLogFile";
    }

    void afterUseOrRestoreTheFocusStaysOnThePage() {
        QFETCH(int, page);
        QFETCH(QString, field);
        QFETCH(QString, button);
        QFETCH(QString, first);
        WindowFixture f;
        f.WithLog();
        f.Show();
        f.Window().ShowPage(page);
        // A change is needed first: without one the buttons may be disabled, and a disabled button
        // takes neither focus nor keys.
        f.Type(field.toLatin1().constData(), "4");
        auto* pressed = f.Find<QPushButton>(button.toLatin1().constData());
        pressed->setFocus(Qt::TabFocusReason);

        // Space presses the button while it has the focus. If it is then disabled, Qt passes the
        // focus on by itself, so the page has to place it on the expected field.
        QTest::keyClick(pressed, Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), f.Control(first.toLatin1().constData()));
        // Enter does nothing while Use is disabled; the window stays open.
        const std::filesystem::file_time_type saved =
            std::filesystem::exists(f.SettingsFile())
                ? std::filesystem::last_write_time(f.SettingsFile())
                : std::filesystem::file_time_type{};
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(f.Window().isVisible());
        QCOMPARE(f.Page(), page);
        QCOMPARE(std::filesystem::exists(f.SettingsFile())
                     ? std::filesystem::last_write_time(f.SettingsFile())
                     : std::filesystem::file_time_type{},
                 saved);
        QVERIFY(f.dialogs.Messages().empty());
    }
};

QUORVEL_WINDOW_TEST_MAIN(SetupFieldsTest)
#include "setup_fields_test.moc"
