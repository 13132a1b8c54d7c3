/*
 * Runs RunFirstShow against a headless window and real files in a scratch directory, and checks
 * how far it gets and what it leaves in the window. Each test writes a settings file, calls Run
 * and then compares the result with the date lists, lines, totals and messages shown. The path
 * under test goes from clearing the lines through loading the settings, making the analyser and
 * filling the date lists to analysing the chosen range. The failing cases stop that path at
 * different points, and the last test first leaves a log rewrite half done through the faults it
 * injects.
 */
#include "report/first_show.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "platform/file_faults.h"
#include "platform/file_handle.h"
#include "platform/file_trust.h"
#include "platform/settings_directory.h"
#include "reduction/in_place_rewrite.h"
#include "settings/settings_file.h"
#include "tests/support/headless_window.h"
#include "tests/support/scratch_directory.h"

namespace quorvel {
namespace {

using Lines = std::vector<std::string>;

// Three dials on three days, of which the middle one hangs up without a connection. That one adds
// to the dial count and the dial price but gives no line in the window. Both connected calls begin
// after 19:00, the cheap hour that WriteSettings sets by default, so they are charged 0,15 a unit.
constexpr std::string_view kLog =
    "03-05-1998 21:16:50.55 - Dialing.\r\n"
    "03-05-1998 21:17:12.01 - Connection established at 28800bps.\r\n"
    "03-05-1998 21:26:40.00 - Hanging up the modem.\r\n"
    "03-06-1998 10:00:01.00 - Dialing.\r\n"
    "03-06-1998 10:00:30.05 - Hanging up the modem.\r\n"
    "03-07-1998 19:59:40.00 - Dialing.\r\n"
    "03-07-1998 20:00:02.00 - Connection established at 28800bps.\r\n"
    "03-07-1998 20:04:10.00 - Hanging up the modem.\r\n";

// Fails reads of one path with EIO and lets other operations and paths through, so the log can
// still be found and opened before the error shows.
class ReadFaults : public FileFaults {
public:
    explicit ReadFaults(std::filesystem::path path) : path_(std::move(path)) {}
    int ErrorFor(FileOperation operation, const std::filesystem::path& path) const override {
        return operation == FileOperation::Read && path == path_ ? EIO : 0;
    }

private:
    std::filesystem::path path_;
};

// Holds the log, the settings location and the window for one test. The order of the members
// matters: logPath and location are built from scratch, so scratch must stay declared before them.
class FirstShowTest : public ::testing::Test {
protected:
    // Only the log is written here. The settings differ between tests, so a test must call
    // WriteSettings before Run.
    FirstShowTest() { testing::WriteFileBytes(logPath, kLog); }

    // A settings file with the test's paths and prices that round without halves.
    void WriteSettings(std::string_view dialPrice = "0,1", std::string_view startHour = "19") {
        // REDUCESIZE=0 keeps the runs from reducing the log themselves, so a change to its bytes
        // in a test has another cause.
        testing::WriteFileBytes(location.file,
                                "[FILES]\r\nMODEMLOG=" + logPath.string() +
                                    "\r\nTEMPFILE=" + (scratch / "tempfile.txt").string() +
                                    "\r\nREDUCESIZE=0\r\n[PERIODS]\r\n" +
                                    "STARTCHEAPTIMEH=" + std::string(startHour) +
                                    "\r\n[PRICES]\r\nDIALPRICE=" + std::string(dialPrice) +
                                    "\r\nEXPUNITPRICE=0,3\r\nUNITPRICE=0,15\r\n");
    }

    FirstShowResult Run(const FirstShowRange& range = {},
                        const FileFaults& faults = NoFileFaults()) {
        // Puts a line in the window first, so that a test can tell whether old lines are gone by
        // the time the settings are loaded.
        window.AppendLine("left from before");
        return RunFirstShow(
            window,
            [&] {
                // Taken inside the loading callback, because the lines seen after the run could
                // not show when the window was cleared.
                linesWhenLoading = window.Lines();
                LoadSettings(window.MutableSettings(), location);
            },
            location.file, range, faults);
    }

    Lines Totals() const {
        return {window.TotalText(TotalField::DialPrice), window.TotalText(TotalField::MinutesPrice),
                window.TotalText(TotalField::Total)};
    }

