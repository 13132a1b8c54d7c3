/*
 * Checks the CSV, JSON, summary and comparison outputs of the report command against its default
 * text output, which serves as the reference. A test writes a log with Use or WriteFileBytes,
 * builds arguments with On, runs the command, and reads the result through ViewOf, CsvTable or the
 * JSON parser. Many tests repeat this over Cases, a set of logs and tariffs, so they compare
 * relations such as sums and rounding instead of fixed figures. Others compare exact bytes,
 * failures and refused options. The log must be written before a run and stay unchanged between
 * the runs compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/report_command.h"
#include "log_generator/call_log.h"
#include "platform/decimal_conversion.h"
#include "platform/number_format.h"
#include "platform/real48.h"
#include "tests/cli/csv_table.h"
#include "tests/cli/report_outcome.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_environment.h"

namespace quorvel {
namespace {

using Args = std::vector<std::string>;
using Json = nlohmann::json;
using testing::CsvTable;
using testing::Outcome;
// What the default text output shows.
struct WindowView {
    // The lines and fields are kept as printed, with the decimal comma, so they can be compared as
    // strings without parsing amounts.
    std::vector<std::string> callLines;
    std::string dialField;     // "1,80 (3 dials)"
    std::string minutesField;  // "5,58 (2 connects)"
    std::string total;         // "7,38"

    // Takes the text before the first space, so "1,80 (3 dials)" gives "1,80". A field without a
    // space comes back whole.
    static std::string Amount(const std::string& field) { return field.substr(0, field.find(' ')); }
    // Takes what stands between the bracket and the next space. In "1,80 (3 dials)" the bracket is
    // at 5 and the space at 7, so one character from position 6 is taken: "3".
    static std::string Count(const std::string& field) {
        const std::size_t open = field.find('(');
        return field.substr(open + 1, field.find(' ', open) - open - 1);
    }
};

// Sorts the output into a view by how each line begins; lines of another shape are skipped. The
// bare "Dialprice:" of a run without totals lacks the space that is looked for, so its field stays
// empty.
WindowView ViewOf(const std::string& out) {
    WindowView view;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("Dialprice: ")) {
            // The offsets here and below are the lengths of the prefixes, 11, 15 and 7, and have
            // to change with the labels.
            view.dialField = line.substr(11);
        } else if (line.starts_with("Minutes price: ")) {
            view.minutesField = line.substr(15);
        } else if (line.starts_with("Total: ")) {
            view.total = line.substr(7);
        } else if (line.size() > 13 && line.compare(10, 3, " : ") == 0) {
            // A call line is recognised by " : " after a date of ten bytes, valid or not. The
            // length test has to come first, because compare throws when its start lies beyond the
            // end of the line.
            view.callLines.push_back(line);
        }
    }
    return view;
}

// Turns a CSV amount such as 7.38 into the window's 7,38. It replaces each point it finds, which
// suits amounts without thousands separators.
std::string WithComma(std::string text) {
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// MM-DD-YYYY from 1998-03-05.
std::string LogDateText(const std::string& iso) {
    // Needs the full ten characters: substr throws on an empty date, so callers check for that
    // first.
    return iso.substr(5, 2) + "-" + iso.substr(8, 2) + "-" + iso.substr(0, 4);
}

class ReportFormatsTest : public ::testing::Test {
protected:
    // The regional settings can be replaced for a single run, which the weekday and currency tests
    // use to show what does and does not depend on them.
    Outcome Run(const Args& args, const RegionalSettings& regional = RegionalSettings::Neutral()) {
        return testing::RunInProcess(args, regional, clock);
    }

    // The settings file and log of a case, with `options` after them; the log is kept.
    Args On(const std::filesystem::path& settings, const Args& options) const {
        // --keep-log matters here because the tests run the command several times on one log. A
        // run that reduced it would hand the next one a different file.
        Args args = {"--settings", settings.string(), "--log",     log.string(),
                     "--temp",     temp.string(),     "--keep-log"};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    // The logs and tariffs every format is checked on: the demo log under the default
    // settings, and generated logs with every kind of call under three tariffs.
    struct Case {
        std::string name;
        std::string logBytes;
        std::filesystem::path settings;
    };
    // Gives seven cases: the demo log once, and two generated logs under three tariffs each. Fixed
    // seeds are used so that a failure can be repeated.
    std::vector<Case> Cases() const {
        const std::string demo = testing::ReadFileBytes(QUORVEL_DEMO_LOG);
        std::vector<Case> cases = {{"demo log", demo, defaultSettings}};
        for (std::uint32_t seed : {11u, 12u}) {
            const std::string generated = generator::CallLog(seed, 300);
            cases.push_back({"generated " + std::to_string(seed), generated, defaultSettings});
            cases.push_back({"generated, fixture tariff", generated, fixtureSettings});
            cases.push_back({"generated, free minutes", generated, freeMinutesSettings});
        }
        return cases;
    }

    // Replaces the log at the path that On passes. It must come before the runs of a case, or they
    // would still read the previous case's log.
    void Use(const Case& c) const { testing::WriteFileBytes(log, c.logBytes); }

    // Declared first because the paths and settings files below are made inside it while the
    // fixture is being initialised.
    testing::ScratchDirectory scratch;
    std::filesystem::path log = scratch / "modemlog.txt";
    std::filesystem::path temp = scratch / "tempfile.txt";
    // Empty, so the built-in defaults: --settings refuses a file that is not there.
    std::filesystem::path defaultSettings = [this] {
        const std::filesystem::path path = scratch / "defaults.ini";
        testing::WriteFileBytes(path, "");
        return path;
    }();
    std::filesystem::path fixtureSettings = testing::CopyFixture("quorvel.ini", scratch.Path());
    // A tariff whose prices differ from the fixture's, so comparisons have a second total to set
    // against the first. Amounts use the decimal comma and lines end in CR LF.
    std::filesystem::path freeMinutesSettings = [this] {
        const std::filesystem::path path = scratch / "free-minutes.ini";
        testing::WriteFileBytes(path,
                                "[PERIODS]\r\nEFFECT=3\r\nCHEAPSATURDAY=1\r\nSTARTCHEAPTIMEH=18\r\n"
                                "[PRICES]\r\nDIALPRICE=0,2\r\nUNITPRICE=0,11\r\n");
        return path;
    }();
    FixedClock clock{EncodeDate(2024, 5, 17)};
};

TEST_F(ReportFormatsTest, CsvHoldsEveryCallLineAndItsMinutesPricesAddUpToTheTotal) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Use(c);
        const WindowView window = ViewOf(Run(On(c.settings, {})).out);
        const Outcome csv = Run(On(c.settings, {"--format", "csv"}));
        EXPECT_EQ(csv.status, 0) << csv.err;
        const auto rows = CsvTable(csv.out);
        ASSERT_EQ(rows.size(), window.callLines.size());
        // Guards against a pass on nothing: with few or no rows the loop below would prove little.
        ASSERT_GT(rows.size(), 10u);
        double minutesSum = 0;
        double minutesCents = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& row = rows[i];
            // The CSV leaves the date column empty when the log's date is not a valid one and
            // gives the raw text in date_text instead. A valid date is turned back into the log's
            // order.
            const std::string dateText =
                row.at("date").empty() ? row.at("date_text") : LogDateText(row.at("date"));
            // Rebuilds the window's line from the columns, so the date, both times and the price
            // are checked in a single comparison.
            EXPECT_EQ(dateText + " : " + row.at("start") + "-" + row.at("end") + " = " +
                          WithComma(row.at("price")),
                      window.callLines[i]);
            // Two sums are kept: one of the exact values and one of the amounts already rounded to
            // cents.
            minutesSum += std::stod(row.at("minutes_price_value"));
            minutesCents += std::stod(row.at("minutes_price"));
        }
        // Only the exact values add up to the printed total. They are summed first and rounded
        // once, as the window does.
        EXPECT_EQ(FormatCurrency(minutesSum, RegionalSettings::Neutral()),
                  WindowView::Amount(window.minutesField));
        // Rounding moves a row by at most half a cent, so the sum of cents may be off by 0.005 for
        // each row; for 100 rows that is 0.50.
        EXPECT_NEAR(minutesCents, minutesSum, 0.005 * static_cast<double>(rows.size()));
    }
}

TEST_F(ReportFormatsTest, JsonHoldsTheCallsDialsAndTotalsTheWindowShows) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Use(c);
        const Outcome text = Run(On(c.settings, {}));
        const WindowView window = ViewOf(text.out);
        const Outcome outcome = Run(On(c.settings, {"--format", "json"}));
        // The format must not change how a run ends, so the status and error output are compared
        // with those of the text run.
        EXPECT_EQ(outcome.status, text.status);
        EXPECT_EQ(outcome.err, text.err);
        const Json document = Json::parse(outcome.out);

        const Json& calls = document.at("calls");
        ASSERT_EQ(calls.size(), window.callLines.size());
        double minutes = 0;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const Json& call = calls[i];
            // The price text already has the regional form, so unlike the CSV it needs no change
            // of the decimal sign.
            EXPECT_EQ(call.at("date_text").get<std::string>() + " : " +
                          call.at("start").get<std::string>() + "-" +
                          call.at("end").get<std::string>() + " = " +
                          call.at("price").at("text").get<std::string>(),
                      window.callLines[i]);
            minutes += call.at("minutes_price").at("value").get<double>();
        }
        // A day's dial price holds what its dials and the *173* calls connected that day added.
        std::uint64_t dialCount = 0;
        double dials = 0;
        for (const Json& day : document.at("dials_per_day")) {
            dialCount += day.at("dials").get<std::uint64_t>();
            dials += day.at("dial_price").at("value").get<double>();
        }
        const Json& totals = document.at("totals");
        // The values are added unrounded and formatted once; adding the rounded texts could miss
        // the window's amount by some cents.
        EXPECT_EQ(FormatCurrency(minutes, RegionalSettings::Neutral()),
                  WindowView::Amount(window.minutesField));
        EXPECT_EQ(FormatCurrency(dials, RegionalSettings::Neutral()),
                  WindowView::Amount(window.dialField));
        EXPECT_EQ(std::to_string(dialCount), WindowView::Count(window.dialField));
        EXPECT_EQ(totals.at("dials").get<std::uint64_t>(), dialCount);
        EXPECT_EQ(std::to_string(totals.at("connects").get<int>()),
                  WindowView::Count(window.minutesField));
        EXPECT_EQ(totals.at("total").at("text"), window.total);
        // The fields object repeats the window's strings whole, including the counts in brackets.
        EXPECT_EQ(totals.at("fields"), (Json{{"dial_price", window.dialField},
                                             {"minutes_price", window.minutesField},
                                             {"total", window.total}}));
        // The search starts two bytes before the end so that it skips the log's final line break
        // and finds the one before the last line. In a log of one line it finds none, and npos + 1
        // wraps to 0, which takes the whole log.
        const std::string lastLine =
            c.logBytes.substr(c.logBytes.rfind('\n', c.logBytes.size() - 2) + 1);
        // The range is the first ten bytes of the first and the last log line, even when these do
        // not form a valid date.
        EXPECT_EQ(document.at("range"),
                  (Json{{"from", c.logBytes.substr(0, 10)}, {"to", lastLine.substr(0, 10)}}));
        EXPECT_EQ(document.at("messages"), Json::array());
        EXPECT_FALSE(document.contains("statistics"));
    }
}

TEST_F(ReportFormatsTest, JsonWithStatisticsHoldsTheReportAndEveryMessage) {
    testing::WriteFileBytes(log, testing::ReadFileBytes(QUORVEL_DEMO_LOG));
    const Outcome text = Run(On(defaultSettings, {"--statistics"}));
    const Outcome json = Run(On(defaultSettings, {"--statistics", "--format", "json"}));
    const Json document = Json::parse(json.out);
    std::vector<std::string> lines;
    std::istringstream in(text.out);
    // Collects the statistics up to the totals, blank lines included, since the document holds the
    // report line by line.
    for (std::string line; std::getline(in, line) && !line.starts_with("Dialprice:");) {
        lines.push_back(line);
    }
    EXPECT_EQ(document.at("statistics").at("lines"), Json(lines));
    EXPECT_EQ(document.at("statistics").at("dials"), document.at("totals").at("dials"));

    // A missing log: no analysis, the message box in the document and on the error output.
    const Outcome missing = Run({"--settings", defaultSettings.string(), "--log",
                                 (scratch / "missing.txt").string(), "--format", "json"});
    EXPECT_EQ(missing.status, 1);
    const Json failed = Json::parse(missing.out);
    EXPECT_EQ(failed.at("calls"), Json::array());
    EXPECT_EQ(failed.at("messages"),
              Json::array({"The modemlog was not found. Please ensure that the path and filename "
                           "is valid. "}));
    // The document holds the bare message; the "Error: " in front and the line break belong to the
    // error output.
    EXPECT_EQ(missing.err, "Error: " + failed.at("messages")[0].get<std::string>() + "\n");
}

TEST_F(ReportFormatsTest, SummaryRowsAddUpToTheTotalsTheWindowShows) {
    for (const Case& c : Cases()) {
        Use(c);
        const WindowView window = ViewOf(Run(On(c.settings, {})).out);
        // The second grouping starts its months on the 15th, which moves calls between rows but
        // must not change the sums.
        for (const Args& grouping :
             {Args{"month"}, Args{"month", "--month-start", "15"}, Args{"weekday"}, Args{"hour"}}) {
            SCOPED_TRACE(c.name + ", " + grouping.back());
            Args options = {"--summary"};
            options.insert(options.end(), grouping.begin(), grouping.end());
            Args json = options;
            json.insert(json.end(), {"--format", "json"});
            const Outcome outcome = Run(On(c.settings, json));
            EXPECT_EQ(outcome.status, 0) << outcome.err;
            const Json document = Json::parse(outcome.out);
            std::uint64_t dials = 0;
            std::uint64_t connects = 0;
            double total = 0;
            for (const Json& row : document.at("rows")) {
                dials += row.at("dials").get<std::uint64_t>();
                connects += row.at("connects").get<std::uint64_t>();
                total += row.at("total").at("value").get<double>();
            }
            const Json& totals = document.at("totals");
            EXPECT_EQ(std::to_string(dials), WindowView::Count(window.dialField));
            EXPECT_EQ(std::to_string(connects), WindowView::Count(window.minutesField));
            EXPECT_EQ(totals.at("dial_price").at("text"), WindowView::Amount(window.dialField));
            EXPECT_EQ(totals.at("minutes_price").at("text"),
                      WindowView::Amount(window.minutesField));
            EXPECT_EQ(totals.at("total").at("text"), window.total);
            // The rows are added here in floating point, where the order of additions can change
            // the last digits, so closeness is asked for and not equality.
            EXPECT_NEAR(total, totals.at("total").at("value").get<double>(), 1e-6);

            // The same figures as text and as CSV.
            const std::string text = Run(On(c.settings, options)).out;
            // Starts the search before the final line break, as otherwise the result would be the
            // empty text after it.
            const std::string lastLine = text.substr(text.rfind('\n', text.size() - 2) + 1);
            EXPECT_TRUE(lastLine.starts_with("Total ")) << lastLine;
            // The two spaces make the whole column match. Without them an expected 7,38 would also
            // accept a line that ends in 17,38.
            EXPECT_TRUE(lastLine.ends_with("  " + window.total + "\n")) << lastLine;
            Args csv = options;
            csv.insert(csv.end(), {"--format", "csv"});
            const auto rows = CsvTable(Run(On(c.settings, csv)).out);
            // The CSV has one row more than the document because it carries the totals as its last
            // row, while JSON keeps them in a separate object.
            ASSERT_EQ(rows.size(), document.at("rows").size() + 1);
            // The first element names the label column. The last would be "15" for the grouping
            // with a month start.
            EXPECT_EQ(rows.back().at(grouping[0]), "total");
            EXPECT_EQ(WithComma(rows.back().at("dial_price")),
                      WindowView::Amount(window.dialField));
            EXPECT_EQ(WithComma(rows.back().at("total")), window.total);
        }
    }
}

TEST_F(ReportFormatsTest, SummaryNamesWeekdaysAsTheExtendedInformationDoes) {
    testing::WriteFileBytes(log, testing::ReadFileBytes(QUORVEL_DEMO_LOG));
    RegionalSettings danish = RegionalSettings::Neutral();
    // The list begins with Sunday. The names differ from the English ones, so a weekday that
    // ignores the regional settings shows up at once.
    danish.LongDayNames = {"Søndag", "Mandag", "Tirsdag", "Onsdag", "Torsdag", "Fredag", "Lørdag"};
    const auto isDanish = [&](const std::string& name) {
        return std::find(danish.LongDayNames.begin(), danish.LongDayNames.end(), name) !=
               danish.LongDayNames.end();
    };

    // The weekday that begins each call's extended lines: "Mandag, March 2, 1998:".
    std::set<std::string> extended;
    std::istringstream lines(Run(On(defaultSettings, {"--extended"}), danish).out);
    for (std::string line; std::getline(lines, line);) {
        const std::string first = line.substr(0, line.find(", "));
        // Both conditions are needed to pick out headings: other lines can end with a colon, and a
        // weekday alone does not make a heading.
        if (line.ends_with(":") && isDanish(first)) extended.insert(first);
    }
    // Makes sure the demo log covers enough different weekdays for the comparison below to mean
    // something.
    ASSERT_GE(extended.size(), 5u);

    std::set<std::string> summary;
    std::istringstream rows(Run(On(defaultSettings, {"--summary", "weekday"}), danish).out);
    std::string heading;
    // The first line holds the column titles and would fail the weekday check.
    std::getline(rows, heading);
    for (std::string row; std::getline(rows, row) && !row.starts_with("Total ");) {
        const std::string label = row.substr(0, row.find(' '));
        EXPECT_TRUE(isDanish(label)) << row;
        summary.insert(label);
    }
    // Asks for a subset only, as the summary may list weekdays on which no call was described.
    // std::includes needs sorted ranges, which the sets provide.
    EXPECT_TRUE(std::includes(summary.begin(), summary.end(), extended.begin(), extended.end()));

    // CSV and JSON name the groups for programs, in English.
    const auto csv =
        CsvTable(Run(On(defaultSettings, {"--summary", "weekday", "--format", "csv"}), danish).out);
    // The first group is Sunday under its English name although the run used Danish names, so a
    // program can read the column under any regional settings.
    EXPECT_EQ(csv.front().at("weekday"), "Sunday");
    const Json document = Json::parse(
        Run(On(defaultSettings, {"--summary", "weekday", "--format", "json"}), danish).out);
    EXPECT_EQ(document.at("rows").at(0).at("weekday"), "Sunday");
}

TEST_F(ReportFormatsTest, ComparisonPricesEachTariffAsTheReportWouldAndTouchesNoFile) {
    const std::filesystem::path tmp = scratch / "tmp";
    std::filesystem::create_directory(tmp);
    // Gives the runs an empty temporary directory of their own, so anything a comparison leaves
    // behind can be seen.
    const testing::ScopedEnvironmentVariable tmpdir("TMPDIR", tmp.string());
    const std::string missing = (scratch / "missing.ini").string();
    const std::string badPrice = testing::CopyFixture("bad-price.ini", scratch.Path()).string();
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Use(c);
        const WindowView inUse = ViewOf(Run(On(c.settings, {})).out);
        const WindowView other = ViewOf(Run(On(freeMinutesSettings, {})).out);
        const std::string settingsBefore = testing::ReadFileBytes(fixtureSettings);
        // The two runs above pass --keep-log and leave their temporary file. It has to go, or the
        // check after the comparison would find theirs.
        std::filesystem::remove(temp);

        // Without --keep-log: a comparison never reduces the log.
        Args args = {"--settings", c.settings.string(),
                     "--log",      log.string(),
                     "--temp",     temp.string(),
                     "--format",   "json",
                     "--compare",  freeMinutesSettings.string(),
                     missing,      badPrice};
        const Outcome outcome = Run(args);
        // Two of the files cannot be priced, which makes the status 1, but the usable tariffs must
        // still be reported in full.
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(testing::ReadFileBytes(log), c.logBytes);
        EXPECT_EQ(testing::ReadFileBytes(fixtureSettings), settingsBefore);
        EXPECT_FALSE(std::filesystem::exists(temp));
        EXPECT_EQ(testing::ReadFileBytes(defaultSettings), "");
        EXPECT_TRUE(std::filesystem::is_empty(tmp));

        const Json tariffs = Json::parse(outcome.out).at("tariffs");
        // The tariff in use comes first, followed by the three compared files in the order given.
        ASSERT_EQ(tariffs.size(), 4u);
        for (const auto& [row, view] : {std::pair{tariffs[0], inUse}, {tariffs[1], other}}) {
            EXPECT_EQ(row.at("dial_price").at("text"), WindowView::Amount(view.dialField));
            EXPECT_EQ(std::to_string(row.at("dials").get<int>()),
                      WindowView::Count(view.dialField));
            EXPECT_EQ(row.at("minutes_price").at("text"), WindowView::Amount(view.minutesField));
            EXPECT_EQ(std::to_string(row.at("connects").get<int>()),
                      WindowView::Count(view.minutesField));
            EXPECT_EQ(row.at("total").at("text"), view.total);
        }
        EXPECT_EQ(tariffs[0].at("name"), c.settings.filename().string());
        EXPECT_EQ(tariffs[0].at("difference").at("value"), 0.0);
        // Exact equality holds because the difference must be that of the two totals as written,
        // with no rounding to cents in between.
        EXPECT_EQ(tariffs[1].at("difference").at("value").get<double>(),
                  tariffs[1].at("total").at("value").get<double>() -
                      tariffs[0].at("total").at("value").get<double>());
        const double difference = tariffs[1].at("difference").at("value").get<double>();
        // A tie marks both rows. This happens in the free minutes cases, where the tariff is
        // compared with itself and the difference is 0.
        EXPECT_EQ(tariffs[0].at("cheapest"), difference >= 0);
        EXPECT_EQ(tariffs[1].at("cheapest"), difference <= 0);
        // Comparing the whole object shows that a failed row has a name and a message and nothing
        // else, so no amount can be mistaken for a price.
        EXPECT_EQ(tariffs[2],
                  (Json{{"name", "missing.ini"},
                        {"message", "Could not read " + missing + ": No such file or directory"}}));
        EXPECT_EQ(tariffs[3], (Json{{"name", "bad-price.ini"},
                                    {"message", "'0.125' is not a valid floating point value."}}));
        // The failures appear in the order of the files, each with the bare file name in front of
        // its message.
        EXPECT_EQ(outcome.err,
                  "Error: missing.ini: " + tariffs[2].at("message").get<std::string>() +
                      "\nError: bad-price.ini: " + tariffs[3].at("message").get<std::string>() +
                      "\n");
    }
}

TEST_F(ReportFormatsTest, ComparisonAsTextAndCsvMarksTheCheapest) {
    testing::CopyFixture("modemlog.txt", scratch.Path());
    const Args args = {"--compare", freeMinutesSettings.string()};
    const Outcome text = Run(On(fixtureSettings, args));
    // The figures can be followed by hand: three dials at 0,20 and the *173* call's 1,50 make
    // 2,10; with 4,61 for the minutes the total is 6,71, and 6,71 - 7,38 = -0,67. The spaces are
    // part of the check, so a longer file name would shift the columns.
    EXPECT_EQ(text, (Outcome{"Tariff            Dials  Connects  Minutes price  Dial price  "
                             "Total  Difference\n"
                             "quorvel.ini           3         2           5,58        1,80   "
                             "7,38        0,00\n"
                             "free-minutes.ini      3         2           4,61        2,10   "
                             "6,71       -0,67  cheapest\n",
                             "", 0}));
    Args csvArgs = args;
    csvArgs.insert(csvArgs.end(), {"--format", "csv"});
    const auto rows = CsvTable(Run(On(fixtureSettings, csvArgs)).out);
    ASSERT_EQ(rows.size(), 2u);
    // The CSV writes amounts with a point and the mark as 0 or 1, where the text shows a comma and
    // the word.
    EXPECT_EQ(rows[0].at("total"), "7.38");
    EXPECT_EQ(rows[0].at("cheapest"), "0");
    EXPECT_EQ(rows[1].at("difference"), "-0.67");
    EXPECT_EQ(rows[1].at("cheapest"), "1");
}

TEST_F(ReportFormatsTest, AComparedFileWithoutSettingsIsAFailedRowAndNeverTheCheapest) {
    testing::CopyFixture("modemlog.txt", scratch.Path());
    const std::filesystem::path foreign = scratch / "foreign.ini";
    // The names of settings sections occur here only in a comment and as a key, and the one real
    // section is SUMMARY. A plain search for the words would accept the file, so the test asks for
    // real sections.
    testing::WriteFileBytes(foreign, "; PRICES\r\n[SUMMARY]\r\nMONTHSTART=5\r\nPERIODS=1\r\n");
    const Args args = {"--compare", log.string(), foreign.string(), "--format", "json"};
    const Outcome outcome = Run(On(fixtureSettings, args));
    EXPECT_EQ(outcome.status, 1);
    const Json tariffs = Json::parse(outcome.out).at("tariffs");
    ASSERT_EQ(tariffs.size(), 3u);
    // A file that is not a settings file must not be priced with the built-in defaults, which
    // could make it look like the cheapest tariff.
    EXPECT_EQ(tariffs[0].at("cheapest"), true);
    for (const auto& [row, file] : {std::pair{tariffs[1], log}, {tariffs[2], foreign}}) {
        EXPECT_EQ(row, (Json{{"name", file.filename().string()},
                             {"message", file.string() + " holds no Quorvel settings"}}));
    }
    EXPECT_EQ(outcome.err, "Error: modemlog.txt: " + log.string() +
                               " holds no Quorvel settings\nError: foreign.ini: " +
                               foreign.string() + " holds no Quorvel settings\n");
}

TEST_F(ReportFormatsTest, JsonWritesStoredAmountsAsTheShortestDecimalsThatReadBack) {
    // The 6-byte price as the settings file gives it and as the document must write it.
    const std::pair<std::string, std::string> prices[] = {
        {"0,08", "0.08"},  {"0,13", "0.13"},   {"0,125", "0.125"},
        {"1E38", "1e+38"}, {"1E-38", "1e-38"}, {"3E-39", "3e-39"},
    };
    // One dial and one call, so the day's dial price equals the single price from the settings and
    // can be searched for directly.
    testing::WriteFileBytes(log,
                            "03-05-1998 21:16:50.55 - Dialing.\r\n03-05-1998 21:17:12.01 - "
                            "Connection established at 28800bps.\r\n03-05-1998 21:17:40.00 - "
                            "Hanging up the modem.\r\n");
    const std::filesystem::path settings = scratch / "prices.ini";
    for (const auto& [price, text] : prices) {
        SCOPED_TRACE(price);
        // The same price goes into both keys, so one expected text covers both places in the
        // tariff.
        testing::WriteFileBytes(
            settings, "[PRICES]\r\n_173UNITP=" + price + "\r\nDIALPRICE=" + price + "\r\n");
        const Outcome outcome = Run(On(settings, {"--format", "json"}));
        // The raw text is searched because parsing would hide how the number was written. The
        // comma after it stops 0.13 from matching a longer number such as 0.135.
        EXPECT_NE(outcome.out.find("\"dial_price\":" + text + ","), std::string::npos);
        EXPECT_NE(outcome.out.find("\"minute_price_173\":" + text + ","), std::string::npos);
        // The call's start price as a double, the day's dial price as a 6-byte sum.
        EXPECT_NE(outcome.out.find("\"used_173\":false,\"dial_price\":{\"value\":" + text + ","),
                  std::string::npos);
        EXPECT_NE(outcome.out.find("\"dials\":1,\"dial_price\":{\"value\":" + text + ","),
                  std::string::npos);
        const Json tariff = Json::parse(outcome.out).at("tariff");
        // The short decimal need not equal the stored value as a double; it must give the same
        // 6-byte value once converted back.
        EXPECT_EQ(Real48::FromExtended(tariff.at("minute_price_173").get<double>()),
                  Real48::FromExtended(StrToExtended(price)));
    }

    // Every call's amounts read back to the stored values that the CSV gives exactly.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Use(c);
        const auto rows = CsvTable(Run(On(c.settings, {"--format", "csv"})).out);
        const Json calls = Json::parse(Run(On(c.settings, {"--format", "json"})).out).at("calls");
        ASSERT_EQ(calls.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The start price is a double, the minutes and line prices are 6-byte values.
            for (const std::string column : {"dial_price", "minutes_price", "price"}) {
                // The CSV column ending in _value shows the stored value in full. For minutes at
                // 1.6 it reads 1.6000000000003638, where the document writes 1.6.
                const double exact = std::stod(rows[i].at(column + "_value"));
                const double written = calls[i].at(column).at("value").get<double>();
                // The double is compared directly. The 6-byte amounts first go through the
                // conversion, since the written 1.6 and the stored 1.6000000000003638 differ as
                // doubles.
                EXPECT_EQ(column == "dial_price" ? written : Real48::FromExtended(written).Value(),
                          exact)
                    << column;
            }
        }
    }
}

// Strict UTF-8, as nlohmann's dump with its default handler demands.
bool IsUtf8(const std::string& text) {
    try {
        // The dumped text is thrown away; what counts is whether dump throws, which it does on an
        // invalid sequence.
        Json(text).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

TEST_F(ReportFormatsTest, CsvAndJsonGiveTheLogsWindows1252TextAsUtf8) {
    // A call whose date holds bytes the code page defines and two it leaves undefined.
    const std::string call =
        "21:16:50.55 - Dialing.\r\n{0} 21:17:12.01 - Connection established "
        "at 28800bps.\r\n{0} 21:26:40.00 - Hanging up the modem.\r\n";
    // Puts the date in front of the first line and in place of each {0}. The loop ends because the
    // dates used do not contain the placeholder themselves.
    const auto lines = [&](const std::string& date) {
        std::string text = date + " " + call;
        for (std::size_t at; (at = text.find("{0}")) != std::string::npos;) {
            text.replace(at, 3, date);
        }
        return text;
    };
    // Ten bytes, like a real date, so the rest of the line keeps its place. 80 and E4 are the euro
    // sign and a-umlaut in Windows-1252, while 9D and 81 are undefined there and become the code
    // points of the same number.
    const std::string oddDate = "\x80\xe4-\x9d\x81-1998";
    const std::string oddDateUtf8 = "\u20ac\u00e4-\u009d\u0081-1998";
    testing::WriteFileBytes(log, lines("03-05-1998") + lines(oddDate));

    const Outcome csv = Run(On(defaultSettings, {"--format", "csv"}));
    EXPECT_TRUE(IsUtf8(csv.out));
    const auto rows = CsvTable(csv.out);
    ASSERT_EQ(rows.size(), 2u);
    // An invalid date leaves this column empty, and the text moves to the next one.
    EXPECT_EQ(rows[1].at("date"), "");
    EXPECT_EQ(rows[1].at("date_text"), oddDateUtf8);

    const Outcome json = Run(On(defaultSettings, {"--format", "json", "--statistics"}));
    EXPECT_TRUE(IsUtf8(json.out));
    const Json document = Json::parse(json.out);
    EXPECT_EQ(document.at("calls").at(1).at("date_text"), oddDateUtf8);
    EXPECT_EQ(document.at("range").at("to"), oddDateUtf8);
    // The third line of the statistics names the range, after the heading and its rule.
    EXPECT_EQ(document.at("statistics").at("lines").at(2), "From 03-05-1998 to " + oddDateUtf8);

    // The text report keeps the log's bytes.
    const Outcome text = Run(On(defaultSettings, {"--statistics"}));
    // Here the expected text holds the original bytes, so a conversion that reached the text
    // output would fail the test.
    EXPECT_NE(text.out.find("From 03-05-1998 to " + oddDate + "\n"), std::string::npos);
}

// A call on a valid date and two on date texts that need every kind of quoting: a double
// quote, a backslash, a comma, a control byte, a tab and Windows-1252 text.
std::string OddDateCalls() {
    std::string log;
    // Each date is ten bytes long, so the odd ones are still read as dates in a line and come
    // through to the records.
    for (const std::string date : {"03-05-1998", "\x80\"-\\\x01-1998", "\x9d,-\t\xe4-1998"}) {
        const bool valid = date == "03-05-1998";
        log += date + (valid ? " 21:16:50.55" : " 21:30:50.55") + " - Dialing.\r\n";
        log += date + (valid ? " 21:17:12.01" : " 21:31:12.01") +
               " - Connection established at 28800bps.\r\n";
        log += date + (valid ? " 21:26:40.00" : " 23:26:40.00") + " - Hanging up the modem.\r\n";
    }
    return log;
}

TEST_F(ReportFormatsTest, CallRecordsAreWrittenByteForByte) {
    testing::WriteFileBytes(log, OddDateCalls());
    // Both odd calls have the same times, so they share this tail. From 21:31 to 23:26, both
    // counted, is 116 minutes; at 0.16 that is 18.56, and the start price of 0.125 makes 18.685.
    const std::string odd =
        "\"start\":\"21:31\",\"end\":\"23:26\",\"normal_minutes\":0,\"cheap_minutes\":116,"
        "\"free_minutes\":0,\"used_173\":false,\"dial_price\":{\"value\":0.125,\"text\":\"0,13\"},"
        "\"minutes_price\":{\"value\":18.56,\"text\":\"18,56\"},"
        "\"price\":{\"value\":18.685,\"text\":\"18,68\"},"
        "\"dial_price_in_dial_total\":{\"value\":0.0,\"text\":\"0,00\"}}";
    // JSON escapes the quote, the backslash and the control bytes, and an invalid date is null.
    // The three dials all count under 1998-03-05, the only valid day: 3 x 0.125 = 0.375.
    const std::string calls =
        "\"calls\":[\n"
        "{\"date\":\"1998-03-05\",\"date_text\":\"03-05-1998\",\"start\":\"21:17\",\"end\":\"21:"
        "26\","
        "\"normal_minutes\":0,\"cheap_minutes\":10,\"free_minutes\":0,\"used_173\":false,"
        "\"dial_price\":{\"value\":0.125,\"text\":\"0,13\"},"
        "\"minutes_price\":{\"value\":1.6,\"text\":\"1,60\"},"
        "\"price\":{\"value\":1.725,\"text\":\"1,73\"},"
        "\"dial_price_in_dial_total\":{\"value\":0.0,\"text\":\"0,00\"}},\n"
        "{\"date\":null,\"date_text\":\"\u20ac\\\"-\\\\\\u0001-1998\"," +
        odd + ",\n{\"date\":null,\"date_text\":\"\u009d,-\\t\u00e4-1998\"," + odd +
        "\n],\n"
        "\"range\":{\"from\":\"03-05-1998\",\"to\":\"\u009d,-\\t\u00e4-1998\"},\n"
        "\"dials_per_day\":[\n"
        "{\"date\":\"1998-03-05\",\"dials\":3,\"dial_price\":{\"value\":0.375,\"text\":\"0,38\"}}\n"
        "],\n";
    const std::string json = Run(On(defaultSettings, {"--format", "json"})).out;
    EXPECT_NE(json.find(calls), std::string::npos) << json;

    // Explains the rounding of 18,68: the stored 6-byte value is 18.68499999999767, just under the
    // half cent. The valid call's 1.7250000000003638 lies just above it and becomes 1.73.
    const std::string oddRow =
        ",21:31,23:26,0,116,0,0,0.13,0.125,18.56,18.55999999999767,18.68,18.68499999999767\r\n";
    // CSV only doubles the quote and puts the field in quotes; the backslash, the control byte and
    // the tab stay as they are. A row with a valid date leaves date_text empty.
    const std::string rows =
        "1998-03-05,,21:17,21:26,0,10,0,0,0.13,0.125,1.60,1.6000000000003638,1.73,"
        "1.7250000000003638\r\n"
        ",\"\u20ac\"\"-\\\x01-1998\"" +
        oddRow + ",\"\u009d,-\t\u00e4-1998\"" + oddRow;
    const std::string csv = Run(On(defaultSettings, {"--format", "csv"})).out;
    // Cuts off the header line, so the rest must match to the last byte, including the final line
    // break.
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2), rows);
}

// No call, and dials without one: the arrays stay, empty, and the CSV keeps its header.
TEST_F(ReportFormatsTest, RunsWithoutCallsKeepTheirEmptyArraysAndTheHeader) {
    const std::string header =
        "date,date_text,start,end,normal_minutes,cheap_minutes,free_minutes,used_173,dial_price,"
        "dial_price_value,minutes_price,minutes_price_value,price,price_value\r\n";
    // The first case is an empty log, whose range has two empty ends. In the second neither dial
    // connects, so there is no call, yet each day still lists its dial and price.
    const std::pair<std::string, std::string> cases[] = {
        {"", "\"calls\":[],\n\"range\":{\"from\":\"\",\"to\":\"\"},\n\"dials_per_day\":[],\n"},
        {"03-05-1998 21:16:50.55 - Dialing.\r\n03-05-1998 21:17:40.00 - Hanging up the modem.\r\n"
         "03-06-1998 21:16:50.55 - Dialing.\r\n03-06-1998 21:17:40.00 - Hanging up the modem.\r\n",
         "\"calls\":[],\n\"range\":{\"from\":\"03-05-1998\",\"to\":\"03-06-1998\"},\n"
         "\"dials_per_day\":[\n"
         "{\"date\":\"1998-03-05\",\"dials\":1,\"dial_price\":{\"value\":0.125,\"text\":\"0,13\"}},"
         "\n"
         "{\"date\":\"1998-03-06\",\"dials\":1,\"dial_price\":{\"value\":0.125,\"text\":\"0,13\"}}"
         "\n"
         "],\n"},
    };
    for (const auto& [logBytes, arrays] : cases) {
        SCOPED_TRACE(logBytes);
        testing::WriteFileBytes(log, logBytes);
        const std::string json = Run(On(defaultSettings, {"--format", "json"})).out;
        EXPECT_NE(json.find(arrays), std::string::npos) << json;
        EXPECT_EQ(Run(On(defaultSettings, {"--format", "csv"})).out, header);
    }
}

// The records before a failure of the run still reach the writers, which get them after the
// run has ended: here the second dial takes the dial total beyond the 6-byte range.
TEST_F(ReportFormatsTest, AFailedRunStillReportsTheRecordsBeforeTheFailure) {
    testing::WriteFileBytes(
        log,
        "03-05-1998 21:16:50.55 - Dialing.\r\n03-05-1998 21:16:55.00 - Connection established\r\n"
        "03-05-1998 21:17:40.00 - Hanging up the modem.\r\n"
        "03-06-1998 21:16:50.55 - Dialing.\r\n03-06-1998 21:16:55.00 - Connection established\r\n"
        "03-06-1998 21:17:40.00 - Hanging up the modem.\r\n");
    const std::filesystem::path settings = scratch / "dear-dials.ini";
    // One dial at 1E38 still fits the 6-byte format, which ends at about 1.7E38; the second would
    // bring the sum to 2E38.
    testing::WriteFileBytes(settings, "[PRICES]\r\nDIALPRICE=1E38\r\n");
    const auto failed = [](const Outcome& outcome) {
        EXPECT_EQ(outcome.status, 1) << outcome;
        EXPECT_NE(outcome.err.find("Floating point overflow"), std::string::npos) << outcome;
    };

    const Outcome report = Run(On(settings, {"--format", "json"}));
    failed(report);
    const Json document = Json::parse(report.out);
    // The second call comes after the dial that failed, so it must not appear.
    ASSERT_EQ(document.at("calls").size(), 1u);
    EXPECT_EQ(document.at("calls")[0].at("date"), "1998-03-05");
    ASSERT_EQ(document.at("dials_per_day").size(), 1u);
    // The failed dial is not counted either: the second day has no entry at all.
    EXPECT_EQ(document.at("dials_per_day")[0].at("dials"), 1);
    const Outcome csv = Run(On(settings, {"--format", "csv"}));
    failed(csv);
    EXPECT_EQ(CsvTable(csv.out).size(), 1u);

    for (const std::string grouping : {"month", "hour"}) {
        SCOPED_TRACE(grouping);
        const Outcome summary = Run(On(settings, {"--summary", grouping, "--format", "json"}));
        failed(summary);
        const Json totals = Json::parse(summary.out).at("totals");
        // The summary is built from the same records, so its totals stop at the first day as well,
        // whatever the grouping.
        EXPECT_EQ(totals.at("dials"), 1);
        EXPECT_EQ(totals.at("connects"), 1);
        EXPECT_EQ(totals.at("dial_price").at("value"), 1e38);
    }
}

TEST_F(ReportFormatsTest, CsvCentsKeepThePointWhateverTheRegionalSettings) {
    testing::WriteFileBytes(log, generator::CallLog(3, 50));
    RegionalSettings odd = RegionalSettings::Neutral();
    odd.CurrencySymbol = "¤";
    odd.ThousandSeparator = "'";
    const auto rows = CsvTable(Run(On(defaultSettings, {"--format", "csv"}), odd).out);
    const auto neutral = CsvTable(Run(On(defaultSettings, {"--format", "csv"})).out);
    // Whole tables are compared, so neither the currency symbol nor the separator may reach any
    // column.
    EXPECT_EQ(rows, neutral);
    const Json document = Json::parse(Run(On(defaultSettings, {"--format", "json"}), odd).out);
    // Shows that the changed settings were really in force; without this the equality above could
    // hold because they were ignored.
    EXPECT_TRUE(document.at("totals").at("total").at("text").get<std::string>().starts_with("¤"));
}

TEST_F(ReportFormatsTest, OptionsThatCannotWorkTogetherAreRefused) {
    // Month starts end at 28 because February may have no later day, and 1x shows that text after
    // the number is refused. In the --compare case the next option must not be taken for a file
    // name.
    const std::pair<Args, std::string> cases[] = {
        {{"--format", "xml"}, "unknown format xml (text, csv or json)"},
        {{"--summary", "year"}, "unknown summary year (month, weekday or hour)"},
        {{"--summary", "month", "--month-start", "29"},
         "--month-start needs a day from 1 to 28, not 29"},
        {{"--summary", "month", "--month-start", "1x"},
         "--month-start needs a day from 1 to 28, not 1x"},
        {{"--summary", "hour", "--month-start", "5"}, "--month-start needs --summary month"},
        {{"--budget", "100"}, "--budget needs --summary month"},
        {{"--summary", "weekday", "--budget", "100"}, "--budget needs --summary month"},
        {{"--top", "3", "--summary", "month"},
         "--top cannot be combined with --summary, --compare, --statistics or --extended"},
        {{"--top", "3", "--statistics"},
         "--top cannot be combined with --summary, --compare, --statistics or --extended"},
        {{"--summary", "hour", "--compare", "a.ini"}, "--summary and --compare cannot be combined"},
        {{"--summary", "hour", "--statistics"},
         "--summary cannot be combined with --statistics or --extended"},
        {{"--compare", "a.ini", "--extended"},
         "--compare cannot be combined with --statistics or --extended"},
        {{"--compare", "--keep-log"}, "option --compare needs a value"},
        {{"--format", "csv", "--statistics"},
         "--statistics has no csv form; use --format text or json"},
    };
    for (const auto& [args, problem] : cases) {
        SCOPED_TRACE(problem);
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.status, 2);
        // The usage must follow directly on the problem line, so no second message can slip in
        // between.
        EXPECT_TRUE(outcome.err.starts_with("quorvel-report: " + problem + "\nUsage:"))
            << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

TEST_F(ReportFormatsTest, HelpDescribesEveryOptionWithExamples) {
    const Outcome help = Run({"--help"});
    for (const char* option :
         {"--settings", "--log", "--temp", "--from", "--to", "--extended", "--statistics",
          "--keep-log", "--format", "--summary", "--month-start", "--budget", "--top", "--compare",
          "-h, --help", "--version"}) {
        // The line break and two spaces ask for an entry of its own in the option list; a mention
        // in the usage lines does not count.
        EXPECT_NE(help.out.find(std::string("\n  ") + option), std::string::npos) << option;
    }
    EXPECT_NE(help.out.find("\nExamples:\n  quorvel-report "), std::string::npos);
}

}  // namespace
}  // namespace quorvel
