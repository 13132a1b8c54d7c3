/*
 * Runs ShowStatisticsReport against a headless window and checks the text it leaves there line by
 * line. A test fills the counters of a TReadLog, directly or through Counters(), starts the report
 * with Run(), and reads lines and messages back from the window. Window, log and clock belong to
 * the fixture, so a test that runs the report repeatedly relies on each run clearing the lines of
 * the one before. Failing runs end with an empty window, and what they wrote first is seen through
 * ObservedWindow.
 */
#include "report/statistics_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_window.h"

namespace quorvel {
namespace {

using Lines = std::vector<std::string>;

RegionalSettings ReportRegional() {
    RegionalSettings regional = RegionalSettings::Neutral();
    regional.ShortDateFormat = "yyyy/mm/dd";
    regional.CurrencySymbol = "kr";
    // Format 3 puts the symbol behind the amount with a space between, as in "3,70 kr".
    regional.CurrencyFormat = 3;
    return regional;
}

// Keeps the information window as it stood when a message box came up.
class ObservedWindow : public HeadlessWindow {
public:
    ObservedWindow() : HeadlessWindow(ReportRegional()) {}

    void ShowError(std::string_view text, int helpContext) override {
        // Has to be a copy: the report clears the window after its message, and a reference would
        // then show no lines.
        linesAtMessage = Lines();
        HeadlessWindow::ShowError(text, helpContext);
    }

    // The type is spelled out because inside this class the name Lines means the inherited method.
    std::vector<std::string> linesAtMessage;
};

class StatisticsReportTest : public ::testing::Test {
protected:
    // Puts all dials on Monday, index 2 of a week that starts with Sunday at 1, and leaves the two
    // cost totals as they are. The three times add up to the divisor of the expensive share, so a
    // full report needs a sum other than zero.
    void Counters(std::uint32_t dials, std::uint32_t connects, std::int32_t exp, std::int32_t cheap,
                  std::int32_t free) {
        readLog.Totals.Dials = dials;
        readLog.Totals.Connects = connects;
        readLog.Totals.DayCalls[2] = dials;
        readLog.ExpMinutes = exp;
        readLog.CheapMinutes = cheap;
        readLog.FreeMinutes = free;
    }

    void Run() { ShowStatisticsReport(window, readLog, clock); }

    // The lines from "% expensive time" on up to the price tip.
    Lines ExpensiveShare() {
        // Adding 1 to i keeps an empty window out of the loop, where size() - 1 would wrap round
        // to a huge number.
        for (std::size_t i = 0; i + 1 < window.Lines().size(); ++i) {
            if (window.Lines()[i].starts_with("% expensive time")) {
                return {window.Lines()[i], window.Lines()[i + 1]};
            }
        }
        // Matches none of the expected pairs, so a report without the line fails the comparison.
        return {};
    }

