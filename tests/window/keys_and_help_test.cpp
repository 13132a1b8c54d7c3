// F1 and the help document, the order in which Tab moves through the controls, and Ctrl+F.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>

#include "analysis/window_services.h"
#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"
#include "window/controls.h"
#include "window/help_viewer.h"
#include "window/information_window.h"

using quorvel::testing::WindowFixture;

namespace {

// Lists where the focus lands after each Tab. The start is not listed unless the round comes back
// to it. The window has to be shown and active, since the focus widget is used without a check for
// null.
QStringList TabSequence(QWidget* start, int steps) {
    QStringList names;
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < steps; ++i) {
        // Each Tab goes to the control that has the focus by then, as typing would, and not to the
        // start again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names.append(QApplication::focusWidget()->objectName());
    }
    return names;
}

const QTextBrowser& Browser(const quorvel::HelpViewer& help) {
    return *help.findChild<QTextBrowser*>("HelpBrowser");
}

// The text of the line at the top of the viewer's page.
QString FirstVisibleLine(const quorvel::HelpViewer& help) {
    const QTextBrowser& browser = Browser(help);
    // Asks for the text nearest to a point close to the left edge and half a line down, in the
    // viewport's coordinates. The block found there is the paragraph or heading at the top,
    // whatever the scroll position.
    return browser.cursorForPosition(QPoint(8, browser.fontMetrics().height() / 2))
        .block()
        .text()
        .trimmed();
}

