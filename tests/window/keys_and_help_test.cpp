// F1 and the help document, and the order in which Tab moves through the controls.
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTextBrowser>

#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"
#include "ui/services/window_services.h"
#include "ui/window/controls.h"
#include "ui/window/help_viewer.h"

using quorvel::testing::WindowFixture;

namespace {

QStringList TabSequence(QWidget* start, int steps) {
    QStringList names;
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names.append(QApplication::focusWidget()->objectName());
    }
    return names;
}

}  // namespace

class KeysAndHelpTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    void f1OpensTheTopicOfTheFocusedControl_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("context");
        QTest::newRow("Output page") << quorvel::kOutputPage << "bitSave" << 80;
        QTest::newRow("information window") << quorvel::kOutputPage << "Memo" << 80;
        QTest::newRow("date list, from the notebook") << quorvel::kOutputPage << "cbTo" << 10;
        QTest::newRow("Close") << quorvel::kOutputPage << "bitClose" << 10;
        QTest::newRow("Price Setup") << quorvel::kPriceSetupPage << "meChpTimeSTart" << 30;
        QTest::newRow("Logfile Setup") << quorvel::kLogfileSetupPage << "bBrowseTempFile" << 40;
    }

    void f1OpensTheTopicOfTheFocusedControl() {
        QFETCH(int, page);
        QFETCH(QString, control);
        QFETCH(int, context);
        WindowFixture f;
        f.WithLog();
        f.Show();
        f.Window().ShowPage(page);
        QWidget* focused = f.Control(control.toLatin1().constData());
        focused->setFocus(Qt::MouseFocusReason);

        QTest::keyClick(focused, Qt::Key_F1);

        const quorvel::HelpViewer* help = quorvel::testing::ShownHelp();
        QVERIFY(help != nullptr);
        QCOMPARE(help->ShownContext(), context);
        const auto* browser = help->findChild<QTextBrowser*>("HelpBrowser");
        QCOMPARE(browser->source().fragment(), QString("context-%1").arg(context));
        QCOMPARE(browser->source().toLocalFile(), QString(QUORVEL_HELP_SOURCE));
    }

    void theInfoPanelHasItsOwnContext() {
        WindowFixture f;
        f.Show();
        QCOMPARE(quorvel::HelpContextOf(f.Control("Myself")), quorvel::kHelpInfo);
        QCOMPARE(quorvel::HelpContextOf(f.Control("Label26")), quorvel::kHelpMainWindow);
    }

    void theHelpDocumentHasATopicForEveryContext() {
        QFile document(QStringLiteral(QUORVEL_HELP_SOURCE));
        QVERIFY(document.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(document.readAll());
        for (const int context : {10, 20, 30, 40, 50, 80}) {
            QVERIFY2(html.contains(QString("id=\"context-%1\"").arg(context)),
                     qPrintable(QString::number(context)));
        }
    }

    void tabFollowsTheOrderOfEachPage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("sequence");
        QTest::newRow("Output") << quorvel::kOutputPage << "cbExtInfo"
                                << QStringList{"bitRecalc", "bitSave", "bitFont",  "cbFrom",
                                               "cbTo",      "bStat",   "bitClose", "cbExtInfo"};
        QTest::newRow("Price Setup")
            << quorvel::kPriceSetupPage << "ePricePerDial"
            << QStringList{"eUnitPriceNormal",     "eUnitPriceCheap", "meChpTimeSTart",
                           "meChpTimeEnd",         "cbSundays",       "cbSaturdays",
                           "eEffectuatedAfter",    "e173StartPrice",  "e173UnitPrice",
                           "e173EffectuatedAfter", "bitClose",        "ePricePerDial"};
        QTest::newRow("Logfile Setup")
            << quorvel::kLogfileSetupPage << "eWinLogFile"
            << QStringList{"eTempFile", "cbReduceSize", "bBrowseLogfile", "bBrowseTempFile",
                           "eDialing",  "eConnection",  "eHangup",        "e173Dialing",
                           "bitClose",  "eWinLogFile"};
    }

    void tabFollowsTheOrderOfEachPage() {
        QFETCH(int, page);
        QFETCH(QString, start);
        QFETCH(QStringList, sequence);
        WindowFixture f;
        f.WithLog();
        f.Show();
        f.Window().ShowPage(page);

        // The setup buttons are disabled after the first show, so Tab passes them by.
        QCOMPARE(TabSequence(f.Control(start.toLatin1().constData()), int(sequence.size())),
                 sequence);
    }
};

QUORVEL_WINDOW_TEST_MAIN(KeysAndHelpTest)
#include "keys_and_help_test.moc"
