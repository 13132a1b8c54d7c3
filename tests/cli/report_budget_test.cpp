// A budget for the billing months of --summary month, its exit status, and --top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/report_command.h"
#include "log_generator/call_log.h"
#include "settings/settings_file.h"
#include "tests/cli/csv_table.h"
#include "tests/cli/report_outcome.h"
#include "tests/support/planned_faults.h"
#include "tests/support/scratch_directory.h"

namespace quorvel {
namespace {

using Args = std::vector<std::string>;
using Json = nlohmann::json;
using testing::CsvTable;
using testing::Outcome;

// A call from 10:00 to 10:`minutes` (under 60) on `day` (MM-DD-YYYY), in normal time.
std::string CallOn(const std::string& day, int minutes = 20) {
    // Adding 100 and dropping the first digit pads the minutes to two digits: 5 gives 105 and then
    // "05". With the default of 20 the call connects at 10:00:10 and ends at 10:20:00.
    return day + " 10:00:00.00 - Dialing.\r\n" + day +
           " 10:00:10.00 - Connection established at 28800bps.\r\n" + day +
           " 10:" + std::to_string(100 + minutes).substr(1) + ":00.00 - Hanging up the modem.\r\n";
}

// Holds a log with two billing months, November and December 2026, in a directory of its own. The
// day of the run is passed to each Run, because whether the last month is still going on decides
// if there is a projection.
class ReportBudgetTest : public ::testing::Test {
protected:
    Outcome Run(const Args& options, DateValue today) const {
        return testing::RunInProcess(On(options), RegionalSettings::Neutral(), FixedClock(today));
    }

