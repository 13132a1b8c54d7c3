// The Summary page: its chart and table after each kind of run, the grouping and the billing
// month, the tariff comparison, the calls saved as CSV, and its help topic.
#include "window/summary_page.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>
#include <QValueAxis>
#include <sstream>

#include "analysis/window_services.h"
#include "cli/report_command.h"
#include "tests/window/window_fixture.h"
#include "tests/window/window_test_main.h"
#include "window/comparison_window.h"
#include "window/controls.h"

using quorvel::testing::ReadFileBytes;
using quorvel::testing::WindowFixture;
using quorvel::testing::WriteFileBytes;

namespace {

// Used both as the filter that the user picks and in the list that the dialog must offer, so it
// has to match the program's text exactly.
const QString kCallsFilter = QStringLiteral("Calls as CSV (*.csv)");

// Two answered calls and a dial that never connects on the 10th and the 25th of `months`
// months from March 1998 on.
std::string MonthsLog(int months) {
    std::string log;
    for (int m = 0; m < months; ++m) {
        // Counts on from March and wraps at the year's end. For m = 0 this is 2 % 12 + 1 = 3 in
        // 1998; for m = 10 it is 12 % 12 + 1 = 1, and the year below becomes 1998 + 12 / 12 =
        // 1999.
        const int month = (2 + m) % 12 + 1;
        const int year = 1998 + (2 + m) / 12;
        for (const int day : {10, 25}) {
            char date[32];  // room for any int, though the dates here are MM-DD-YYYY
            std::snprintf(date, sizeof date, "%02d-%02d-%04d", month, day, year);
            const std::string d(date);
            log += d + " 18:00:00.00 - Dialing.\r\n";
            log += d + " 18:02:00.00 - Dialing.\r\n";
            log += d + " 18:02:10.00 - Connection established at 28800bps.\r\n";
            // The early evening call gets one minute longer with each month: it ends at 18:10 in
            // the first and at 18:13 in the fourth. So the months cost different amounts and rise
            // towards the last, which the budget test relies on. The minute stays valid up to m =
            // 49.
            log += d + " 18:" + std::to_string(10 + m) + ":00.00 - Hanging up the modem.\r\n";
            log += d + " 21:30:00.00 - Dialing.\r\n";
            log += d + " 21:30:10.00 - Connection established at 28800bps.\r\n";
            log += d + " 22:05:00.00 - Hanging up the modem.\r\n";
        }
    }
    return log;
}

// A call from 10:00 to 10:40 on each day (MM-DD-YYYY).
std::string CallsOn(const std::vector<std::string>& days) {
    std::string log;
    for (const std::string& d : days) {
        log += d + " 10:00:00.00 - Dialing.\r\n";
        log += d + " 10:00:10.00 - Connection established at 28800bps.\r\n";
        log += d + " 10:40:00.00 - Hanging up the modem.\r\n";
    }
    return log;
}

// One row of `quorvel-report --summary ... --format csv`: the group and its stored prices.
struct ReportRow {
    QString group;
    double dialPrice = 0;
    double minutesPrice = 0;
};

// Runs the report command inside the test on the window's own log, settings and clock. What the
// page must show thus comes from the report and not from constants, and a change of tariff rules
// in the shared analysis needs no new numbers here. The arguments are taken by value because the
// common ones are put in front of them.
std::string RunReport(WindowFixture& f, std::vector<std::string> args) {
    // A window that never saved runs on the defaults, which an empty settings file gives.
    std::filesystem::path settings = f.SettingsFile();
    if (!std::filesystem::exists(settings)) {
        // A file of its own, so that the window's settings file stays absent. Some tests check
        // that it does not exist, or what its exact bytes are.
        settings = f.directory.Path() / "report-defaults.ini";
        WriteFileBytes(settings, "");
    }
    // A separate temporary file keeps the report away from the one that the window is set to use,
    // and --keep-log below is there for the log that both share.
    const std::string temp = (f.directory.Path() / "report-temp.txt").string();
    const std::vector<std::string> common = {"--settings",         settings.string(), "--log",
                                             f.LogPath().string(), "--temp",          temp,
                                             "--keep-log"};
    args.insert(args.begin(), common.begin(), common.end());
    std::ostringstream out;
    std::ostringstream err;
    // The fixture's clock gives the report the same today as the window. Projections depend on it,
    // so with the real date they would differ.
    const int status =
        quorvel::RunReportCommand(args, out, err, quorvel::RegionalSettings::Neutral(), f.clock);
    // A failure is printed and not checked here, because a QVERIFY cannot leave a function that
    // returns a string. The caller's comparison then fails, with the reason above it in the test's
    // output.
    if (status != 0) {
        qWarning("quorvel-report: %s", err.str().c_str());
    }
    return out.str();
}

// Runs the summary as CSV and reads the group and the two prices of each row. Extra arguments such
// as a date range or the month's first day go after the common ones.
std::vector<ReportRow> ReportSummary(WindowFixture& f, const char* grouping,
                                     std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--summary", grouping, "--format", "csv"};
    args.insert(args.end(), more.begin(), more.end());
    const QStringList lines =
        QString::fromStdString(RunReport(f, args)).split("\r\n", Qt::SkipEmptyParts);
    // value(0) gives an empty string when the report wrote nothing, where an index would be out of
    // range. The loop below then does not run and the result is empty.
    const QStringList header = lines.value(0).split(',');
    // The columns are found by their names, so others may be added or moved without a change here.
    // The group is expected in the first column.
    const qsizetype dial = header.indexOf("dial_price_value");
    const qsizetype minutes = header.indexOf("minutes_price_value");
    std::vector<ReportRow> rows;
    // Starts behind the header. With a header, two months and the totals there are 4 lines, and i
    // takes 1 and 2; at 3 the test 4 < 4 ends the loop.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {  // the last line is the totals
        const QStringList fields = lines[i].split(',');
        rows.push_back({fields[0], fields[dial].toDouble(), fields[minutes].toDouble()});
    }
    return rows;
}

