#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/reduction/reducing_bench.h"

namespace quorvel::testing {
namespace {

const std::set<std::string> kOnlyTheLog = {"modemlog.txt"};

TEST(CopyBackTest, ReductionKeepsTheTokenLinesAndErasesTheTempFile) {
    ReducingBench bench;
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
    bench.readLog.Analyse(kMon, kMon);
    EXPECT_EQ(bench.window.Lines(), std::vector<std::string>{"03-16-1998 : 21:05-21:47 = 7,00"});
    EXPECT_EQ(bench.LogBytes(), TokenLines());
}

TEST(CopyBackTest, LogWithoutTokenLinesIsReducedToNothing) {
    ReducingBench bench;
    bench.WriteLog(LogLine(kMon, "20:59", kOther));
    bench.readLog.Analyse(kMon, kMon);
    EXPECT_EQ(bench.LogBytes(), "");
    EXPECT_EQ(FilesIn(bench.directory.Path()), kOnlyTheLog);
}

// The file a fault hits: those on the replacement from the start, as it is written during the
// scan; the others once the scan has ended, which reads the log and writes the temporary file.
enum class Target { Temp, Replacement, Log };

struct FaultCase {
    const char* name;
    FileOperation operation;
    Target target;
    bool logReduced = false;
    bool eraseMessage = false;  // otherwise "Tempfile error: " and the system's text
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class CopyBackFaultTest : public ::testing::TestWithParam<FaultCase> {};

// Every failure leaves the log whole (or, once committed, exactly reduced) and no stray
// file behind, and tells the user.
TEST_P(CopyBackFaultTest, LogIsNeverLostAndTheFailureShown) {
    const FaultCase& c = GetParam();
    ReducingBench bench;
    bool scanDone = false;
    const ScopedFaults faults(
        bench.faults, [&](FileOperation operation, const std::filesystem::path& path) {
            const bool hit = c.target == Target::Replacement ? bench.IsReplacement(path)
                             : c.target == Target::Temp      ? path == bench.tempPath()
                                                             : path == bench.logPath();
            const bool failed =
                (scanDone || c.target == Target::Replacement) && operation == c.operation && hit;
            scanDone = scanDone || bench.EndsTheScan(operation, path);
            return failed ? EACCES : 0;
        });

    bench.readLog.Analyse(kMon, kMon);

    EXPECT_EQ(bench.LogBytes(), c.logReduced ? TokenLines() : FullLog());
    const std::string expected =
        c.eraseMessage ? bench.EraseFailure() : "Tempfile error: " + std::string(strerror(EACCES));
    EXPECT_EQ(bench.MessageTexts(), std::vector<std::string>{expected});
    std::set<std::string> files = kOnlyTheLog;
    if (c.operation == FileOperation::Erase) {
        files.insert("tempfile.txt");  // could not be erased: the user is told
    }
    EXPECT_EQ(FilesIn(bench.directory.Path()), files);
    EXPECT_EQ(bench.window.TotalText(TotalField::DialPrice), "0,13 (1 dials)");
    EXPECT_FALSE(bench.readLog.LogFile.IsOpen());
    EXPECT_FALSE(bench.readLog.TempFile.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Faults, CopyBackFaultTest,
                         ::testing::Values(FaultCase{.name = "TempEraseFails",
                                                     .operation = FileOperation::Erase,
                                                     .target = Target::Temp,
                                                     .logReduced = true,
                                                     .eraseMessage = true},
                                           FaultCase{.name = "ReplacementRefused",
                                                     .operation = FileOperation::OpenWrite,
                                                     .target = Target::Replacement},
                                           FaultCase{.name = "ReplacementWriteFails",
                                                     .operation = FileOperation::Write,
                                                     .target = Target::Replacement},
                                           FaultCase{.name = "ReplacementSyncFails",
                                                     .operation = FileOperation::Sync,
                                                     .target = Target::Replacement},
                                           FaultCase{.name = "RenameRefused",
                                                     .operation = FileOperation::Rename,
                                                     .target = Target::Log},
                                           FaultCase{.name = "AppendedBytesUnreadable",
                                                     .operation = FileOperation::Read,
                                                     .target = Target::Log}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

// The replacement fills the disk while the scan writes it: the scan goes on to its totals, the
// log stays as it is, and the failure is told once the scan has ended.
TEST(CopyBackTest, AReplacementFailingDuringTheScanLeavesTheLogAndTheTotals) {
    std::string large;
    for (int call = 0; call < 4000; ++call) {
        large += FullLog();
    }
    AnalysisBench kept;
    kept.WriteLog(large);
    kept.readLog.Analyse(kMon, kMon);
    ReducingBench bench;
    bench.WriteLog(large);
    bool scanDone = false;
    bool failedDuringScan = false;
    const ScopedFaults faults(
        bench.faults, [&](FileOperation operation, const std::filesystem::path& path) {
            scanDone = scanDone || bench.EndsTheScan(operation, path);
            if (operation != FileOperation::Write || !bench.IsReplacement(path)) {
                return 0;
            }
            failedDuringScan = failedDuringScan || !scanDone;
            return ENOSPC;
        });

    bench.readLog.Analyse(kMon, kMon);

    EXPECT_TRUE(failedDuringScan);
    EXPECT_EQ(bench.LogBytes(), large);
    EXPECT_EQ(bench.MessageTexts(),
              std::vector<std::string>{"Tempfile error: " + std::string(strerror(ENOSPC))});
    EXPECT_EQ(FilesIn(bench.directory.Path()), kOnlyTheLog);
    for (const TotalField field :
         {TotalField::DialPrice, TotalField::MinutesPrice, TotalField::Total}) {
        EXPECT_EQ(bench.window.TotalText(field), kept.window.TotalText(field));
    }
    EXPECT_NE(kept.window.TotalText(TotalField::DialPrice).find("(4000 dials)"), std::string::npos);
    EXPECT_EQ(bench.window.Lines(), kept.window.Lines());
}

// A temporary file that fails in the scan ends the run with its error; the replacement begun
// for the reduction goes with it.
TEST(CopyBackTest, ATempFileFailingInTheScanLeavesNoReplacement) {
    ReducingBench bench;
    const ScopedFaults faults(
        bench.faults, [&](FileOperation operation, const std::filesystem::path& path) {
            return operation == FileOperation::Close && path == bench.tempPath() ? EIO : 0;
        });

    EXPECT_THROW(bench.readLog.Analyse(kMon, kMon), InOutError);

    EXPECT_EQ(bench.LogBytes(), FullLog());
    EXPECT_EQ(FilesIn(bench.directory.Path()),
              (std::set<std::string>{"modemlog.txt", "tempfile.txt"}));
}

// Another program appends to the log after the scan has read it: those bytes are kept as they
// are, after the reduced lines.
TEST(CopyBackTest, BytesAppendedAfterTheScanAreCarriedOver) {
    ReducingBench bench;
    const std::filesystem::path log = bench.logPath();
    const std::string appended = LogLine("03-17-1998", "08:00", kDial) + "half a li";
    bool appendedOnce = false;
    const ScopedFaults faults(
        bench.faults, [&](FileOperation operation, const std::filesystem::path& path) {
            if (bench.EndsTheScan(operation, path) && !appendedOnce) {
                appendedOnce = true;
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
        const std::filesystem::path log = bench.logPath();
        bool changed = false;
        const ScopedFaults faults(bench.faults,
                                  [&](FileOperation operation, const std::filesystem::path& path) {
                                      if (bench.EndsTheScan(operation, path) && !changed) {
                                          changed = true;
                                          change.apply(log);
                                      }
                                      return 0;
                                  });

        bench.readLog.Analyse(kMon, kMon);

        EXPECT_TRUE(changed);
        EXPECT_EQ(
            bench.MessageTexts(),
            std::vector<std::string>{"Tempfile error: The modem log changed during the analysis"});
        EXPECT_EQ(bench.LogBytes(), change.logAfter);
        EXPECT_EQ(FilesIn(bench.directory.Path()), change.files);
    }
}

// The log's mode changes while the scan reads it: the reduced log gets the new mode, and a log
// that may no longer be written is left as it is.
TEST(CopyBackTest, ALogWhoseModeChangesDuringTheScanKeepsTheNewMode) {
    struct Change {
        std::filesystem::perms mode;
        bool reduced;
    };
    for (const Change change : {Change{std::filesystem::perms(0600), true},
                                Change{std::filesystem::perms(0444), false}}) {
        SCOPED_TRACE(static_cast<unsigned>(change.mode));
        ReducingBench bench;
        const std::filesystem::path log = bench.logPath();
        std::filesystem::permissions(log, std::filesystem::perms(0640));
        bool changed = false;
        const ScopedFaults faults(
            bench.faults, [&](FileOperation operation, const std::filesystem::path& path) {
                if (operation == FileOperation::Read && path == log && !changed) {
                    changed = true;
                    std::filesystem::permissions(log, change.mode);
                }
                return 0;
            });

        bench.readLog.Analyse(kMon, kMon);

        EXPECT_TRUE(changed);
        EXPECT_EQ(bench.LogBytes(), change.reduced ? TokenLines() : FullLog());
        EXPECT_EQ(std::filesystem::status(log).permissions(), change.mode);
        EXPECT_EQ(FilesIn(bench.directory.Path()), kOnlyTheLog);
        EXPECT_TRUE(bench.window.Messages().empty());
    }
}

TEST(CopyBackTest, WithoutReductionTheTempFileStays) {
    AnalysisBench bench;
    bench.WriteLog(FullLog());
    bench.readLog.Analyse(kMon, kMon);
    EXPECT_EQ(bench.LogBytes(), FullLog());
    EXPECT_EQ(ReadFileBytes(bench.tempPath()), TokenLines());
}

}  // namespace
}  // namespace quorvel::testing