    Args On(const Args& options) const {
        // Keeping the log matters here: LastMonthCost runs the command before the run under test,
        // and both have to see the same calls.
        Args args = {"--settings", settings.string(), "--log",     log.string(),
                     "--temp",     temp.string(),     "--keep-log"};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    // What the last month of the log costs, as the summary without a budget gives it.
    double LastMonthCost() const {
        // The last row holds the totals, so the last month is the one before it: with November,
        // December and totals that is index 1 of 3.
        const auto rows = CsvTable(Run({"--summary", "month", "--format", "csv"}, kInDecember).out);
        return std::stod(rows.at(rows.size() - 2).at("total_value"));
    }

    // Writes an amount in the form that both --budget and the BUDGET line of the settings file are
    // given in these tests.
    static std::string Amount(double amount) { return FormatSettingsNumber(amount); }

    // 10 December: 10 of the billing month's 31 days have passed.
    static inline const DateValue kInDecember = EncodeDate(2026, 12, 10);

    // Declared before the paths below, whose initialisers need the directory to exist.
    testing::ScratchDirectory scratch;
    std::filesystem::path settings = testing::CopyFixture("quorvel.ini", scratch.Path());
    // The initialiser also writes the log file, so it is in place before a test's body starts.
    std::filesystem::path log = [this] {
        const std::filesystem::path path = scratch / "modemlog.txt";
        // November twice, December once: a month has as many calls as it shows.
        testing::WriteFileBytes(path,
                                CallOn("11-04-2026") + CallOn("11-18-2026") + CallOn("12-02-2026"));
        return path;
    }();
    std::filesystem::path temp = scratch / "tempfile.txt";
};

TEST_F(ReportBudgetTest, TheStatusIsThreeWhenTheLastMonthsCostOrProjectionIsOverTheBudget) {
    const double cost = LastMonthCost();
    ASSERT_GT(cost, 0);
    // The cost so far, divided by the days passed and multiplied by the days of the month: 6.40 /
    // 10 * 31 = 19.84.
    const double projected = cost / 10 * 31;
    struct Case {
        const char* name;
        DateValue today;
        double budget;
        int status;
    };
    // With a cost of 6.40 and a projection of 19.84, the budgets are about 20.04 (over neither),
    // 12.80 (between the two) and 3.20 (below both). In January 12.80 is enough, although the same
    // budget gave status 3 in December, because the projection no longer counts.
    const Case cases[] = {
        {"under both", kInDecember, projected * 1.01, 0},
        {"over by the projection only", kInDecember, cost * 2, 3},
        {"over by the cost", kInDecember, cost / 2, 3},
        // The month is over: only what it cost counts.
        {"over, the month ended", EncodeDate(2027, 1, 5), cost / 2, 3},
        {"under, the month ended", EncodeDate(2027, 1, 5), cost * 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The status must not depend on the format, and an exceeded budget must not print anything
        // to the error stream.
        for (const char* format : {"text", "csv", "json"}) {
            const Outcome outcome = Run(
                {"--summary", "month", "--budget", Amount(c.budget), "--format", format}, c.today);
            EXPECT_EQ(outcome.status, c.status) << format << "\n" << outcome;
            EXPECT_EQ(outcome.err, "");
        }
    }
    // Without a budget nothing is over it.
    EXPECT_EQ(Run({"--summary", "month"}, kInDecember).status, 0);
}

TEST_F(ReportBudgetTest, AMessageBoxWinsOverTheBudget) {
    // The reduction of the log fails once the calls are summed: the box says the run is not
    // what it should be, so its status 1 comes before an exceeded budget's 3.
    testing::PlannedFaults faults;
    // Makes the renaming of the log fail with EACCES; 0 lets other operations go ahead, so the run
    // gets as far as its summary.
    faults.Set([](FileOperation operation, const std::filesystem::path& path) {
        return operation == FileOperation::Rename && path.filename() == "modemlog.txt" ? EACCES : 0;
    });
    // A budget of 0,01 is far below December's cost, so without the error the status would be 3.
    Args args = On({"--summary", "month", "--budget", "0,01"});
    // Without --keep-log the run reduces the log, which is the step meant to fail. On() adds the
    // flag each time, so find() has something to return; erasing end() would be undefined.
    args.erase(std::find(args.begin(), args.end(), "--keep-log"));
    std::ostringstream out;
    std::ostringstream err;
    const FixedClock clock(kInDecember);
    // Called directly because Run has no parameter for the planned faults.
    const int status = RunReportCommand(args, out, err, RegionalSettings::Neutral(), clock,
                                        ReportProgress::Hidden, faults);
    EXPECT_EQ(status, 1) << err.str();
    EXPECT_TRUE(err.str().starts_with("Error: ")) << err.str();
    // The summary still has to be printed, even though the run ends with an error.
    EXPECT_NE(out.str().find("2026-12"), std::string::npos) << out.str();
}

TEST_F(ReportBudgetTest, CsvAndJsonGiveTheBudgetTheSharesAndTheLastMonthsProjection) {
    const double cost = LastMonthCost();
    // Lies between December's cost of 6.40 and its projection of 19.84, so the month is over by
    // the projection only.
    const double budget = 10;
    const Args options = {"--summary", "month", "--budget", "10"};
    Args csv = options;
    csv.insert(csv.end(), {"--format", "csv"});
    const auto rows = CsvTable(Run(csv, kInDecember).out);
    ASSERT_EQ(rows.size(), 3u);  // November, December, the totals
    for (const auto& row : rows) {
        SCOPED_TRACE(row.at("month"));
        // The budget is for one month, so the totals row leaves the budget columns empty.
        const bool total = row.at("month") == "total";
        EXPECT_EQ(row.at("budget"), total ? "" : "10.00");
        EXPECT_EQ(row.at("budget_value"), total ? "" : "10");
        if (!total) {
            // November's 12.80 against 10 is a share of 128 percent. The tolerance of 0.005 leaves
            // room for a share written with two decimals.
            EXPECT_NEAR(std::stod(row.at("share_percent")),
                        std::stod(row.at("total_value")) / budget * 100, 0.005);
        }
    }
    // November has ended and is not the last month, so it gets no projection.
    EXPECT_EQ(rows[0].at("projected"), "");
    EXPECT_EQ(rows[2].at("share_percent"), "");
    // A small tolerance, as the same formula worked out in another order may differ in the last
    // bits of the double.
    EXPECT_NEAR(std::stod(rows[1].at("projected_value")), cost / 10 * 31, 1e-9);

    Args json = options;
    json.insert(json.end(), {"--format", "json"});
    const Json document = Json::parse(Run(json, kInDecember).out);
    const Json& months = document.at("rows");
    ASSERT_EQ(months.size(), 2u);
    // The JSON text has a decimal comma where the CSV column above has a point.
    EXPECT_EQ(months[0].at("budget").at("text"), "10,00");
    // An earlier month lacks the key altogether, whereas a last month that is over has it with the
    // value null, as the January run below shows.
    EXPECT_FALSE(months[0].contains("projected"));
    EXPECT_NEAR(months[1].at("share_percent").get<double>(), cost / budget * 100, 1e-9);
    EXPECT_NEAR(months[1].at("projected").at("value").get<double>(), cost / 10 * 31, 1e-9);
    EXPECT_FALSE(document.at("totals").contains("budget"));
    // The document's own budget object sums up the last month, so its cost and projection have to
    // agree with December's row.
    const Json& standing = document.at("budget");
    EXPECT_EQ(standing.at("amount").at("value"), 10.0);
    EXPECT_EQ(standing.at("today"), "2026-12-10");
    EXPECT_EQ(standing.at("last_month"), "2026-12");
    // Compared exactly: the cost was read from the CSV, so both formats have to write the number
    // with enough digits to give back the same double.
    EXPECT_EQ(standing.at("cost").at("value").get<double>(), cost);
    EXPECT_EQ(standing.at("projected"), months[1].at("projected"));
    // True here because of the projection, 19.84 against 10; the cost of 6.40 alone would not
    // exceed the budget.
    EXPECT_EQ(standing.at("exceeded"), cost / 10 * 31 > budget);

    // In January the December month is over: no projection, in either form.
    const DateValue january = EncodeDate(2027, 1, 1);
    // Row 1 is December. The first day after the month is already enough to drop its projection.
    EXPECT_EQ(CsvTable(Run(csv, january).out).at(1).at("projected"), "");
    const Json later = Json::parse(Run(json, january).out);
    EXPECT_TRUE(later.at("rows").at(1).at("projected").is_null());
    EXPECT_TRUE(later.at("budget").at("projected").is_null());
}

TEST_F(ReportBudgetTest, TheTextTableGainsTheBudgetColumnsOnlyWithABudget) {
    // Times read as hours and minutes: 0'42" and 0'21" make 63 minutes, shown as 1'3". The totals
    // add up the rows, 12,80 + 6,40 = 19,20. Without a budget the lines end at the Total column.
    const std::string plain =
        "Month    Dials  Connects  Normal  Cheap  Free  Dial price  Minutes price  Total\n"
        "2026-11      2         2   0'42\"   0'0\"  0'0\"        0,20          12,60  12,80\n"
        "2026-12      1         1   0'21\"   0'0\"  0'0\"        0,10           6,30   6,40\n"
        "Total        3         3    1'3\"   0'0\"  0'0\"        0,30          18,90  19,20\n";
    EXPECT_EQ(Run({"--summary", "month"}, kInDecember), (Outcome{plain, "", 0}));
    // 6,40 after 10 of December's 31 days is heading for 19,84.
    EXPECT_EQ(
        Run({"--summary", "month", "--budget", "10"}, kInDecember),
        (Outcome{
            "Month    Dials  Connects  Normal  Cheap  Free  Dial price  Minutes price  Total"
            "  Budget  Share  Projected\n"
            "2026-11      2         2   0'42\"   0'0\"  0'0\"        0,20          12,60  12,80"
            "   10,00  128 %\n"
            "2026-12      1         1   0'21\"   0'0\"  0'0\"        0,10           6,30   6,40"
            "   10,00   64 %      19,84\n"
            "Total        3         3    1'3\"   0'0\"  0'0\"        0,30          18,90  19,20\n",
            "", 3}));
}

TEST_F(ReportBudgetTest, TheSettingsFilesBudgetCountsUnlessTheCommandLineGivesOne) {
    // Measured before the settings file gets its budget, so the amounts below rest on the plain
    // summary.
    const double cost = LastMonthCost();
    // The old bytes are read before the call that overwrites the file. The leading line break
    // keeps the new section header off the file's last line, should that line have no end of its
    // own.
    testing::WriteFileBytes(settings, testing::ReadFileBytes(settings) +
                                          "\r\n[SUMMARY]\r\nBUDGET=" + Amount(cost / 2) + "\r\n");
    EXPECT_EQ(Run({"--summary", "month"}, kInDecember).status, 3);
    // Four times the cost, 25.60, lies above the projection of 19.84; twice the cost would not,
    // and the status would stay 3.
    EXPECT_EQ(Run({"--summary", "month", "--budget", Amount(cost * 4)}, kInDecember).status, 0);
    // Only a summary by month has billing months to hold against a budget.
    EXPECT_EQ(Run({"--summary", "weekday"}, kInDecember).status, 0);
    EXPECT_EQ(Run({}, kInDecember).status, 0);
}

TEST_F(ReportBudgetTest, TopIsTheCsvSortedByPriceEarlierCallsFirstOnTies) {
    // Every kind of call, and calls of three lengths whose prices tie.
    std::string ties;
    // Days 1 to 21 of November get calls of 15, 25 and 5 minutes in turn, seven of each, so the
    // number of calls passes the check for more than 20 below.
    for (int day = 1; day <= 21; ++day) {
        ties += CallOn("11-" + std::to_string(100 + day).substr(1) + "-2026", 5 + day % 3 * 10);
    }
    for (const std::string& logBytes : {generator::CallLog(21, 300), ties}) {
        testing::WriteFileBytes(log, logBytes);
        const auto calls = testing::ParseCsv(Run({"--format", "csv"}, kInDecember).out);
        ASSERT_GT(calls.size(), 20u);
        const std::vector<std::string> header = calls.front();
        // The column's position, found by name. The column just before it holds the same price as
        // shown to the reader, which the text comparison below uses.
        const auto price = std::find(header.begin(), header.end(), "price_value") - header.begin();
        std::vector<testing::CsvRecord> sorted(calls.begin() + 1, calls.end());
        // Built from the full CSV as the expected order. The sort has to be stable: calls of equal
        // price keep their order from the CSV, which std::sort would not promise.
        std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& one, const auto& other) {
            return std::stod(one[price]) > std::stod(other[price]);
        });

        // Small counts can cut through a group of equal prices, where the order on ties decides
        // which calls are listed. The last count asks for five more calls than there are and has
        // to give them all.
        for (const std::size_t count :
             {std::size_t{1}, std::size_t{10}, std::size_t{30}, sorted.size() + 5}) {
            SCOPED_TRACE(count);
            const std::string n = std::to_string(count);
            const auto top =
                testing::ParseCsv(Run({"--top", n, "--format", "csv"}, kInDecember).out);
            ASSERT_FALSE(top.empty());
            EXPECT_EQ(top.front(), header);
            const std::size_t expected = std::min(count, sorted.size());
            EXPECT_EQ(std::vector<testing::CsvRecord>(top.begin() + 1, top.end()),
                      std::vector<testing::CsvRecord>(sorted.begin(), sorted.begin() + expected));

            // Text and JSON list the same calls in the same order.
            const Json json = Json::parse(Run({"--top", n, "--format", "json"}, kInDecember).out);
            // The document repeats the count asked for, even when it lists fewer calls.
            EXPECT_EQ(json.at("top"), count);
            ASSERT_EQ(json.at("calls").size(), expected);
            std::istringstream text(Run({"--top", n}, kInDecember).out);
            std::string line;
            std::getline(text, line);
            EXPECT_TRUE(line.starts_with("Date ") && line.ends_with(" Price")) << line;
            for (std::size_t i = 0; i < expected; ++i) {
                const Json& call = json.at("calls")[i];
                EXPECT_EQ(call.at("start"), sorted[i][2]);
                // The CSV writes the price with a point, the JSON text and the table with a comma.
                std::string cents = sorted[i][price - 1];
                std::replace(cents.begin(), cents.end(), '.', ',');
                EXPECT_EQ(call.at("price").at("text"), cents);
                ASSERT_TRUE(std::getline(text, line));
                // A text line is compared at its two ends only, the date in front and the price at
                // the back; its middle columns are not looked at.
                EXPECT_TRUE(line.starts_with(call.at("date_text").get<std::string>()) &&
                            line.ends_with(call.at("price").at("text").get<std::string>()))
                    << line;
            }
            // The listing has to end with its last call, with no totals line after it.
            EXPECT_FALSE(std::getline(text, line));
        }
    }
}

}  // namespace
}  // namespace quorvel
