/*
 * Checks the step after the scan, in which the log is replaced by the token lines collected in the
 * temporary file. The tests run Analyse in a scratch directory and compare the log's bytes, the
 * files left behind and the messages shown. Most of the disturbances hang on one moment: the first
 * opening of the temporary file for reading marks the end of the scan. From there a fault callback
 * either returns an error code for a chosen operation or changes the log as another program would,
 * and returning 0 lets the operation go ahead.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/analysis/reducing_bench.h"

namespace quorvel::testing {
namespace {

// A set of bare names makes the comparison independent of the order in which the directory is
// listed, and any leftover file shows up as an extra name.
std::set<std::string> FilesIn(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

const std::set<std::string> kOnlyTheLog = {"modemlog.txt"};

TEST(CopyBackTest, ReductionKeepsTheTokenLinesAndErasesTheTempFile) {
    ReducingBench bench;
    // The reduced log arrives as a new file renamed into place, so the old file's permissions
    // survive only if they are carried over to it.
    std::filesystem::permissions(bench.logPath(), std::filesystem::perms(0640));

    bench.readLog.Analyse(kMon, kMon);

    EXPECT_EQ(bench.LogBytes(), TokenLines());
    EXPECT_EQ(FilesIn(bench.directory.Path()), kOnlyTheLog);
    EXPECT_EQ(std::filesystem::status(bench.logPath()).permissions(), std::filesystem::perms(0640));
    EXPECT_TRUE(bench.window.Messages().empty());
    EXPECT_EQ(bench.window.TotalText(TotalField::DialPrice), "0,13 (1 dials)");
    EXPECT_FALSE(bench.readLog.LogFile.IsOpen());

    // A second run over the reduced log finds the same call.
    bench.window.ClearLines();
    // Reducing a log that is already reduced must change nothing, since its lines are all token
    // lines.
    bench.readLog.Analyse(kMon, kMon);
    EXPECT_EQ(bench.window.Lines(), std::vector<std::string>{"03-16-1998 : 21:05-21:47 = 7,00"});
    EXPECT_EQ(bench.LogBytes(), TokenLines());
}

TEST(CopyBackTest, LogWithoutTokenLinesIsReducedToNothing) {
    ReducingBench bench;
    // The only line is no token line, so the temporary file stays empty. That is a valid result to
    // copy back, not a reason to keep the old log.
    bench.WriteLog(LogLine(kMon, "20:59", kOther));
    bench.readLog.Analyse(kMon, kMon);
    EXPECT_EQ(bench.LogBytes(), "");
    EXPECT_EQ(FilesIn(bench.directory.Path()), kOnlyTheLog);
}

// One operation to fail after the scan, and the state it must leave behind.
struct FaultCase {
    const char* name;
    FileOperation operation;
    bool onTempFile;  // otherwise any file but the temporary file: the log's replacement
    // True only where the failure comes after the replacement is in place; otherwise the log must
    // still hold every original line.
    bool logReduced;
    bool eraseMessage;  // otherwise "Tempfile error: " and the system's text
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class CopyBackFaultTest : public ::testing::TestWithParam<FaultCase> {};

// Every failure leaves the log whole (or, once committed, exactly reduced) and no stray
// file behind, and tells the user.
TEST_P(CopyBackFaultTest, LogIsNeverLostAndTheFailureShown) {
    const FaultCase& c = GetParam();
    ReducingBench bench;
    const std::filesystem::path temp = bench.tempPath();
    // The scan itself reads the log and writes the temporary file. Without this flag a planned
    // Read or Write fault would hit the scan instead of the copying back.
    bool scanDone = false;
    const ScopedFaults faults(
        bench.faults, [&](FileOperation operation, const std::filesystem::path& path) {
            // The flag is set before the fault is decided, so the very opening that ends the scan
            // can already fail, as TempUnreadable needs.
            if (operation == FileOperation::OpenRead && path == temp) {
                scanDone = true;
            }
            const bool target = c.onTempFile ? path == temp : path != temp;
            return scanDone && operation == c.operation && target ? EACCES : 0;
        });

    // A failure while copying back is shown as a message and does not leave Analyse as an
    // exception, so nothing is caught here.
    bench.readLog.Analyse(kMon, kMon);

    EXPECT_EQ(bench.LogBytes(), c.logReduced ? TokenLines() : FullLog());
    const std::string expected =
        c.eraseMessage ? bench.EraseFailure() : "Tempfile error: " + std::string(strerror(EACCES));
    EXPECT_EQ(bench.MessageTexts(), std::vector<std::string>{expected});
    std::set<std::string> files = kOnlyTheLog;
    // In the other cases the temporary file must be gone, even when it could not be opened or
    // read.
    if (c.operation == FileOperation::Erase) {
        files.insert("tempfile.txt");  // could not be erased: the user is told
    }
    EXPECT_EQ(FilesIn(bench.directory.Path()), files);
    // The totals come from the scan, so they are shown even though the copying back failed.
    EXPECT_EQ(bench.window.TotalText(TotalField::DialPrice), "0,13 (1 dials)");
    EXPECT_FALSE(bench.readLog.LogFile.IsOpen());
    EXPECT_FALSE(bench.readLog.TempFile.IsOpen());
}

// Only the erase comes after the rename that commits the new log, so only that row expects a
// reduced log. The lambda turns each name into part of the test's name, so names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Faults, CopyBackFaultTest,
    ::testing::Values(
        FaultCase{"TempUnreadable", FileOperation::OpenRead, true, false, true},
        FaultCase{"TempReadFails", FileOperation::Read, true, false, true},
        FaultCase{"TempCloseFails", FileOperation::Close, true, false, true},
        FaultCase{"TempEraseFails", FileOperation::Erase, true, true, true},
        FaultCase{"ReplacementRefused", FileOperation::OpenWrite, false, false, false},
        FaultCase{"ReplacementWriteFails", FileOperation::Write, false, false, false},
        FaultCase{"ReplacementSyncFails", FileOperation::Sync, false, false, false},
        FaultCase{"RenameRefused", FileOperation::Rename, false, false, false},
        FaultCase{"AppendedBytesUnreadable", FileOperation::Read, false, false, false}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Another program appends to the log after the scan has read it: those bytes are kept as they
// are, after the reduced lines.
TEST(CopyBackTest, BytesAppendedAfterTheScanAreCarriedOver) {
    ReducingBench bench;
    const std::filesystem::path temp = bench.tempPath();
    const std::filesystem::path log = bench.logPath();
    // A whole line and one cut off without a line end: the tail must be carried over byte for
    // byte, not filtered or completed as lines.
    const std::string appended = LogLine("03-17-1998", "08:00", kDial) + "half a li";
    bool appendedOnce = false;
    const ScopedFaults faults(
        bench.faults, [&](FileOperation operation, const std::filesystem::path& path) {
            if (operation == FileOperation::OpenRead && path == temp && !appendedOnce) {
                appendedOnce = true;
                // The temporary stream is closed at the end of this statement, so the bytes are in
                // the log before the run goes on.
                std::ofstream(log, std::ios::binary | std::ios::app) << appended;
            }
            return 0;
        });

    bench.readLog.Analyse(kMon, kMon);

    EXPECT_TRUE(appendedOnce);
    EXPECT_EQ(bench.LogBytes(), TokenLines() + appended);
    EXPECT_EQ(FilesIn(bench.directory.Path()), kOnlyTheLog);
    EXPECT_TRUE(bench.window.Messages().empty());
}

// Another program empties or replaces the log after the scan: writing the reduced lines would
// lose what it holds now, so it is left as it is.
TEST(CopyBackTest, LogChangedAfterTheScanIsNotReplaced) {
    const std::string added = LogLine("03-17-1998", "08:00", kDial);
    struct Change {
        std::function<void(const std::filesystem::path& log)> apply;
        std::string logAfter;
        std::set<std::string> files;
    };
    // The first change leaves a log shorter than the one scanned. The second puts a new file in
    // its place that begins with the same bytes and is longer, so by size and content it looks
    // like a mere append; only its being another file tells them apart.
    const Change changes[] = {
        {[&added](const std::filesystem::path& log) { WriteFileBytes(log, added); }, added,
         kOnlyTheLog},
        {[&added](const std::filesystem::path& log) {
             std::filesystem::rename(log, log.string() + ".1");
             WriteFileBytes(log, FullLog() + added);
         },
         FullLog() + added,
         {"modemlog.txt", "modemlog.txt.1"}},
    };
    for (const Change& change : changes) {
        ReducingBench bench;
        const std::filesystem::path temp = bench.tempPath();
        const std::filesystem::path log = bench.logPath();
        bool changed = false;
        const ScopedFaults faults(
            bench.faults, [&](FileOperation operation, const std::filesystem::path& path) {
                if (operation == FileOperation::OpenRead && path == temp && !changed) {
                    changed = true;
                    change.apply(log);
                }
                return 0;
            });

        bench.readLog.Analyse(kMon, kMon);

        EXPECT_TRUE(changed);
        // The run gives up with this one message, and the temporary file is erased all the same,
        // as the file names below show.
        EXPECT_EQ(
            bench.MessageTexts(),
            std::vector<std::string>{"Tempfile error: The modem log changed during the analysis"});
        EXPECT_EQ(bench.LogBytes(), change.logAfter);
        EXPECT_EQ(FilesIn(bench.directory.Path()), change.files);
    }
}

// The temporary file keeps the same bytes that a reduction would have put into the log.
TEST(CopyBackTest, WithoutReductionTheTempFileStays) {
    AnalysisBench bench;
    bench.WriteLog(FullLog());
    bench.readLog.Analyse(kMon, kMon);
    EXPECT_EQ(bench.LogBytes(), FullLog());
    EXPECT_EQ(ReadFileBytes(bench.tempPath()), TokenLines());
}

}  // namespace
}  // namespace quorvel::testing