// The bars must be the first series in the chart. The budget line is a series as well and is
// looked up by its name instead.
QStackedBarSeries* Series(WindowFixture& f) {
    return qobject_cast<QStackedBarSeries*>(
        f.Find<QChartView>("chCosts")->chart()->series().constFirst());
}

QBarCategoryAxis* Groups(WindowFixture& f) {
    return qobject_cast<QBarCategoryAxis*>(
        f.Find<QChartView>("chCosts")->chart()->axes(Qt::Horizontal).constFirst());
}

// The chart shows one bar per row of the report's summary, split into its two prices.
void ExpectBars(WindowFixture& f, const std::vector<ReportRow>& expected) {
    const QList<QBarSet*> sets = Series(f)->barSets();
    // Two sets also mean that no budget is in force: with one, the page splits the bars into four.
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets[0]->label(), QString("Dial price"));
    QCOMPARE(sets[1]->label(), QString("Minutes price"));
    QCOMPARE(sets[0]->count(), static_cast<qsizetype>(expected.size()));
    QCOMPARE(sets[1]->count(), static_cast<qsizetype>(expected.size()));
    const QStringList labels = Groups(f)->categories();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int bar = static_cast<int>(i);
        // QCOMPARE allows for rounding when it compares doubles, so the page and the report may
        // arrive at a price by different sums.
        QCOMPARE(sets[0]->at(bar), expected[i].dialPrice);
        QCOMPARE(sets[1]->at(bar), expected[i].minutesPrice);
        // The axis may show a shortened group name, so the label has to be the beginning of the
        // report's name and need not equal it.
        QVERIFY2(expected[i].group.startsWith(labels[bar]), qPrintable(labels[bar]));
    }
    // The table: the same rows and their total.
    const auto* table = f.Find<QTableWidget>("grSummary");
    QCOMPARE(table->rowCount(), static_cast<int>(expected.size()) + 1);
    QCOMPARE(table->item(table->rowCount() - 1, 0)->text(), QString("Total"));
}

// Copies the numbers out of the set, so they can still be compared after another run has filled
// the chart anew.
QList<qreal> Values(QBarSet* set) {
    QList<qreal> values;
    for (int i = 0; i < set->count(); ++i) {
        values.append(set->at(i));
    }
    return values;
}

// Shows the window, and its Summary page, which sums the run's records only once in view.
void ShowSummary(WindowFixture& f) {
    f.Show();
    f.Window().ShowPage(quorvel::kSummaryPage);
}

void ChooseGrouping(WindowFixture& f, int index) {
    // Index 0 is by month, 1 by weekday and 2 by hour. Setting the index sends the same change
    // signal as a choice by the user, so the page regroups at once.
    f.Find<QComboBox>("cbGrouping")->setCurrentIndex(index);
}

