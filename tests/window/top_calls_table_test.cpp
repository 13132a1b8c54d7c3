// The table of a run's ten most expensive calls.
#include "window/top_calls_table.h"

#include <QHeaderView>
#include <QTest>
#include <string>
#include <vector>

#include "report/run_records.h"
#include "tests/window/window_test_main.h"

namespace {

// Twelve calls on consecutive days of December 2026, each at `hour`:00 and priced as given;
// three cost 5,00, and two 1,00 share the tenth place.
void AddTwelveCalls(quorvel::RunRecords& records) {
    // The place in the list gives the day: the 9 at index 5 falls on 6 December. The two calls at
    // 1 are those of the 1st and the 11th.
    const std::vector<double> prices = {1, 5, 3, 5, 2, 9, 0.5, 5, 7, 4, 1, 8};
    for (std::size_t i = 0; i < prices.size(); ++i) {
        const int day = static_cast<int>(i) + 1;
        // Adding 100 and dropping the first digit pads the day to two places: 6 gives "106" and
        // then "06", 12 gives "112" and then "12".
        const std::string text = "12-" + std::to_string(100 + day).substr(1) + "-2026";
        const quorvel::DateValue date = quorvel::EncodeDate(2026, 12, day);
        quorvel::CountedLine dial;
        dial.When = {text, date, date};
        // Each call is preceded by a counted line with a dial price of its own. The expected rows
        // show neither, only the ten calls at their minutes price.
        dial.DialPrice = 0.1;
        records.AddCountedLine(dial);
        quorvel::PricedCall call;
        call.When = {text, date, date};
        call.StartHour = 20;
        call.EndHour = 20;
        // The end minute repeats the day, so the End column also tells which call a row holds.
        call.EndMinute = day;
        call.MinutesPrice = quorvel::Real48::FromExtended(prices[i]);
        call.LinePrice = call.MinutesPrice;
        records.AddPricedCall(call);
    }
}

// Each row must have an item in this column, as its text is read without a check.
QStringList Column(const QTableWidget& table, int column) {
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row) {
        texts.append(table.item(row, column)->text());
    }
    return texts;
}

}  // namespace

class TopCallsTableTest : public QObject {
    Q_OBJECT

private slots:
    // Sorted, the prices are 9, 8, 7, 5, 5, 5, 4, 3, 2, 1, 1, 0.5. The cut after ten falls between
    // the two equal calls at 1, so the test settles both the order among equals and which of them
    // is left out.
    void showsTheTenDearestCallsEarlierFirstAmongEquals() {
        quorvel::TopCallsTable table(nullptr);
        quorvel::RunRecords records;
        AddTwelveCalls(records);
        table.Show(records, quorvel::RegionalSettings::Neutral());
        QCOMPARE(table.columnCount(), 4);
        QStringList headings;
        for (int column = 0; column < table.columnCount(); ++column) {
            headings.append(table.horizontalHeaderItem(column)->text());
        }
        QCOMPARE(headings, (QStringList{"Date", "Start", "End", "Price"}));
        QCOMPARE(table.rowCount(), 10);
        QCOMPARE(Column(table, 3), (QStringList{"9,00", "8,00", "7,00", "5,00", "5,00", "5,00",
                                                "4,00", "3,00", "2,00", "1,00"}));
        // The three at 5,00 in the order they came; of the two at 1,00 the earlier.
        QCOMPARE(table.item(9, 0)->text(), QString("12-01-2026"));
        // Rows 3 to 5 hold the calls at 5,00, which were added at indices 1, 3 and 7 and so fall
        // on the 2nd, 4th and 8th.
        QCOMPARE(Column(table, 0).mid(3, 3),
                 (QStringList{"12-02-2026", "12-04-2026", "12-08-2026"}));
        QCOMPARE(table.item(0, 0)->text(), QString("12-06-2026"));
        QCOMPARE(table.item(0, 1)->text(), QString("20:00"));
        QCOMPARE(table.item(0, 2)->text(), QString("20:06"));
        // The alignment is a set of flags, so only the bit for the right side is tested.
        QVERIFY(table.item(0, 3)->textAlignment() & Qt::AlignRight);
    }

    void aNewRunReplacesTheRowsAndAnEmptyOneLeavesNone() {
        quorvel::TopCallsTable table(nullptr);
        quorvel::RunRecords records;
        AddTwelveCalls(records);
        table.Show(records, quorvel::RegionalSettings::Neutral());
        // The same table is filled a second time: the old ten rows must go, while the four columns
        // stay.
        table.Show(quorvel::RunRecords(), quorvel::RegionalSettings::Neutral());
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(table.columnCount(), 4);
    }
};

QUORVEL_WINDOW_TEST_MAIN(TopCallsTableTest)
#include "top_calls_table_test.moc"