    testing::ScratchDirectory scratch;
    std::filesystem::path logPath = scratch / "modemlog.txt";
    SettingsLocation location = SettingsLocation::InDirectory(scratch.Path());
    HeadlessWindow window;
    // Starts with a text of its own, so that an empty list proves the callback ran and found no
    // lines.
    Lines linesWhenLoading{"not loaded"};
};

TEST_F(FirstShowTest, LoadsFillsTheListsAndAnalysesTheirWholeRange) {
    WriteSettings();
    const FirstShowResult result = Run();

    EXPECT_TRUE(result.completed);
    ASSERT_NE(result.readLog, nullptr);
    EXPECT_TRUE(linesWhenLoading.empty());
    const Lines dates = {"03-05-1998", "03-06-1998", "03-07-1998"};
    EXPECT_EQ(window.FromList().Entries(), dates);
    EXPECT_EQ(window.ToList().Entries(), dates);
    EXPECT_EQ(window.FromList().SelectedPosition(), 0);
    EXPECT_EQ(window.ToList().SelectedPosition(), 2);
    EXPECT_EQ(result.from, "03-05-1998");
    EXPECT_EQ(result.to, "03-07-1998");
    // The first call costs 0,10 for the dial and 10 units of 0,15, which is 1,60; the last costs
    // 0,10 and 5 units, which is 0,85. The totals add the dial that never connected: 0,30 + 2,25 =
    // 2,55.
    EXPECT_EQ(window.Lines(),
              (Lines{"03-05-1998 : 21:17-21:26 = 1,60", "03-07-1998 : 20:00-20:04 = 0,85"}));
    EXPECT_EQ(Totals(), (Lines{"0,30 (3 dials)", "2,25 (2 connects)", "2,55"}));
    EXPECT_EQ(result.readLog->Totals.Dials, 3u);
    EXPECT_TRUE(window.Messages().empty());
}

// A run that reduces the log holds it locked; what lies beside it may still be that run's.
TEST_F(FirstShowTest, RemovesReplacementLeftoversButNotBesideALogThatARunReduces) {
    WriteSettings();
    testing::WriteFileBytes(scratch / ".modemlog.txt.0a1b2c3d", "left, or a running reduction's");
    testing::WriteFileBytes(scratch / ".quorvel.ini.0a1b2c3d", "a killed save's");
    // Stands in for the running reduction. The handle has to stay open through the first Run, as
    // the lock is what keeps the log's leftover in place; the settings file's leftover goes
    // regardless.
    FileHandle reducing(logPath, FileHandle::Access::Read);
    ASSERT_TRUE(reducing.TryLock());

    EXPECT_TRUE(Run().completed);
    EXPECT_TRUE(std::filesystem::exists(scratch / ".modemlog.txt.0a1b2c3d"));
    EXPECT_FALSE(std::filesystem::exists(scratch / ".quorvel.ini.0a1b2c3d"));

    reducing.Close();
    EXPECT_TRUE(Run().completed);
    EXPECT_FALSE(std::filesystem::exists(scratch / ".modemlog.txt.0a1b2c3d"));
}

TEST_F(FirstShowTest, GivenRangeTextsReplaceTheSelections) {
    WriteSettings();
    // Only the start is given, so the end still comes from the list's selection. The given text
    // does not move the selection in the from list, which stays at 0.
    const FirstShowResult result = Run({.from = "03-06-1998", .to = std::nullopt});

    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.from, "03-06-1998");
    EXPECT_EQ(result.to, "03-07-1998");
    EXPECT_EQ(window.FromList().SelectedPosition(), 0);
    EXPECT_EQ(window.Lines(), (Lines{"03-07-1998 : 20:00-20:04 = 0,85"}));
    EXPECT_EQ(Totals(), (Lines{"0,20 (2 dials)", "0,75 (1 connects)", "0,95"}));
}

TEST_F(FirstShowTest, MissingLogStillCompletesOnTheLogfilePage) {
    WriteSettings();
    std::filesystem::remove(logPath);
    const FirstShowResult result = Run();

    // A missing log is told to the user and does not count as a failed run: completed is true and
    // the analyser exists, but the lists, range and totals stay empty.
    EXPECT_TRUE(result.completed);
    EXPECT_NE(result.readLog, nullptr);
    ASSERT_EQ(window.Messages().size(), 1u);
    EXPECT_EQ(window.Messages()[0].text,
              "The modemlog was not found. Please ensure that the path and filename is valid. ");
    EXPECT_EQ(window.Messages()[0].helpContext, kHelpMissingLog);
    EXPECT_EQ(window.FromList().Count(), 0);
    EXPECT_EQ(window.Page(), kLogfileSetupPage);
    EXPECT_EQ(window.Focus(), PathField::WinLogFile);
    EXPECT_EQ(Totals(), (Lines{"", "", ""}));
    EXPECT_EQ(result.from, "");
    EXPECT_EQ(result.to, "");
}

TEST_F(FirstShowTest, PriceThatDoesNotConvertEndsAtLoadingWithoutAnalyser) {
    // The settings use a decimal comma, so the point makes this text fail to convert. That happens
    // before an analyser is made, hence the null readLog.
    WriteSettings("0.125");
    const FirstShowResult result = Run();

    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.readLog, nullptr);
    ASSERT_EQ(window.Messages().size(), 1u);
    EXPECT_EQ(window.Messages()[0].kind, ShownMessage::Kind::DefaultReport);
    EXPECT_EQ(window.Messages()[0].text, "'0.125' is not a valid floating point value.");
    EXPECT_EQ(window.FromList().Count(), 0);
    EXPECT_TRUE(window.Lines().empty());
    EXPECT_EQ(Totals(), (Lines{"", "", ""}));
}