// Clicks the real button instead of triggering the action, so an action that is missing from the
// tool bar or disabled fails. QVERIFY returns only from this function: the calling test is marked
// as failed but still runs on to its next check.
void Press(quorvel::HelpViewer& help, const char* action) {
    auto* tools = help.findChild<QToolBar*>("HelpTools");
    QWidget* button = tools->widgetForAction(help.findChild<QAction*>(action));
    QVERIFY(button != nullptr && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

// Most tests here drive the whole main window through a WindowFixture of their own; those about
// topics and the tool bar make a HelpViewer directly. The help contexts tie them together: a
// control gives a number, the viewer opens the anchor "context-" and that number, and the document
// has to hold it.
class KeysAndHelpTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    // Controls on one page need not share a topic: with the Output page shown, bitSave and Memo
    // lead to 80 but cbTo and bitClose to 10.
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
        // The page has to be in front before the focus is set, because a control on a hidden page
        // cannot take it.
        f.Window().ShowPage(page);
        QWidget* focused = f.Control(control.toLatin1().constData());
        focused->setFocus(Qt::MouseFocusReason);

        QTest::keyClick(focused, Qt::Key_F1);

        const quorvel::HelpViewer* help = quorvel::testing::ShownHelp();
        QVERIFY(help != nullptr);
        QCOMPARE(help->ShownContext(), context);
        const auto* browser = help->findChild<QTextBrowser*>("HelpBrowser");
        // Checks the address as well as the number: context 80 has to lead to the anchor
        // "context-80".
        QCOMPARE(browser->source().fragment(), QString("context-%1").arg(context));
        QCOMPARE(browser->source().toLocalFile(), QString(QUORVEL_HELP_SOURCE));
    }

    void f1OnTheInfoPageOpensItsTopic() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        QTabBar* tabs = f.Find<QTabWidget>("TabbedNotebook")->tabBar();
        // A real click on the tab, so the focus ends up where it would for a user. F1 is then
        // pressed on whatever holds it, without choosing a control.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(quorvel::kInfoPage).center());
        QCOMPARE(f.Page(), quorvel::kInfoPage);

        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused != nullptr);
        QTest::keyClick(focused, Qt::Key_F1);

        const quorvel::HelpViewer* help = quorvel::testing::ShownHelp();
        QVERIFY(help != nullptr);
        QCOMPARE(help->ShownContext(), quorvel::kHelpInfo);
    }

    // Wherever the focus is on the Output page, Ctrl+F finds in the information window.
    void ctrlFOnTheOutputPageOpensTheFindBar() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        f.Window().ShowPage(quorvel::kPriceSetupPage);
        QWidget* price = f.Control("ePricePerDial");
        price->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(price, Qt::Key_F, Qt::ControlModifier);
        const auto* bar = f.Window().findChild<QWidget*>("FindBar");
        // The bar may not have been made yet, so both no bar and a hidden bar count as not opened.
        QVERIFY(bar == nullptr || !bar->isVisible());

        f.Window().ShowPage(quorvel::kOutputPage);
        QWidget* recalculate = f.Control("bitRecalc");
        recalculate->setFocus(Qt::MouseFocusReason);
        // The key goes to a button and not to the information window, which shows that the
        // shortcut works from elsewhere on the page.
        QTest::keyClick(recalculate, Qt::Key_F, Qt::ControlModifier);
        auto* field = f.Find<QLineEdit>("FindText");
        QVERIFY(field->isVisible());
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, "03-03");
        QTest::keyClick(field, Qt::Key_Return);
        // Shows that the bar searches the information window, with the match selected there.
        QCOMPARE(f.Find<quorvel::InformationWindow>("Memo")->SelectedText(), QString("03-03"));
        // Esc in the bar closes the bar, not the window.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!field->isVisible());
        QVERIFY(f.Window().isVisible());
    }

    // The headings are the document's own text, so changing one there means changing it here.
    void eachTopicOpensWithItsHeadingAtTheTop_data() {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("heading");
        QTest::newRow("10") << 10 << "Quorvel";
        QTest::newRow("80") << 80 << "The Output page";
        QTest::newRow("30") << 30 << "Price Setup";
        QTest::newRow("40") << 40 << "Logfile Setup";
        QTest::newRow("20") << 20 << "The modem log was not found";
        QTest::newRow("50") << 50 << "Info";
    }

    void eachTopicOpensWithItsHeadingAtTheTop() {
        QFETCH(int, context);
        QFETCH(QString, heading);
        quorvel::HelpViewer help(QStringLiteral(QUORVEL_HELP_SOURCE));
        help.ShowTopic(context);
        // The viewer has to be on the screen before the top of its page can be read.
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QCOMPARE(FirstVisibleLine(help), heading);
        QCOMPARE(help.windowTitle(), heading + " - Quorvel Help");

        // Again after another topic, as F1 on another control leaves the viewer.
        help.ShowTopic(context == 50 ? 10 : 50);
        // The topic in between is 50, or 10 when 50 itself is tested, so the viewer really goes
        // elsewhere. Coming back has to put the heading at the top again.
        help.ShowTopic(context);
        QCOMPARE(FirstVisibleLine(help), heading);
    }

    void theHelpViewerMovesByItsToolBarAndClosesWithEscape() {
        quorvel::HelpViewer help(QStringLiteral(QUORVEL_HELP_SOURCE));
        help.ShowTopic(80);
        help.ShowTopic(20);
        // Escape is sent to the application's focus widget further down, and there is one only
        // while a window is active.
        QVERIFY(QTest::qWaitForWindowActive(&help));

        // The history holds 80 and then 20: back gives 80, forward gives 20 again, and the
        // contents button opens 10 whatever was shown before.
        Press(help, "HelpBack");
        QCOMPARE(help.ShownContext(), 80);
        QCOMPARE(FirstVisibleLine(help), QString("The Output page"));
        Press(help, "HelpForward");
        QCOMPARE(help.ShownContext(), 20);
        Press(help, "HelpContents");
        QCOMPARE(help.ShownContext(), 10);
        QCOMPARE(Browser(help).source().fragment(), QString("context-10"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!help.isVisible());
    }

    void theInfoPanelHasItsOwnContext() {
        WindowFixture f;
        f.Show();
        // Two controls of the same window answer differently: Myself has the Info topic, Label26
        // that of the main window.
        QCOMPARE(quorvel::HelpContextOf(f.Control("Myself")), quorvel::kHelpInfo);
        QCOMPARE(quorvel::HelpContextOf(f.Control("Label26")), quorvel::kHelpMainWindow);
    }

    void theHelpDocumentHasATopicForEveryContext() {
        QFile document(QStringLiteral(QUORVEL_HELP_SOURCE));
        QVERIFY(document.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(document.readAll());
        for (const int context : {10, 20, 30, 40, 50, 80}) {
            // Looks for the very id that the viewer's address names, so a topic renamed in the
            // document fails here and not only when a user presses F1.
            QVERIFY2(html.contains(QString("id=\"context-%1\"").arg(context)),
                     qPrintable(QString::number(context)));
        }
    }

    // Each sequence ends with the control it starts from, so it describes a full round: a control
    // added to a page or left out of the Tab order breaks it. On the Output page the round passes
    // from cbExtInfo through seven others and back in eight steps, and Memo is not among them.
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
        // The table keeps the arrow keys; Tab leaves it, as it leaves every other control.
        QTest::newRow("Summary") << quorvel::kSummaryPage << "cbGrouping"
                                 << QStringList{"seMonthStart", "bCompare",   "grSummary",
                                                "eBudget",      "bSaveChart", "bOpenWindow",
                                                "bitClose",     "cbGrouping"};
    }

    void tabFollowsTheOrderOfEachPage() {
        QFETCH(int, page);
        QFETCH(QString, start);
        QFETCH(QStringList, sequence);
        WindowFixture f;
        f.WithLog();
        f.Show();
        // Comes before TabSequence because that sets the focus on the start control, which has to
        // be visible by then.
        f.Window().ShowPage(page);

        // The setup buttons are disabled after the first show, so Tab passes them by.
        QCOMPARE(TabSequence(f.Control(start.toLatin1().constData()), int(sequence.size())),
                 sequence);
    }
};

QUORVEL_WINDOW_TEST_MAIN(KeysAndHelpTest)
#include "keys_and_help_test.moc"
