#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "tests/analysis/analysis_support.h"

namespace quorvel::testing {
namespace {

const std::string kMon = std::string(kMonday);

std::string OneCall() {
    return LogLine(kMon, "21:00", kDial) + LogLine(kMon, "21:05", kConnect) +
           LogLine(kMon, "21:47", kHangup);
}

TEST(AnalyseTest, ShowsTheTotalsAndGivesTheSameOnEveryRun) {
    AnalysisBench bench;
    bench.WriteLog(OneCall() + OneCall());
    for (int run = 0; run < 2; ++run) {
        bench.window.ClearLines();
        bench.readLog.Analyse(kMon, kMon);
        EXPECT_EQ(bench.window.TotalText(TotalField::DialPrice), "0,25 (2 dials)");
        EXPECT_EQ(bench.window.TotalText(TotalField::MinutesPrice), "13,76 (2 connects)");
        EXPECT_EQ(bench.window.TotalText(TotalField::Total), "14,01");
        EXPECT_EQ(bench.readLog.CheapMinutes, 86);
        EXPECT_EQ(bench.window.Lines().size(), 2u);
    }
    EXPECT_FALSE(bench.window.IsHourglassOn());
    EXPECT_EQ(bench.window.HourglassSwitches(), 4);
    EXPECT_FALSE(bench.readLog.LogFile.IsOpen());
    EXPECT_FALSE(bench.readLog.TempFile.IsOpen());
}

TEST(AnalyseTest, EmptyLogAndEmptyRangeShowZeros) {
    AnalysisBench bench;
    bench.WriteLog("");
    bench.readLog.Analyse("", "");
    EXPECT_EQ(bench.window.TotalText(TotalField::DialPrice), "0,00 (0 dials)");
    EXPECT_EQ(bench.window.TotalText(TotalField::MinutesPrice), "0,00 (0 connects)");
    EXPECT_EQ(bench.window.TotalText(TotalField::Total), "0,00");
}

TEST(AnalyseTest, LargeTotalsUseTheGeneralFormat) {
    AnalysisBench bench;
    bench.settings().DialPrice = 12345678.0;
    bench.WriteLog(LogLine(kMon, "10:00", kDial));
    bench.readLog.Analyse(kMon, kMon);
    EXPECT_EQ(bench.window.TotalText(TotalField::DialPrice), "1,234568E7 (1 dials)");
    EXPECT_EQ(bench.window.TotalText(TotalField::Total), "1,234568E7");
}

TEST(AnalyseTest, MissingLogShowsItsMessageAndTheLogfilePage) {
    AnalysisBench bench;
    bench.window.SetTotalText(TotalField::Total, "previous");
    bench.readLog.Totals.Dials = 5;
    bench.readLog.FreeMinutes = 5;

    bench.readLog.Analyse(kMon, kMon);

    const std::vector<ShownMessage> expected = {
        {ShownMessage::Kind::Error, "Error",
         "The modemlog was not found. Please ensure that the path and filename is valid. ",
         kHelpMissingLog, true}};
    EXPECT_EQ(bench.window.Messages(), expected);
    EXPECT_EQ(bench.window.Page(), kLogfileSetupPage);
    EXPECT_EQ(bench.window.Focus(), PathField::WinLogFile);
    EXPECT_EQ(bench.window.TotalText(TotalField::Total), "previous");
    EXPECT_EQ(bench.readLog.Totals.Dials, 0u);
    EXPECT_EQ(bench.readLog.FreeMinutes, 0);
    EXPECT_FALSE(bench.window.IsHourglassOn());
    EXPECT_FALSE(std::filesystem::exists(bench.tempPath()));
}

// The temporary file cannot be created: a missing directory, or a path that is the log itself
// through another spelling or a link (opening it for writing would empty the log).
TEST(AnalyseTest, TempFileThatCannotBeCreatedLeavesTheLogAlone) {
    using PathOf = std::filesystem::path (*)(const std::filesystem::path& directory);
    const PathOf tempPaths[] = {
        [](const std::filesystem::path& directory) { return directory / "missing" / "temp.txt"; },
        [](const std::filesystem::path& directory) { return directory / "." / "modemlog.txt"; },
        [](const std::filesystem::path& directory) {
            std::filesystem::create_symlink(directory / "modemlog.txt", directory / "link.txt");
            return directory / "link.txt";
        },
        [](const std::filesystem::path& directory) {
            std::filesystem::create_hard_link(directory / "modemlog.txt", directory / "hard.txt");
            return directory / "hard.txt";
        },
    };
    for (const PathOf tempPathOf : tempPaths) {
        AnalysisBench bench;
        bench.settings().ReduceSize = true;
        bench.WriteLog(OneCall());
        bench.settings().TempFilePath = tempPathOf(bench.directory.Path()).string();

        bench.readLog.Analyse(kMon, kMon);

        const std::vector<ShownMessage> expected = {
            {ShownMessage::Kind::Error, "Error",
             "Error! Could not create tempfile " + bench.settings().TempFilePath +
                 ". Please ensure that the path and filename is valid.",
             kNoHelp, false}};
        EXPECT_EQ(bench.window.Messages(), expected);
        EXPECT_EQ(bench.window.Page(), kLogfileSetupPage);
        EXPECT_EQ(bench.window.Focus(), PathField::TempFile);
        EXPECT_EQ(bench.window.TotalText(TotalField::DialPrice), "0,00 (0 dials)");
        EXPECT_EQ(bench.window.TotalText(TotalField::Total), "0,00");
        EXPECT_TRUE(bench.window.Lines().empty());
        EXPECT_EQ(bench.LogBytes(), OneCall());
        EXPECT_FALSE(bench.readLog.LogFile.IsOpen());
        EXPECT_FALSE(bench.window.IsHourglassOn());
    }
}

// A read error in the middle of the scan ends the run with the error; the log is not
// rewritten, nothing stays open, and the temporary file holds the token lines read before it.
TEST(AnalyseTest, ReadErrorEndsTheRunAndClosesEverything) {
    // Chunks of one call each: the first read fails before any line, the second after a call.
    for (const int failingRead : {1, 2}) {
        SCOPED_TRACE("read " + std::to_string(failingRead) + " fails");
        AnalysisBench bench;
        bench.settings().ReduceSize = true;
        bench.readLog.LogChunks = {OneCall().size(), 0, 0};
        bench.WriteLog(OneCall() + OneCall());
        bench.window.SetTotalText(TotalField::Total, "previous");
        const std::filesystem::path log = bench.logPath();
        int reads = 0;
        const ScopedFaults faults(bench.faults, [&](FileOperation operation,
                                                    const std::filesystem::path& path) {
            return operation == FileOperation::Read && path == log && ++reads >= failingRead ? EIO
                                                                                             : 0;
        });
        try {
            bench.readLog.Analyse(kMon, kMon);
            FAIL() << "the read error did not reach the caller";
        } catch (const InOutError& error) {
            EXPECT_STREQ(error.what(), std::strerror(EIO));
        }
        EXPECT_EQ(bench.window.TotalText(TotalField::Total), "previous");
        EXPECT_FALSE(bench.window.IsHourglassOn());
        EXPECT_FALSE(bench.readLog.LogFile.IsOpen());
        EXPECT_FALSE(bench.readLog.TempFile.IsOpen());
        EXPECT_EQ(bench.LogBytes(), OneCall() + OneCall());
        EXPECT_EQ(ReadFileBytes(bench.tempPath()), failingRead == 1 ? "" : OneCall());
    }
}

// A total beyond the 6-byte range is an error of the run: it reaches the caller, and the run
// still ends with its files closed, the log unchanged and no replacement of it left. As in a
// reading line by line, the temporary file holds the token lines before the failing dial,
// wherever the chunks of the log end.
TEST(AnalyseTest, TotalOverflowEndsTheRun) {
    const std::string log = LogLine(kMon, "20:59", kOther) + OneCall() + OneCall();
    for (const LogChunking& chunking :
         {LogChunking{}, LogChunking{64, 3, 0}, LogChunking{OneCall().size(), 0, 0}}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunking.chunkBytes) + " bytes");
        AnalysisBench bench;
        bench.readLog.LogChunks = chunking;
        bench.settings().ReduceSize = true;
        bench.settings().DialPrice = 1e38;
        bench.WriteLog(log);
        try {
            bench.readLog.Analyse(kMon, kMon);
            FAIL() << "the overflow did not reach the caller";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "Floating point overflow");
        }
        EXPECT_EQ(bench.readLog.Totals.Dials, 1u);
        EXPECT_FALSE(bench.window.IsHourglassOn());
        EXPECT_FALSE(bench.readLog.LogFile.IsOpen());
        EXPECT_FALSE(bench.readLog.TempFile.IsOpen());
        EXPECT_EQ(bench.LogBytes(), log);
        EXPECT_EQ(ReadFileBytes(bench.tempPath()), OneCall());
        // The log and the temporary file, and no replacement of the log.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bench.directory.Path()),
                                std::filesystem::directory_iterator()),
                  2);
    }
}

// The counts are 32-bit: more than 65,535 dials do not wrap.
TEST(AnalyseTest, CountsBeyondSixteenBits) {
    AnalysisBench bench;
    const std::string call = LogLine(kMon, "10:00", kDial) + LogLine(kMon, "10:01", kHangup);
    std::string log;
    log.reserve(call.size() * 70000);
    for (int i = 0; i < 70000; ++i) {
        log += call;
    }
    bench.WriteLog(log);
    bench.readLog.Analyse(kMon, kMon);
    EXPECT_EQ(bench.readLog.Totals.Dials, 70000u);
    EXPECT_EQ(bench.readLog.Totals.DayCalls[2], 70000u);
    EXPECT_EQ(bench.window.TotalText(TotalField::DialPrice), "8750,00 (70000 dials)");
}

}  // namespace
}  // namespace quorvel::testing