// Types a budget into its field and leaves it with Enter.
void EnterBudget(WindowFixture& f, const QString& text) {
    f.Type("eBudget", text);
    // Return is what hands the typed text to the page; typing alone does not commit a budget.
    QTest::keyClick(f.Find<QLineEdit>("eBudget"), Qt::Key_Return);
}

// Returns null when the chart has no such line, which the tests take to mean that no budget is
// shown.
QLineSeries* BudgetLine(WindowFixture& f) {
    for (QAbstractSeries* series : f.Find<QChartView>("chCosts")->chart()->series()) {
        if (series->objectName() == "BudgetLine") {
            return qobject_cast<QLineSeries*>(series);
        }
    }
    return nullptr;
}

// The line runs across every bar at `budget`, and the bars above it, and only those, are
// drawn from the two sets of their own colours; the legend names the second.
void ExpectBudget(WindowFixture& f, const std::vector<ReportRow>& bars, double budget) {
    QLineSeries* line = BudgetLine(f);
    QVERIFY(line != nullptr);
    // Bar i is centred at x = i and its category reaches half a unit to each side. The line
    // therefore starts at -0.5 and ends half a unit past the last centre: for 4 bars it runs from
    // -0.5 to 3.5.
    QCOMPARE(line->points(),
             (QList<QPointF>{{-0.5, budget}, {static_cast<qreal>(bars.size()) - 0.5, budget}}));
    // Attached to both axes, the line is drawn on the scale of the bars and moves with them when
    // the chart pages. Unattached, its height would have no relation to the amounts.
    QCOMPARE(line->attachedAxes().size(), 2);
    QChart* chart = f.Find<QChartView>("chCosts")->chart();
    // The budget may lie above the dearest bar, so the amount axis has to be stretched until the
    // line fits.
    QVERIFY(qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).constFirst())->max() >= budget);
    const QList<QBarSet*> sets = Series(f)->barSets();
    // Sets 0 and 1 hold the two prices of the bars within the budget, and sets 2 and 3 the same
    // prices of the bars over it.
    QCOMPARE(sets.size(), 4);
    QCOMPARE(sets[3]->label(), QString("Over budget"));
    for (const int over : {2, 3}) {
        QVERIFY(sets[over]->color() != sets[0]->color() && sets[over]->color() != sets[1]->color());
    }
    QVERIFY(sets[2]->color() != sets[3]->color());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int bar = static_cast<int>(i);
        // A bar that equals the budget exactly is not over it.
        const bool over = bars[i].dialPrice + bars[i].minutesPrice > budget;
        // Each bar has its prices in one pair of sets and zeros in the other, so the stack keeps
        // its height and just its colours change. With prices of 3 and 22 and a budget of 20, sets
        // 2 and 3 hold 3 and 22, and sets 0 and 1 hold 0.
        QCOMPARE(sets[over ? 2 : 0]->at(bar), bars[i].dialPrice);
        QCOMPARE(sets[over ? 3 : 1]->at(bar), bars[i].minutesPrice);
        QCOMPARE(sets[over ? 0 : 2]->at(bar), 0.0);
        QCOMPARE(sets[over ? 1 : 3]->at(bar), 0.0);
    }
    // As drawn: halfway up each bar in view, where its minutes price is, the colour says whether
    // it is over.
    auto* view = f.Find<QChartView>("chCosts");
    // The chart lays itself out anew on a posted event.
    QApplication::processEvents();
    const QImage drawn = view->grab().toImage();
    const auto* page = f.Window().findChild<quorvel::SummaryPage*>();
    // One past the last bar in view. There may be fewer bars than a view has room for, so the end
    // is limited to their number.
    const int last =
        std::min(static_cast<int>(bars.size()), page->FirstBarInView() + page->BarsPerView());
    for (int bar = page->FirstBarInView(); bar < last; ++bar) {
        const ReportRow& row = bars[std::size_t(bar)];
        const bool over = row.dialPrice + row.minutesPrice > budget;
        // The minutes price is stacked on the dial price, so its middle lies at the dial price
        // plus half the minutes. For 3 and 22 that is 14, well inside the part from 3 to 25. The
        // series is passed because its axes define the scale.
        const QPointF middle =
            chart->mapToPosition({qreal(bar), row.dialPrice + row.minutesPrice / 2}, Series(f));
        // The chart's position is in scene coordinates, while the picture was grabbed from the
        // view, so the point has to be converted.
        const QPoint pixel = view->mapFromScene(middle);
        QVERIFY2(drawn.pixelColor(pixel) == sets[over ? 3 : 1]->color(), qPrintable(row.group));
    }
}

}  // namespace

class SummaryPageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvel::testing::UseProgramLook(); }

    void theFifthPageFollowsInfo() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        const auto* notebook = f.Find<QTabWidget>("TabbedNotebook");
        QCOMPARE(notebook->count(), 5);
        QCOMPARE(notebook->tabText(quorvel::kInfoPage), QString("Info"));
        QCOMPARE(notebook->tabText(quorvel::kSummaryPage), QString("Summary"));
        QVERIFY(qobject_cast<quorvel::SummaryPage*>(notebook->widget(quorvel::kSummaryPage)));
        QCOMPARE(f.Page(), quorvel::kOutputPage);
    }

    void theFirstShowOnTheDemoLogShowsItsMonths() {
        WindowFixture f;
        // The demo log is copied into the fixture's directory, so the window works on a copy and
        // the original stays as it is.
        WriteFileBytes(f.LogPath(), ReadFileBytes(QUORVEL_DEMO_LOG));
        f.Show();
        // Hidden behind the Output page, the Summary page waits to be shown.
        QCOMPARE(Series(f)->barSets()[0]->count(), 0);
        f.Window().ShowPage(quorvel::kSummaryPage);
        const std::vector<ReportRow> months = ReportSummary(f, "month");
        QCOMPARE(months.size(), std::size_t{1});  // the demo log is four weeks of March 1998
        ExpectBars(f, months);
        const auto* table = f.Find<QTableWidget>("grSummary");
        // There is one month, so row 1 is the total row. Its amount must agree with the total on
        // the Output page, which comes from the same run.
        QCOMPARE(table->item(1, 8)->text(), f.Text("eTotal"));
    }

    void recalculateShowsTheNewRangeAndStatisticsLeavesIt() {
        WindowFixture f;
        WriteFileBytes(f.LogPath(), MonthsLog(9));
        ShowSummary(f);
        ExpectBars(f, ReportSummary(f, "month"));
        QCOMPARE(Series(f)->barSets()[0]->count(), 9);

        f.Window().ShowPage(quorvel::kOutputPage);
        auto* from = f.Find<QComboBox>("cbFrom");
        auto* to = f.Find<QComboBox>("cbTo");
        // The date lists have two entries for each month, the 10th and the 25th. Index 2 is
        // therefore the first date of the second month, and index 7 the second date of the fourth.
        // April, May and June are left, hence three bars.
        from->setCurrentIndex(2);  // 04-10-1998
        to->setCurrentIndex(7);    // 06-25-1998
        f.Click("bitRecalc");
        f.Window().ShowPage(quorvel::kSummaryPage);
        ExpectBars(f, ReportSummary(f, "month", {"--from", "04-10-1998", "--to", "06-25-1998"}));
        QCOMPARE(Series(f)->barSets()[0]->count(), 3);

        const QList<qreal> before = Values(Series(f)->barSets()[1]);
        f.Window().ShowPage(quorvel::kOutputPage);
        // Moves the start of the range back without Recalculate. Statistics must go on using the
        // records of the last run, so the page may not pick up the new date.
        from->setCurrentIndex(0);
        f.Click("bStat");
        f.Window().ShowPage(quorvel::kSummaryPage);
        QCOMPARE(Values(Series(f)->barSets()[1]), before);
        // Three months and the total row.
        QCOMPARE(f.Find<QTableWidget>("grSummary")->rowCount(), 4);
    }

    void manyMonthsPageInsteadOfSqueezing() {
        WindowFixture f;
        WriteFileBytes(f.LogPath(), MonthsLog(14));
        ShowSummary(f);
        auto* page = f.Window().findChild<quorvel::SummaryPage*>();
        auto* scroll = f.Find<QScrollBar>("sbCosts");
        // Six months are shown side by side, and the others are reached with the scroll bar.
        QCOMPARE(page->BarsPerView(), 6);
        QVERIFY(scroll->isEnabled());
        // The scroll bar's value is the first bar in view, so its largest value leaves a full
        // view: 14 - 6 = 8.
        QCOMPARE(scroll->maximum(), 14 - 6);
        QCOMPARE(Groups(f)->min(), QString("1998-03"));
        QCOMPARE(Groups(f)->max(), QString("1998-08"));
        scroll->setValue(scroll->maximum());
        // Bar 8, counted from March 1998 as 0, is November 1998. The sixth bar from there is the
        // last one, 13, which is April 1999.
        QCOMPARE(Groups(f)->min(), QString("1998-11"));
        QCOMPARE(Groups(f)->max(), QString("1999-04"));
        QCOMPARE(page->FirstBarInView(), 8);
    }

    void theGroupingSwitchRegroupsTheSameRun() {
        WindowFixture f;
        WriteFileBytes(f.LogPath(), MonthsLog(3));
        ShowSummary(f);
        ChooseGrouping(f, 1);
        ExpectBars(f, ReportSummary(f, "weekday"));
        QCOMPARE(Groups(f)->categories().constFirst(), QString("Sun"));
        // The first day of the billing month has no meaning for weekdays or hours, so its field is
        // disabled until the grouping is by month again.
        QVERIFY(!f.Enabled("seMonthStart"));

        ChooseGrouping(f, 2);
        ExpectBars(f, ReportSummary(f, "hour"));
        // Hours without a call get a bar as well: the log has calls in the evening alone, yet all
        // 24 are there.
        QCOMPARE(Series(f)->barSets()[0]->count(), 24);
        // Hours are narrower than months, with 12 in a view, so the scroll bar ends at 12.
        QCOMPARE(f.Find<QScrollBar>("sbCosts")->maximum(), 24 - 12);

        ChooseGrouping(f, 0);
        QVERIFY(f.Enabled("seMonthStart"));
        ExpectBars(f, ReportSummary(f, "month"));
    }

    void theBillingMonthsFirstDayRegroupsAndIsKept() {
        WindowFixture f;
        WriteFileBytes(f.LogPath(), MonthsLog(3));
        ShowSummary(f);
        // Changing the value is enough for the page to regroup and to save; no button is pressed.
        f.Find<QSpinBox>("seMonthStart")->setValue(15);
        ExpectBars(f, ReportSummary(f, "month", {"--month-start", "15"}));
        // The 10 March calls belong to the month from 15 February.
        QCOMPARE(Groups(f)->categories(),
                 (QStringList{"1998-02", "1998-03", "1998-04", "1998-05"}));
        const std::string saved = ReadFileBytes(f.SettingsFile());
        QVERIFY(saved.find("[SUMMARY]\r\nMONTHSTART=15\r\n") != std::string::npos);
        // The day is saved by itself. Had the prices been written too, the file would now hold the
        // defaults as if the user had chosen them.
        QVERIFY(saved.find("[PRICES]") == std::string::npos);

        // The second fixture has a directory of its own, so the log and the saved settings are
        // written into it before its window is shown.
        WindowFixture again;
        WriteFileBytes(again.LogPath(), MonthsLog(3));
        WriteFileBytes(again.SettingsFile(), saved);
        ShowSummary(again);
        QCOMPARE(again.Find<QSpinBox>("seMonthStart")->value(), 15);
        QCOMPARE(Series(again)->barSets()[0]->count(), 4);
    }

    void theBudgetIsALineAndTheBarsAboveItHaveTheirOwnColours() {
        WindowFixture f;
        WriteFileBytes(f.LogPath(), MonthsLog(4));
        ShowSummary(f);
        QVERIFY(BudgetLine(f) == nullptr);
        const std::vector<ReportRow> months = ReportSummary(f, "month");
        // Between the cheapest month and the dearest: some bars are above it, some not.
        const auto total = [](const ReportRow& row) { return row.dialPrice + row.minutesPrice; };
        // Rounded down to a whole number, the budget is written without a decimal point, which the
        // field would refuse.
        const double budget = std::floor((total(months.front()) + total(months.back())) / 2);
        // Rounding down could push the budget below the cheapest month when the totals lie close
        // together. The test would then no longer have bars on both sides of the line, so this is
        // checked first.
        QVERIFY(total(months.front()) < budget && budget < total(months.back()));
        EnterBudget(f, QString::number(budget));
        ExpectBudget(f, months, budget);
        QVERIFY(!f.Find<QLabel>("lBudgetStanding")->text().isEmpty());
        // Paging keeps each bar's colour.
        f.Find<QScrollBar>("sbCosts")->setValue(1);
        ExpectBudget(f, months, budget);

        // Above every bar: the amounts reach up to the line, and no bar is over.
        const double above = std::ceil(total(months.back())) + 0.5;
        // The half gives this budget a decimal part, and QString::number writes it with a period;
        // the field expects a comma.
        EnterBudget(f, QString::number(above).replace('.', ','));
        ExpectBudget(f, months, above);

        // Other groupings have no billing months to hold against it.
        ChooseGrouping(f, 1);
        QVERIFY(BudgetLine(f) == nullptr);
        QVERIFY(!f.Enabled("eBudget"));
        QCOMPARE(f.Find<QLabel>("lBudgetStanding")->text(), QString());
        ExpectBars(f, ReportSummary(f, "weekday"));
        ChooseGrouping(f, 0);
        // The budget was put aside while the grouping was by weekday and comes back without being
        // typed again.
        ExpectBudget(f, months, above);

        // An empty field is no budget.
        EnterBudget(f, "");
        QVERIFY(BudgetLine(f) == nullptr);
        ExpectBars(f, months);
        QCOMPARE(f.Find<QLabel>("lBudgetStanding")->text(), QString());
        QVERIFY(f.dialogs.Messages().empty());
    }

    void theBudgetFieldSavesIntoTheSummarySection() {
        WindowFixture f;
        WriteFileBytes(f.LogPath(), MonthsLog(2));
        ShowSummary(f);
        // Showing the page writes nothing; the file appears with the first change that is
        // confirmed.
        QVERIFY(!std::filesystem::exists(f.SettingsFile()));
        EnterBudget(f, "12,50");
        const std::string saved = ReadFileBytes(f.SettingsFile());
        // The number is saved and not the text as typed, so \"12,50\" loses its last zero in the
        // file and, below, in the field. The file holds nothing but this one key.
        QCOMPARE(QString::fromStdString(saved), QString("[SUMMARY]\r\nBUDGET=12,5\r\n"));
        QCOMPARE(f.Text("eBudget"), QString("12,5"));

        // A text that is no budget is told, and the budget and the file stay as they were.
        EnterBudget(f, "12.50");
        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        QCOMPARE(f.dialogs.Messages()[0].text,
                 QString("'12.50' is not a valid floating point value."));
        // Zero does convert, so it passes the first check and is refused by a second one with
        // another message. No budget at all is given by an empty field.
        EnterBudget(f, "0");
        QCOMPARE(f.dialogs.Messages().size(), std::size_t{2});
        QCOMPARE(f.dialogs.Messages()[1].text, QString("'0' is not a budget above 0."));
        QCOMPARE(ReadFileBytes(f.SettingsFile()), saved);
        QCOMPARE(BudgetLine(f)->points().constFirst().y(), 12.5);

        // Beside the month start, in the same section; the next window shows it again.
        f.Find<QSpinBox>("seMonthStart")->setValue(15);
        const std::string both = ReadFileBytes(f.SettingsFile());
        QCOMPARE(QString::fromStdString(both),
                 QString("[SUMMARY]\r\nBUDGET=12,5\r\nMONTHSTART=15\r\n"));
        WindowFixture again;
        WriteFileBytes(again.LogPath(), MonthsLog(2));
        WriteFileBytes(again.SettingsFile(), both);
        ShowSummary(again);
        QCOMPARE(again.Text("eBudget"), QString("12,5"));
        QCOMPARE(BudgetLine(again)->points().constFirst().y(), 12.5);

        // Emptied, the key stays and holds nothing.
        EnterBudget(again, "");
        QCOMPARE(QString::fromStdString(ReadFileBytes(again.SettingsFile())),
                 QString("[SUMMARY]\r\nBUDGET=\r\nMONTHSTART=15\r\n"));
    }

    void thePageStatesTheLastMonthAndItsProjectionAsTheReportDoes() {
        WindowFixture f;
        // The fixture's today is 20 December 2026: December is running, November is over.
        WriteFileBytes(f.LogPath(), CallsOn({"11-10-2026", "12-03-2026", "12-15-2026"}));
        ShowSummary(f);
        EnterBudget(f, "100");
        // The last month's row of the report: ... Total  Budget  Share  Projected.
        const QStringList lines =
            QString::fromStdString(RunReport(f, {"--summary", "month", "--budget", "100"}))
                .split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        const QStringList cells = lines[2].split(' ', Qt::SkipEmptyParts);
        QCOMPARE(cells[0], QString("2026-12"));
        // Splitting at spaces makes the percent sign after the share a cell of its own, number 11,
        // which is why the projection is taken from cell 12.
        const QString expected =
            QString("%1 of %2 (%3 %), projected %4").arg(cells[8], cells[9], cells[10], cells[12]);
        QCOMPARE(f.Find<QLabel>("lBudgetStanding")->text(), expected);
        // Guards the cell numbers. If a column were added to the report, the expected text could
        // be put together from the wrong cells, and this would say so.
        QVERIFY2(expected.startsWith(cells[8] + " of 100,00 ("), qPrintable(expected));

        // From the 16th, the last billing month ran from 16 November to 15 December: over. From
        // the 21st, it runs until today, 20 December.
        f.Find<QSpinBox>("seMonthStart")->setValue(16);
        // A month that is over has its final amount, so there is nothing left to project.
        QVERIFY2(!f.Find<QLabel>("lBudgetStanding")->text().contains("projected"),
                 qPrintable(f.Find<QLabel>("lBudgetStanding")->text()));
        f.Find<QSpinBox>("seMonthStart")->setValue(21);
        QVERIFY(f.Find<QLabel>("lBudgetStanding")->text().contains("projected"));
    }

    void hoveringABarShowsItsAmounts() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        ShowSummary(f);
        QBarSet* minutes = Series(f)->barSets()[1];
        // Sends the chart's own signal for the first bar, so the test depends neither on the mouse
        // nor on where the bar is drawn.
        emit Series(f)->hovered(true, 0, minutes);
        QCOMPARE(QToolTip::text(),
                 QString("1998-03\nDial price: 3,00\nMinutes price: 22,00\nTotal: 25,00"));
        emit Series(f)->hovered(false, 0, minutes);
    }

    void compareTariffsShowsEachFileBesideTheTariffInUse() {
        WindowFixture f;
        f.WithLog();
        f.WithSettings("whole-prices.ini");
        f.Show();
        const std::string log = ReadFileBytes(f.LogPath());
        // The other tariffs lie in a folder of their own, so copying them cannot disturb the
        // settings file that the window uses.
        std::filesystem::create_directory(f.directory.Path() / "tariffs");
        const std::filesystem::path cheap =
            quorvel::testing::CopyFixture("cheap-minutes.ini", f.directory.Path() / "tariffs");
        const std::filesystem::path bad =
            quorvel::testing::CopyFixture("bad-price.ini", f.directory.Path() / "tariffs");
        f.dialogs.AnswerFiles(quorvel::FileChoice{
            {QString::fromStdString(cheap.string()), QString::fromStdString(bad.string())}, {}});
        f.Click("bCompare");

        QCOMPARE(f.dialogs.Files().size(), std::size_t{1});
        QCOMPARE(f.dialogs.Files()[0].mode, quorvel::FileRequest::Mode::OpenSeveral);
        auto* window = f.Window().findChild<quorvel::ComparisonWindow*>();
        QVERIFY(window != nullptr && window->isVisible());
        const QTableWidget& table = *window->grComparison;
        QCOMPARE(table.rowCount(), 3);
        // Reads by position in the table as it is sorted at that moment, so after a sort the same
        // row number can mean another tariff.
        const auto cell = [&](int row, int column) { return table.item(row, column)->text(); };
        QCOMPARE(cell(0, 0), QString("quorvel.ini"));
        QCOMPARE(cell(0, 5), f.Text("eTotal"));
        QCOMPARE(cell(0, 6), QString("0,00"));

        // The other tariff's figures are what the window shows with that tariff in use.
        WindowFixture other;
        other.WithLog();
        other.WithSettings("cheap-minutes.ini");
        other.Show();
        QCOMPARE(cell(1, 0), QString("cheap-minutes.ini"));
        QCOMPARE(cell(1, 5), other.Text("eTotal"));
        // The field has further text after the amount, separated by a space, and the table shows
        // the amount alone.
        QCOMPARE(cell(1, 4), other.Text("eDialPrice").section(' ', 0, 0));
        QCOMPARE(cell(1, 7), QString("cheapest"));
        QVERIFY(table.item(1, 5)->font().bold());
        QVERIFY(!table.item(0, 5)->font().bold());

        QCOMPARE(cell(2, 0), QString("bad-price.ini"));
        // A tariff file that cannot be read still gets its row. Its figures stay empty, and the
        // last column gives the reason, which names the bad value.
        QCOMPARE(cell(2, 5), QString());
        QVERIFY2(cell(2, 7).contains("0.125"), qPrintable(cell(2, 7)));

        // Sorted by total, dearest last; the file without figures after every priced one.
        const_cast<QTableWidget&>(table).sortByColumn(5, Qt::DescendingOrder);
        QCOMPARE(cell(2, 0), QString("cheap-minutes.ini"));
        QCOMPARE(cell(0, 0), QString("bad-price.ini"));
        const_cast<QTableWidget&>(table).sortByColumn(5, Qt::AscendingOrder);
        QCOMPARE(cell(0, 0), QString("cheap-minutes.ini"));
        QCOMPARE(cell(2, 0), QString("bad-price.ini"));

        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!window->isVisible());

        // Nothing of the user's was written.
        QCOMPARE(ReadFileBytes(f.LogPath()), log);
        QVERIFY(!std::filesystem::exists(f.directory.Path() / "tempfile.txt"));
        QVERIFY(f.dialogs.Messages().empty());
    }

    void saveWithTheCsvFilterWritesWhatTheReportWrites() {
        WindowFixture f;
        WriteFileBytes(f.LogPath(), MonthsLog(2));
        f.Show();
        // The second date of the list, 25 March. The end stays at the last date, 25 April, and the
        // report below is given the same range.
        f.Find<QComboBox>("cbFrom")->setCurrentIndex(1);
        f.Click("bitRecalc");
        const QString path = QString::fromStdString((f.directory.Path() / "calls.csv").string());
        // A file that already exists makes the window ask before it replaces it. The old content
        // also shows that the file was really rewritten.
        WriteFileBytes(path.toStdString(), "old");

        // The filter that comes back with the path decides the format: with this one the calls are
        // written as CSV and not as text.
        f.dialogs.AnswerFiles(quorvel::FileChoice{{path}, kCallsFilter});
        f.dialogs.AnswerMessage({QMessageBox::Yes});
        f.Click("bitSave");

        QCOMPARE(f.dialogs.Files()[0].nameFilters,
                 (QStringList{"Text file (*.TXT)", kCallsFilter}));
        QCOMPARE(f.dialogs.Messages().size(), std::size_t{1});
        QCOMPARE(f.dialogs.Messages()[0].text,
                 QString("%1 already exists.\nDo you want to replace it?").arg(path));
        const std::string expected =
            RunReport(f, {"--format", "csv", "--from", "03-25-1998", "--to", "04-25-1998"});
        // Makes sure that the report's text has CRLF line ends, because the next check compares
        // the saved file with it byte by byte.
        QVERIFY(expected.find("\r\n") != std::string::npos);
        QCOMPARE(ReadFileBytes(path.toStdString()), expected);
    }

    void f1OnTheSummaryPageOpensItsTopic() {
        WindowFixture f;
        f.WithLog();
        f.Show();
        // The focus starts on a control of the Output page, so the change of page has to move it
        // to the first control of the Summary page. Otherwise F1 could be answered for a control
        // that is no longer in view.
        f.Control("bitRecalc")->setFocus(Qt::MouseFocusReason);
        f.Window().ShowPage(quorvel::kSummaryPage);
        QCOMPARE(f.Window().focusWidget(), f.Control("cbGrouping"));
        QTest::keyClick(&f.Window(), Qt::Key_F1);
        const quorvel::HelpViewer* help = quorvel::testing::ShownHelp();
        QVERIFY(help != nullptr);
        QCOMPARE(help->ShownContext(), quorvel::kHelpSummary);
        const auto* browser = help->findChild<QTextBrowser*>("HelpBrowser");
        // The topic's number is also the anchor in the help text, so the right place is shown and
        // not just the right file.
        QCOMPARE(browser->source().fragment(), QString("context-60"));
        QVERIFY(!browser->toPlainText().isEmpty());
        // The table leads to the same topic as the page, so F1 gives the same help wherever the
        // focus is between these two controls.
        QCOMPARE(quorvel::HelpContextOf(f.Control("grSummary")), quorvel::kHelpSummary);
    }
};

QUORVEL_WINDOW_TEST_MAIN(SummaryPageTest)
#include "summary_page_test.moc"
