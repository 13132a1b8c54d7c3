/*
 * Checks FillDateLists, which reads the log and gives the From and To lists the same entries, one
 * for each run of lines with equal dates. After a complete reading From selects the first entry
 * and To the last, so together they span the whole log. The remaining tests cover undated lines,
 * an empty or missing log and a read that fails midway, and the last one passes the selected texts
 * on to Analyse.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "tests/analysis/analysis_support.h"

namespace quorvel::testing {
namespace {

using Entries = std::vector<std::string>;

void ExpectLists(HeadlessWindow& window, const Entries& entries) {
    EXPECT_EQ(window.FromList().Entries(), entries);
    EXPECT_EQ(window.ToList().Entries(), entries);
}

TEST(FillDateListsTest, OneEntryPerRunOfEqualDatesInLogOrder) {
    AnalysisBench bench;
    bench.WriteLog(LogLine("01-05-1998", "10:00", kOther) + LogLine("01-05-1998", "10:01", kDial) +
                   LogLine("01-06-1998", "10:00", kOther) + LogLine("01-05-1998", "10:00", kOther));
    HeadlessWindow& window = bench.window;
    // An entry from an earlier filling must be gone afterwards: the lists are refilled, not
    // extended.
    window.FromList().Append("old");

    bench.readLog.FillDateLists(window.FromList(), window.ToList());

    // Only neighbouring lines are compared, so 01-05 appears again after 01-06 instead of being
    // merged with the first run.
    ExpectLists(window, {"01-05-1998", "01-06-1998", "01-05-1998"});
    EXPECT_EQ(window.FromList().SelectedPosition(), 0);
    EXPECT_EQ(window.ToList().SelectedPosition(), 2);
    EXPECT_TRUE(window.Lines().empty());
    EXPECT_FALSE(bench.readLog.LogFile.IsOpen());
}

TEST(FillDateListsTest, UndatedLinesGiveTheirFirstTenCharactersAndAnErrorLine) {
    AnalysisBench bench;
    // A line far longer than any buffer: only its first characters are kept.
    bench.WriteLog("Modem log of the second line" + std::string(100000, '-') + "\r\n" +
                   LogLine("01-05-1998", "10:00", kOther));
    bench.readLog.FillDateLists(bench.window.FromList(), bench.window.ToList());
    ExpectLists(bench.window, {"Modem log ", "01-05-1998"});
    // The day is taken from characters 4 and 5, here "em", and the hour from characters 12 and 13,
    // here "f ". The line still gets its list entry.
    EXPECT_EQ(bench.window.Lines(),
              (Entries{"Error while reading date [Modem log ] : 'em' is not a valid integer value",
                       "Error : Not a number at Hours position. [f ] is not a number."}));
}

TEST(FillDateListsTest, EmptyLogGivesEmptyListsWithoutSelection) {
    AnalysisBench bench;
    bench.WriteLog("");
    bench.readLog.FillDateLists(bench.window.FromList(), bench.window.ToList());
    ExpectLists(bench.window, {});
    EXPECT_EQ(bench.window.FromList().SelectedPosition(), -1);
    EXPECT_EQ(bench.window.ToList().SelectedPosition(), -1);
}

TEST(FillDateListsTest, MissingLogLeavesTheListsSilently) {
    AnalysisBench bench;
    // Unlike an empty log, a missing one leaves the old entries alone, so the lists must not be
    // cleared before the log is open.
    bench.window.FromList().Append("kept");
    bench.window.ToList().Append("kept");
    bench.readLog.FillDateLists(bench.window.FromList(), bench.window.ToList());
    ExpectLists(bench.window, {"kept"});
    EXPECT_TRUE(bench.window.Messages().empty());
}

TEST(FillDateListsTest, ReadErrorKeepsTheEntriesSoFarWithoutSelection) {
    AnalysisBench bench;
    // More than one read block, so that the second read fails.
    std::string log;
    // All these lines share one date and make a single entry; the 01-06 line lies at the very end,
    // behind the read that fails.
    while (log.size() < 600 * 1024) {
        log += LogLine("01-05-1998", "10:00", kOther);
    }
    bench.WriteLog(log + LogLine("01-06-1998", "10:00", kOther));
    int reads = 0;
    const std::filesystem::path path = bench.logPath();
    const ScopedFaults faults(
        bench.faults, [&](FileOperation operation, const std::filesystem::path& file) {
            // The counter rises only for reads of the log, because the conditions before it are
            // tested first; the first read succeeds and the second gets EIO.
            return operation == FileOperation::Read && file == path && ++reads > 1 ? EIO : 0;
        });
    EXPECT_THROW(bench.readLog.FillDateLists(bench.window.FromList(), bench.window.ToList()),
                 InOutError);
    ExpectLists(bench.window, {"01-05-1998"});
    // The selection is made only once the whole log is read, so the exception leaves none.
    EXPECT_EQ(bench.window.FromList().SelectedPosition(), -1);
    EXPECT_FALSE(bench.readLog.LogFile.IsOpen());
}

// The log goes away between the date lists and the first analysis.
TEST(FillDateListsTest, LogVanishingBeforeTheAnalysisIsReportedByTheAnalysis) {
    AnalysisBench bench;
    bench.settings().ReduceSize = true;
    bench.WriteLog(LogLine("01-05-1998", "10:00", kDial));
    bench.readLog.FillDateLists(bench.window.FromList(), bench.window.ToList());
    std::filesystem::remove(bench.logPath());

    // The dates still come from the lists, which were filled while the log existed.
    bench.readLog.Analyse(bench.window.FromList().SelectedText(),
                          bench.window.ToList().SelectedText());

    ASSERT_EQ(bench.window.Messages().size(), 1u);
    EXPECT_EQ(bench.window.Messages()[0].helpContext, kHelpMissingLog);
    EXPECT_EQ(bench.window.Page(), kLogfileSetupPage);
    EXPECT_EQ(bench.window.Focus(), PathField::WinLogFile);
    // Even with reduction switched on, neither the log nor a temporary file may be created.
    EXPECT_TRUE(std::filesystem::is_empty(bench.directory.Path()));
}

}  // namespace
}  // namespace quorvel::testing