TEST_F(FirstShowTest, PeriodThatDoesNotConvertEndsAtInitWithTheAnalyser) {
    // The price converts here and the hour does not. This error comes once the analyser exists, so
    // readLog is set although the run did not complete.
    WriteSettings("0,1", "7a");
    const FirstShowResult result = Run();

    EXPECT_FALSE(result.completed);
    ASSERT_NE(result.readLog, nullptr);
    ASSERT_EQ(window.Messages().size(), 1u);
    EXPECT_EQ(window.Messages()[0].kind, ShownMessage::Kind::DefaultReport);
    EXPECT_EQ(window.Messages()[0].text, "'7a' is not a valid integer value.");
    EXPECT_EQ(window.FromList().Count(), 0);
    EXPECT_EQ(Totals(), (Lines{"", "", ""}));
}

TEST_F(FirstShowTest, ReadErrorWhileFillingTheListsStopsBeforeTheAnalysis) {
    WriteSettings();
    const ReadFaults faults(logPath);
    const FirstShowResult result = Run({}, faults);

    EXPECT_FALSE(result.completed);
    ASSERT_NE(result.readLog, nullptr);
    ASSERT_EQ(window.Messages().size(), 1u);
    EXPECT_EQ(window.Messages()[0].kind, ShownMessage::Kind::DefaultReport);
    // No switch of the hourglass shows that the analysis was not begun.
    EXPECT_EQ(window.HourglassSwitches(), 0);
    EXPECT_EQ(Totals(), (Lines{"", "", ""}));
}

// The first write to the log marks it; the second is the rewrite's first block.
class FailSecondWriteOf : public FileFaults {
public:
    explicit FailSecondWriteOf(std::filesystem::path path) : path_(std::move(path)) {}
    int ErrorFor(FileOperation operation, const std::filesystem::path& path) const override {
        // The path and operation are tested before the count goes up, so writes to other files
        // don't use up the two. Only the second matching write fails; later ones would pass.
        return operation == FileOperation::Write && path == path_ && ++writes_ == 2 ? EIO : 0;
    }

private:
    std::filesystem::path path_;
    mutable int writes_ = 0;
};

// A rewrite of the log in place that stopped after its journal is finished before the date
// lists are read from the log.
TEST_F(FirstShowTest, FinishesAnInterruptedRewriteBeforeTheDateLists) {
    WriteSettings();
    ASSERT_EQ(UseOwnDirectory(StateDirectory()), std::nullopt);
    // The places are derived from the identity of the log file, so the log must remain this same
    // file for Run to find the journal again.
    const std::optional<FileStatus> status = StatusOfPath(logPath);
    ASSERT_TRUE(status);
    const RewritePlaces places = RewritePlacesFor(StateDirectory(), status->identity);
    // The part of the log before the second day, that is, the three lines of 03-05-1998.
    const std::string reduced(kLog.substr(0, kLog.find("03-06")));
    testing::WriteFileBytes(places.source, reduced);
    {
        // The inner scope ends both handles before Run has to work on the same files.
        const FailSecondWriteOf crash(logPath);
        FileHandle log(logPath, FileHandle::Access::ReadWrite, crash);
        FileHandle source(places.source, FileHandle::Access::ReadWrite);
        // A write lease can be had only while nobody else has the file open, so no other handle on
        // the log may be alive here.
        ASSERT_EQ(log.TryWriteLease(std::chrono::milliseconds(100)), FileHandle::Lease::Granted);
        EXPECT_THROW(
            RewriteInPlace(log, logPath, source, places, reduced.size(), kLog.size(), crash),
            RewriteInterrupted);
    }
    // Makes sure the interruption came after the journal was written; without a journal Run would
    // have nothing to finish.
    ASSERT_TRUE(std::filesystem::exists(places.journal));

    const FirstShowResult result = Run();

    EXPECT_TRUE(result.completed);
    // A single date shows that the lists were read from the finished log, since the full one has
    // three.
    EXPECT_EQ(window.FromList().Entries(), Lines{"03-05-1998"});
    EXPECT_EQ(testing::ReadFileBytes(logPath), reduced);
    EXPECT_FALSE(std::filesystem::exists(places.journal));
    EXPECT_FALSE(std::filesystem::exists(places.source));
    EXPECT_TRUE(window.Messages().empty());
}

}  // namespace
}  // namespace quorvel