    ObservedWindow window;
    // Built from window, so it has to be declared after it.
    TReadLog readLog{window};
    FixedClock clock{EncodeDate(2024, 5, 17)};
};

TEST_F(StatisticsReportTest, WritesTheWholeReportOfTheLastAnalysis) {
    window.FromList().Append("03-02-1998");
    window.FromList().Append("03-09-1998");
    // Selects the second entry, so the range line cannot come from simply taking the first.
    window.FromList().Select(1);
    window.ToList().Append("03-02-1998");
    window.ToList().Append("03-29-1998");
    window.ToList().Select(1);
    // Absent from the expected text, because the report starts by clearing the window.
    window.AppendLine("an earlier call line");
    readLog.Totals.Dials = 4;
    readLog.Totals.Connects = 3;
    // Index 1 is Sunday and index 7 Saturday, while the report lists Monday first and Sunday last.
    readLog.Totals.DayCalls = {0, 1, 2, 0, 0, 0, 1, 0};
    // 0.5 + 14.3 = 14.8, over 4 dials 3,70 a session; the week line is seven times that, 25,90.
    readLog.Totals.DialTotal = Real48::FromExtended(0.5L);
    readLog.Totals.MinutesTotal = Real48::FromExtended(14.3L);
    // 30 + 65 + 5 = 100 minutes, shown as 1'40", of which 30% are expensive.
    readLog.ExpMinutes = 30;
    readLog.CheapMinutes = 65;
    readLog.FreeMinutes = 5;

    Run();

    const Lines expected = {
        "Statistics - Zerrow Quorvel v2.5 - 2024/05/17",
        "------------------------------------------",
        "From 03-09-1998 to 03-29-1998",
        "",
        "3 connects out of 4 dials gives a connection rate of 75%",
        "",
        "Total dialling time...: 1'40\"",
        "Expensive time........: 0'30\"",
        "Cheap time............: 1'5\"",
        "Free time.............: 0'5\"",
        "% expensive time......: 30%",
        "Price tip: Try using more cheap time...",
        "",
        "Calls on mondays......: 2 (50%)",
        "Calls on tuesdays.....: 0 (0%)",
        "Calls on wednesdays...: 0 (0%)",
        "Calls on thursdays....: 0 (0%)",
        "Calls on fridays......: 1 (25%)",
        "Calls on saturdays....: 0 (0%)",
        "Calls on sundays......: 1 (25%)",
        "",
        "Avg. cost pr. session.: 3,70 kr",
        "Avg. cost pr. week....: 25,90 kr",
    };
    EXPECT_EQ(window.Lines(), expected);
    EXPECT_TRUE(window.Messages().empty());
    // Enabled in a new window, so the report must have switched it off.
    EXPECT_FALSE(window.IsExtInfoEnabled());
}

TEST_F(StatisticsReportTest, PercentagesKeepFourSignificantDigits) {
    // 1 of 64 minutes is 1.5625%, shown as 1,563%, and 2 of 3 is 66,67%: digits are counted from
    // the first one that is not zero, not from the comma.
    Counters(3, 2, 1, 63, 0);
    readLog.Totals.DayCalls = {0, 0, 1, 0, 0, 0, 0, 2};
    Run();
    const Lines& lines = window.Lines();
    // One line fewer than the 23 of the full report, as there is no free time to show.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[4], "2 connects out of 3 dials gives a connection rate of 66,67%");
    EXPECT_EQ(lines[9], "% expensive time......: 1,563%");
    EXPECT_EQ(lines[12], "Calls on mondays......: 1 (33,33%)");
    EXPECT_EQ(lines[17], "Calls on saturdays....: 2 (66,67%)");
}

TEST_F(StatisticsReportTest, PriceTipFollowsTheUnroundedExpensiveShare) {
    struct Case {
        std::int32_t exp, cheap, free;
        Lines expected;
    };
    // The tip changes at 25, 50 and 75%, and each bound already gets the next tip. 9999 of 40000
    // minutes is 24.9975%, which prints as 25% yet keeps the tip for less than 25.
    const Case cases[] = {
        {0, 40, 5, {"% expensive time......: 0%", "Price tip: You have a good moral..."}},
        {9999, 30001, 0, {"% expensive time......: 25%", "Price tip: You have a good moral..."}},
        {25, 70, 5, {"% expensive time......: 25%", "Price tip: Try using more cheap time..."}},
        {49, 51, 0, {"% expensive time......: 49%", "Price tip: Try using more cheap time..."}},
        {50,
         0,
         50,
         {"% expensive time......: 50%",
          "Price tip: You have more expensive time than cheap time..."}},
        {75,
         25,
         0,
         {"% expensive time......: 75%", "Price tip: Watch out for that next phone bill!!!"}},
        {10,
         0,
         0,
         {"% expensive time......: 100%", "Price tip: Watch out for that next phone bill!!!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.exp << " " << c.cheap << " " << c.free);
        Counters(2, 2, c.exp, c.cheap, c.free);
        Run();
        EXPECT_EQ(ExpensiveShare(), c.expected);
    }
}

TEST_F(StatisticsReportTest, ShowsOnlyTheKindsOfTimeThatOccurred) {
    Counters(2, 1, 0, 40, 5);
    Run();
    const Lines& lines = window.Lines();
    ASSERT_GE(lines.size(), 9u);
    // The line for expensive time is left out, so cheap time follows the total of 40 + 5 = 45
    // minutes.
    EXPECT_EQ(Lines(lines.begin() + 6, lines.begin() + 9),
              (Lines{"Total dialling time...: 0'45\"", "Cheap time............: 0'40\"",
                     "Free time.............: 0'5\""}));
    EXPECT_EQ(lines[9], "% expensive time......: 0%");
}

TEST_F(StatisticsReportTest, FailingDivisionShowsItsMessageAndEmptiesTheWindow) {
    struct Case {
        std::uint32_t dials, connects;
        // Lines written before the division failed: 4 reach the blank line after the range, 7
        // reach the total time.
        std::size_t linesShown;
        std::string message;
    };
    const Case cases[] = {
        // No dial and no connection: the connection rate divides 0 by 0.
        {0, 0, 4, "An error occured when opening statistics: Invalid floating point operation"},
        {0, 3, 4, "An error occured when opening statistics: Floating point division by zero"},
        // Dials without any minutes: the expensive share divides 0 by 0.
        {2, 0, 7, "An error occured when opening statistics: Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dials << " dials, " << c.connects << " connects");
        // Messages pile up in a window, so each case needs a new one to find exactly one.
        ObservedWindow failing;
        TReadLog counters(failing);
        counters.Totals.Dials = c.dials;
        counters.Totals.Connects = c.connects;
        ShowStatisticsReport(failing, counters, clock);

        ASSERT_EQ(failing.Messages().size(), 1u);
        EXPECT_EQ(failing.Messages()[0].text, c.message);
        EXPECT_EQ(failing.Messages()[0].title, "Error");
        EXPECT_FALSE(failing.Messages()[0].hasHelpButton);
        ASSERT_EQ(failing.linesAtMessage.size(), c.linesShown);
        // Nothing is selected in the empty lists, which gives empty texts and not a failure.
        EXPECT_EQ(failing.linesAtMessage[2], "From  to ");
        EXPECT_TRUE(failing.Lines().empty());
        EXPECT_FALSE(failing.IsExtInfoEnabled());
    }
}

TEST_F(StatisticsReportTest, DialsWithoutMinutesStopAfterTheTotalTime) {
    Counters(2, 0, 0, 0, 0);
    Run();
    EXPECT_EQ(window.linesAtMessage.back(), "Total dialling time...: 0'0\"");
}

TEST_F(StatisticsReportTest, RangeLineTakesTheGivenTexts) {
    Counters(1, 1, 1, 0, 0);
    // The fixture's lists are empty, so these dates can come from the arguments alone.
    ShowStatisticsReport(window, readLog, clock, "03-05-1998", "03-06-1998");
    ASSERT_GE(window.Lines().size(), 3u);
    EXPECT_EQ(window.Lines()[2], "From 03-05-1998 to 03-06-1998");
}

}  // namespace
}  // namespace quorvel
