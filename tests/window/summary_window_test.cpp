// The Summary window and the page's view: every row in sight, the totals row pinned below the
// others, the chart's round scale and its scroll bar, and the chart saved as PNG or SVG.
#include "window/summary_window.h"

#include <QBarSet>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QSvgRenderer>
#include <QTest>
#include <QValueAxis>
#include <cmath>

#include "analysis/window_services.h"
#include "log_generator/demo_log.h"
#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"
#include "window/budget_field.h"
#include "window/help_viewer.h"
#include "window/pinned_last_row_table.h"
#include "window/summary_chart.h"
#include "window/summary_page.h"
#include "window/summary_view.h"
#include "window/top_calls_table.h"

using quorvel::testing::ReadFileBytes;
using quorvel::testing::WindowFixture;
using quorvel::testing::WriteFileBytes;

namespace {

// The save test hands one of these back as the chosen filter and compares both with the list the
// dialog was asked to show. They must therefore match the program's filters character for
// character, PNG first.
const QString kPngFilter = QStringLiteral("PNG picture (*.png)");
const QString kSvgFilter = QStringLiteral("SVG picture (*.svg)");

// The demo user's fourteen months, from March 1998 to April 1999.
void WithYearLog(WindowFixture& f) {
    // Replaces the whole log file, so call this before the window is shown and its page reads the
    // log.
    WriteFileBytes(f.LogPath(), quorvel::generator::DemoLog(425));
}

// The page belongs to the window the fixture holds, so the reference lasts only as long as `f` and
// that window do.
quorvel::SummaryPage& ShowSummary(WindowFixture& f) {
    f.Show();
    f.Window().ShowPage(quorvel::kSummaryPage);
    return *f.Window().findChild<quorvel::SummaryPage*>();
}

// Opens the Summary window through the page's own button and returns the one the page holds. A
// failure throws, because QVERIFY returns without a value and so cannot be used in a function that
// returns a reference.
quorvel::SummaryWindow& OpenWindow(WindowFixture& f) {
    f.Click("bOpenWindow");
    quorvel::SummaryWindow* window = f.Window().findChild<quorvel::SummaryPage*>()->Window();
    if (window == nullptr || !window->isVisible()) {
        throw std::runtime_error("the Summary window did not open");
    }
    // Layout and resize events still queued after the click are handled here, so that callers
    // measure settled geometry.
    QCoreApplication::processEvents();
    return *window;
}

// Shared edges count as inside, so a cell flush with the border is whole, while one cut by a
// single pixel is not.
bool Inside(const QRect& inner, const QRect& outer) { return outer.contains(inner); }

// Where the chart draws the budget's line; NaN without one.
qreal BudgetLineHeight(const quorvel::SummaryChart& chart) {
    // The line is known by its object name, as the chart holds other series too. NaN equals no
    // number, so a missing line fails the caller's comparison with the budget.
    for (QAbstractSeries* series : chart.chart()->series()) {
        if (series->objectName() == "BudgetLine") {
            return qobject_cast<QLineSeries*>(series)->points().constFirst().y();
        }
    }
    return std::nan("");
}

double PriceIn(const QTableWidget& table, int row) {
    return table.item(row, 3)->text().replace(',', '.').toDouble();
}

// How many of the table's own rows show whole, and whether the totals row does, pinned.
struct RowsInView {
    int whole = 0;
    bool totalsPinned = false;
};

// A row is whole when both its first and its last cell lie inside the viewport, so a table too
// wide for its view counts no rows. The table's own last row, the totals, is left out of the
// count.
RowsInView CountRows(const quorvel::PinnedLastRowTable& table) {
    RowsInView rows;
    const QRect view = table.viewport()->rect();
    const int last = table.rowCount() - 1;
    for (int row = 0; row < last; ++row) {
        const QRect first = table.visualItemRect(table.item(row, 0));
        const QRect end = table.visualItemRect(table.item(row, table.columnCount() - 1));
        if (Inside(first, view) && Inside(end, view)) {
            ++rows.whole;
        }
    }
    const QTableView& pinned = *table.PinnedRow();
    const QModelIndex totals = pinned.model()->index(last, 0);
    const QModelIndex totalsEnd = pinned.model()->index(last, table.columnCount() - 1);
    // Each rectangle is compared with one in the same coordinates: the pinned view's frame with
    // the table's viewport, and its cells with its own viewport. The pinned view uses the table's
    // row numbers, so the totals are at `last` there as well.
    rows.totalsPinned = pinned.isVisible() &&
                        Inside(pinned.geometry(), table.viewport()->geometry()) &&
                        Inside(pinned.visualRect(totals), pinned.viewport()->rect()) &&
                        Inside(pinned.visualRect(totalsEnd), pinned.viewport()->rect()) &&
                        pinned.model()->data(totals).toString() == "Total";
    return rows;
}

}  // namespace

class SummaryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    void theWindowShowsEveryRowAtItsDefaultSize_data() {
        QTest::addColumn<int>("grouping");
        QTest::addColumn<int>("monthStart");
        QTest::addColumn<int>("rows");
        QTest::newRow("weekdays") << 1 << 1 << 7;
        // Fourteen calendar months cut at the 15th touch fifteen periods: the first days of March
        // 1998 fall in the one from 15 February, and the end of April 1999 in the one from 15
        // April.
        QTest::newRow("months from the 15th") << 0 << 15 << 15;
        QTest::newRow("hours") << 2 << 1 << 24;
    }

    void theWindowShowsEveryRowAtItsDefaultSize() {
        QFETCH(int, grouping);
        QFETCH(int, monthStart);
        QFETCH(int, rows);
        WindowFixture f;
        WithYearLog(f);
        ShowSummary(f);
        // Grouping and month start are set before the window opens, so its default size is tested
        // with these rows already in place.
        f.Find<QComboBox>("cbGrouping")->setCurrentIndex(grouping);
        f.Find<QSpinBox>("seMonthStart")->setValue(monthStart);
        const quorvel::SummaryWindow& window = OpenWindow(f);

        const quorvel::PinnedLastRowTable& table = *window.view->grSummary;
        // One more than the expected rows, for the totals: 8 for weekdays, 16 for months from the
        // 15th, 25 for hours.
        QCOMPARE(table.rowCount(), rows + 1);
        const RowsInView inView = CountRows(table);
        QCOMPARE(inView.whole, rows);
        QVERIFY(inView.totalsPinned);
        QVERIFY(!table.horizontalScrollBar()->isVisible());
        QVERIFY(!table.verticalScrollBar()->isVisible());
        // Below the other rows, where the table's own totals row lies.
        QCOMPARE(table.PinnedRow()->geometry().top(),
                 table.viewport()->geometry().top() + table.rowViewportPosition(rows));
    }

    void thePageShowsMoreRowsAndPinsTheTotals() {
        WindowFixture f;
        WithYearLog(f);
        quorvel::SummaryPage& page = ShowSummary(f);
        const auto& table = *f.Window().findChild<quorvel::SummaryView*>()->grSummary;
        // The page's table must be the very object inside its view, not a second one with the same
        // content.
        QCOMPARE(page.grSummary, &table);
        // Fourteen months and the totals row.
        QCOMPARE(table.rowCount(), 15);
        const RowsInView inView = CountRows(table);
        QVERIFY2(inView.whole >= 3, qPrintable(QString::number(inView.whole)));
        QVERIFY(inView.totalsPinned);
        // At the bottom of the view while the months scroll above it.
        QCOMPARE(table.PinnedRow()->geometry().bottom(), table.viewport()->geometry().bottom());
        // Scrolled to the end, the pinned row must neither move nor leave the view.
        table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum());
        QVERIFY(CountRows(table).totalsPinned);
        QCOMPARE(table.PinnedRow()->geometry().bottom(), table.viewport()->geometry().bottom());
    }

    void theScrollBarShowsOnlyWithMoreBarsThanRoom() {
        WindowFixture f;
        f.WithLog();  // four weeks of March 1998
        ShowSummary(f);
        auto* bars = f.Find<QScrollBar>("sbCosts");
        // isHidden tells whether the bar itself was hidden. isVisible would also be false whenever
        // a parent is not on screen.
        QVERIFY(bars->isHidden());
        // A second fixture has its own directory and window, so the short log of the first has no
        // part in this case.
        WindowFixture year;
        WithYearLog(year);
        ShowSummary(year);
        QVERIFY(!year.Find<QScrollBar>("sbCosts")->isHidden());
    }

    void theAxisEndsAtTheRoundStepAboveTheTallestBar_data() {
        QTest::addColumn<int>("monthStart");
        QTest::newRow("months from the 1st") << 1;
        QTest::newRow("months from the 15th") << 15;
    }

    void theAxisEndsAtTheRoundStepAboveTheTallestBar() {
        QFETCH(int, monthStart);
        WindowFixture f;
        WithYearLog(f);
        ShowSummary(f);
        f.Find<QSpinBox>("seMonthStart")->setValue(monthStart);
        const quorvel::SummaryWindow& window = OpenWindow(f);
        for (quorvel::SummaryChart* chart :
             {f.Find<quorvel::SummaryChart>("chCosts"), window.view->chCosts}) {
            // The stacked bars must be the chart's first series. Set 0 and set 1 are the two parts
            // of a bar, so their sum at one index is its full height.
            const QList<QBarSet*> sets =
                qobject_cast<QStackedBarSeries*>(chart->chart()->series().constFirst())->barSets();
            qreal tallest = 0;
            for (int bar = 0; bar < sets[0]->count(); ++bar) {
                tallest = std::max(tallest, sets[0]->at(bar) + sets[1]->at(bar));
            }
            // The tallest bar of these months is a little above 500.
            QVERIFY2(tallest > 500 && tallest < 600, qPrintable(QString::number(tallest)));
            const auto* amounts =
                qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).constFirst());
            QCOMPARE(amounts->min(), 0.0);
            // The next round step above a tallest bar between 500 and 600.
            QCOMPARE(amounts->max(), 600.0);
            const double step = amounts->max() / (amounts->tickCount() - 1);
            // Dividing by the power of ten below it leaves the step's leading figure. Four ticks
            // up to 600 give a step of 200, and 200 / 100 = 2 passes; five ticks would give 150,
            // and 1.5 fails.
            const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
            QVERIFY2(mantissa == 1 || mantissa == 2 || mantissa == 5,
                     qPrintable(QString::number(step)));
        }
    }

    void theWindowKeepsItsSizeForTheRun() {
        WindowFixture f;
        WithYearLog(f);
        ShowSummary(f);
        quorvel::SummaryWindow& window = OpenWindow(f);
        QVERIFY(window.isWindow());
        // A maximum above the present width means that the user can still enlarge the window.
        QVERIFY(window.maximumSize().width() > window.width());
        // Wider and lower than the default, so that falling back to the default in either
        // direction would show.
        const QSize chosen = window.size() + QSize(120, -80);
        window.resize(chosen);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        // Escape only hides the window: the same object must come back, which is also why `window`
        // may still be used here.
        QCOMPARE(&OpenWindow(f), &window);
        QCOMPARE(window.size(), chosen);
    }

    void f1InTheWindowOpensTheSummarysTopic() {
        WindowFixture f;
        WithYearLog(f);
        ShowSummary(f);
        quorvel::SummaryWindow& window = OpenWindow(f);
        // The key goes to the table inside the window, not to the window itself, so it must also
        // work while a child has the focus.
        QTest::keyClick(window.view->grSummary, Qt::Key_F1);
        const quorvel::HelpViewer* help = quorvel::testing::ShownHelp();
        QVERIFY(help != nullptr);
        QCOMPARE(help->ShownContext(), quorvel::kHelpSummary);
        QVERIFY(window.isVisible());
    }

    void theWindowFollowsThePage() {
        WindowFixture f;
        WithYearLog(f);
        ShowSummary(f);
        const quorvel::SummaryWindow& window = OpenWindow(f);
        QCOMPARE(window.view->grSummary->rowCount(), 15);
        // The window is already open when the grouping changes on the page. Its table must go from
        // fourteen months to seven weekdays, each time with the totals row.
        f.Find<QComboBox>("cbGrouping")->setCurrentIndex(1);
        QCOMPARE(window.view->grSummary->rowCount(), 8);
        QCOMPARE(window.view->grSummary->item(0, 0)->text(),
                 f.Find<quorvel::PinnedLastRowTable>("grSummary")->item(0, 0)->text());
    }

    // The window's budget field is the page's: an amount typed there is kept in the file and
    // shown on both charts; beside the chart, the run's ten dearest calls, dearest first.
    void theWindowSharesTheBudgetAndListsTheDearestCalls() {
        WindowFixture f;
        WithYearLog(f);
        ShowSummary(f);
        const quorvel::SummaryWindow& window = OpenWindow(f);
        QLineEdit* budget = window.pnBudget->eBudget;
        // The amount is typed key by key and ended with Return, as a user would enter it in the
        // window.
        QTest::keyClicks(budget, "300");
        QTest::keyClick(budget, Qt::Key_Return);

        // The whole file is compared, line ends included, so a further setting written along with
        // the budget would fail the test.
        QCOMPARE(QString::fromStdString(ReadFileBytes(f.SettingsFile())),
                 QString("[SUMMARY]\r\nBUDGET=300\r\n"));
        QCOMPARE(f.Text("eBudget"), QString("300"));
        for (const quorvel::SummaryChart* chart :
             {f.Find<quorvel::SummaryChart>("chCosts"), window.view->chCosts}) {
            QCOMPARE(BudgetLineHeight(*chart), 300.0);
        }
        // Checked first, since two empty labels would also be equal.
        QVERIFY(!window.pnBudget->lBudgetStanding->text().isEmpty());
        QCOMPARE(window.pnBudget->lBudgetStanding->text(),
                 f.Find<QLabel>("lBudgetStanding")->text());

        const QTableWidget& dearest = *window.grTopCalls;
        QCOMPARE(dearest.rowCount(), 10);
        QCOMPARE(dearest.horizontalHeaderItem(3)->text(), QString("Price"));
        // Each row is compared with the one above it, from the second row on; equal prices may
        // follow each other.
        for (int row = 1; row < dearest.rowCount(); ++row) {
            QVERIFY(PriceIn(dearest, row) <= PriceIn(dearest, row - 1));
        }
        // The prices only fall from row to row, so a last one above zero means that all ten are.
        QVERIFY(PriceIn(dearest, 9) > 0);
    }

    void saveChartWritesThePictureTheFileTypeNames_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("filter");
        QTest::newRow("PNG from the page") << "page" << kPngFilter;
        QTest::newRow("SVG from the page") << "page" << kSvgFilter;
        QTest::newRow("PNG from the window") << "window" << kPngFilter;
        QTest::newRow("SVG from the window") << "window" << kSvgFilter;
    }

    void saveChartWritesThePictureTheFileTypeNames() {
        QFETCH(QString, button);
        QFETCH(QString, filter);
        WindowFixture f;
        WithYearLog(f);
        quorvel::SummaryPage& page = ShowSummary(f);
        // The page's chart and button are the default; the window's cases replace both, so that
        // the picture is measured against the chart it was saved from.
        quorvel::SummaryChart* chart = f.Find<quorvel::SummaryChart>("chCosts");
        QPushButton* save = page.bSaveChart;
        if (button == "window") {
            const quorvel::SummaryWindow& window = OpenWindow(f);
            chart = window.view->chCosts;
            save = window.bSaveChart;
        }
        // The name's extension is the other type's: the file type chosen decides.
        const QString path =
            QString::fromStdString((f.directory.Path() / "chart.picture").string());
        // The answer must be waiting before the click, because the click asks for the file at
        // once.
        f.dialogs.AnswerFiles(quorvel::FileChoice{{path}, filter});
        save->click();

        QCOMPARE(f.dialogs.Files().size(), std::size_t{1});
        const quorvel::FileRequest& request = f.dialogs.Files()[0];
        QCOMPARE(request.mode, quorvel::FileRequest::Mode::Save);
        QCOMPARE(request.nameFilters, (QStringList{kPngFilter, kSvgFilter}));
        // Nothing has been saved yet, so no file is offered, only the folder of this fixture.
        QCOMPARE(request.initialFile, QString());
        QCOMPARE(request.initialFolder, QString::fromStdString(f.directory.Path().string()));
        QVERIFY(f.dialogs.Messages().empty());

        // The picture is as large as the chart on screen: in pixels for PNG, in the view box for
        // SVG.
        const QSize shown = chart->viewport()->size();
        const QByteArray bytes = QByteArray::fromStdString(ReadFileBytes(path.toStdString()));
        if (filter == kPngFilter) {
            // The extension .picture names no image type, so the format is recognised from the
            // file's content.
            QCOMPARE(QImageReader(path).format(), QByteArray("png"));
            const QImage image(path);
            QCOMPARE(image.size(), shown);
            // The bars of both prices are in it.
            const QList<QBarSet*> sets =
                qobject_cast<QStackedBarSeries*>(chart->chart()->series().constFirst())->barSets();
            for (QBarSet* set : sets) {
                bool found = false;
                for (int y = 0; y < image.height() && !found; ++y) {
                    for (int x = 0; x < image.width() && !found; ++x) {
                        // One pixel of exactly the set's colour is enough, and both loops stop
                        // there.
                        found = image.pixelColor(x, y) == set->color();
                    }
                }
                QVERIFY2(found, qPrintable(set->label()));
            }
        } else {
            QVERIFY(bytes.startsWith("<?xml"));
            QSvgRenderer svg(bytes);
            QVERIFY(svg.isValid());
            QCOMPARE(svg.viewBox().size(), shown);
            // The label must be in the SVG as readable text, not only drawn as shapes.
            QVERIFY(bytes.contains("Minutes price"));
        }

        // Asked again, the dialog offers the same file and type.
        f.dialogs.AnswerFiles(std::nullopt);
        save->click();
        QCOMPARE(f.dialogs.Files()[1].initialFile, path);
        QCOMPARE(f.dialogs.Files()[1].selectedFilter, filter);
    }
};

QUORVEL_WINDOW_TEST_MAIN(SummaryWindowTest)
#include "summary_window_test.moc"
