// The modem log and the temporary file as people use them: a second run at the same time,
// writers that append while a reduction runs, devices and FIFOs where files belong, logs of
// other users.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "tests/reduction/reduction_benches.h"

namespace quorvel::testing {
namespace {

const std::vector<std::string> kNoMessage;

bool IsCharacterDevice(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

bool IsFifo(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// A run that starts while another one reduces the log, and dies while writing the temporary
// file, must not have emptied that file under the first run.
TEST(LogGuardTest, ASecondRunDuringAReductionLeavesTheLogAndTheTempFileAlone) {
    ReducingBench first;
    const std::filesystem::path temp = first.tempPath();
    HeadlessWindow secondWindow;
    UseDefaultSettings(secondWindow.MutableSettings(), first.directory.Path());
    secondWindow.MutableSettings().ReduceSize = true;
    PlannedFaults secondFaults;
    bool secondMadeAReplacement = false;
    secondFaults.Set([&](FileOperation operation, const std::filesystem::path& path) {
        secondMadeAReplacement = secondMadeAReplacement || first.IsReplacement(path);
        return operation == FileOperation::Write && path == temp ? EIO : 0;
    });
    TReadLog second(secondWindow, secondFaults);
    second.Init();
    bool secondRan = false;
    const ScopedFaults faults(first.faults,
                              [&](FileOperation operation, const std::filesystem::path& path) {
                                  if (first.EndsTheScan(operation, path) && !secondRan) {
                                      secondRan = true;
                                      try {
                                          second.Analyse(kMon, kMon);
                                      } catch (const InOutError&) {
                                          // the second run's own failure; the first run's result is
                                          // what counts
                                      }
                                  }
                                  return 0;
                              });

    first.readLog.Analyse(kMon, kMon);

    EXPECT_TRUE(secondRan);
    EXPECT_FALSE(secondMadeAReplacement);
    EXPECT_EQ(first.LogBytes(), TokenLines());
    EXPECT_EQ(first.MessageTexts(), kNoMessage);
    EXPECT_EQ(MessageTextsOf(secondWindow),
              std::vector<std::string>{"Another analysis is reducing the modemlog. This analysis "
                                       "does not reduce it and leaves the tempfile alone."});
    EXPECT_EQ(secondWindow.TotalText(TotalField::DialPrice), "0,13 (1 dials)");
}

struct NodeCase {
    const char* name;
    bool isLog = false;  // otherwise the temporary file
    bool fifo = false;   // otherwise a copy of /dev/null
};

void PrintTo(const NodeCase& c, std::ostream* os) { *os << c.name; }

class SpecialFileTest : public ::testing::TestWithParam<NodeCase> {};

// Devices and FIFOs are read at most: never emptied, renamed over or erased, and never waited
// for.
TEST_P(SpecialFileTest, IsNeitherReplacedNorErasedNorWaitedFor) {
    const NodeCase& c = GetParam();
    ReducingBench bench;
    const std::filesystem::path node = bench.directory / "node";
    if (c.fifo) {
        ASSERT_EQ(::mkfifo(node.c_str(), 0666), 0);
    } else if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "mknod is not allowed here: " << std::strerror(errno);
    }
    (c.isLog ? bench.settings().ModemLogPath : bench.settings().TempFilePath) = node.string();

    bench.readLog.Analyse(kMon, kMon);

    EXPECT_TRUE(c.fifo ? IsFifo(node) : IsCharacterDevice(node));
    std::vector<std::string> expected;
    if (!c.isLog) {
        expected = {"Error! Could not create tempfile " + node.string() +
                    ". Please ensure that the path and filename is valid."};
        EXPECT_EQ(bench.LogBytes(), FullLog());
    } else if (c.fifo) {
        expected = {"The modemlog " + node.string() +
                    " is a pipe or socket, not a file. Please ensure that the path and filename "
                    "is valid. "};
    }
    EXPECT_EQ(bench.MessageTexts(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, SpecialFileTest,
    ::testing::Values(NodeCase{.name = "TempIsDevice"},
                      NodeCase{.name = "TempIsFifo", .fifo = true},
                      NodeCase{.name = "LogIsDevice", .isLog = true},
                      NodeCase{.name = "LogIsFifo", .isLog = true, .fifo = true}),
    [](const ::testing::TestParamInfo<NodeCase>& info) { return std::string(info.param.name); });

// The file that was scanned is the one checked: a larger log put in its place meanwhile is
// left as it is.
TEST(LogGuardTest, ALogReplacedDuringTheScanIsLeftAsItIsNow) {
    ReducingBench bench;
    const std::filesystem::path log = bench.logPath();
    const std::string newLog = FullLog() + FullLog() + LogLine(kTuesday, "08:00", kDial);
    bool replaced = false;
    const ScopedFaults faults(
        bench.faults, [&](FileOperation operation, const std::filesystem::path& path) {
            if (operation == FileOperation::Read && path == log && !replaced) {
                replaced = true;
                WriteFileBytes(log.string() + ".new", newLog);
                std::filesystem::rename(log.string() + ".new", log);
            }
            return 0;
        });

    bench.readLog.Analyse(kMon, kMon);

    EXPECT_TRUE(replaced);
    EXPECT_EQ(bench.LogBytes(), newLog);
    EXPECT_EQ(bench.MessageTexts(),
              std::vector<std::string>{"Tempfile error: The modem log changed during the "
                                       "analysis"});
}

// A last line still being written when the scan ends stays one line.
TEST(LogGuardTest, ALastLineWithoutItsLineEndIsCarriedOverWhole) {
    ReducingBench bench;
    const std::filesystem::path log = bench.logPath();
    const std::string head = "03-16-1998 21:50:10.00 - Dialing";
    bench.WriteLog(FullLog() + head);
    bool completed = false;
    const ScopedFaults faults(
        bench.faults, [&](FileOperation operation, const std::filesystem::path& path) {
            if (bench.EndsTheScan(operation, path) && !completed) {
                completed = true;
                std::ofstream(log, std::ios::binary | std::ios::app) << " 0123456\r\n";
            }
            return 0;
        });

    bench.readLog.Analyse(kMon, kMon);

    EXPECT_TRUE(completed);
    EXPECT_EQ(bench.LogBytes(), TokenLines() + head + " 0123456\r\n");
    EXPECT_EQ(bench.MessageTexts(), kNoMessage);
}

// A token that no scanned line can hold would make the reduction drop every line of its kind.
TEST(LogGuardTest, ATokenThatCanNeverMatchTurnsTheReductionOff) {
    const std::string tooLong(kScanLineLength + 1, 'x');
    for (const std::string& token : {std::string(), tooLong}) {
        SCOPED_TRACE(token.size());
        ReducingBench bench;
        bench.settings().HangupToken = token;

        bench.readLog.Analyse(kMon, kMon);

        EXPECT_EQ(bench.LogBytes(), FullLog());
        EXPECT_EQ(bench.MessageTexts(),
                  std::vector<std::string>{"The log token \"" + token +
                                           "\" can never be found in a line of the modemlog, so "
                                           "the modemlog is not reduced."});
        EXPECT_EQ(ReadFileBytes(bench.tempPath()),
                  LogLine(kMon, "21:00", kDial) + LogLine(kMon, "21:05", kConnect));
    }
}

struct OwnerCase {
    const char* name;
    uid_t runAs;                     // 0: root
    std::vector<gid_t> groups = {};  // of the user who runs
    uid_t directoryOwner = 1000;     // of the log's folder, with a group of the same number
    unsigned directoryMode = 0755;
    unsigned logMode = 0644;  // the log, owned by 1000:1000
    bool reduced = false;
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class LogOwnerTest : public ::testing::TestWithParam<OwnerCase> {};

// A reduction keeps the log's owner, group and permissions, in place where the folder takes
// no new file, and leaves nothing behind; a log that its user may not write, or whose owner
// and group cannot be kept, is not reduced and no error is shown.
TEST_P(LogOwnerTest, KeepsOwnerGroupAndModeOrLeavesTheLogAlone) {
    const OwnerCase& c = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files to other users";
    }
    constexpr uid_t kLogOwner = 1000;
    constexpr gid_t kLogGroup = 1000;
    ScratchDirectory scratch;
    std::filesystem::permissions(scratch.Path(), std::filesystem::perms(0755));
    const std::filesystem::path folder = scratch / "logs";
    const std::filesystem::path temps = scratch / "temps";
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(temps);
    const std::filesystem::path log = folder / "modemlog.txt";
    WriteFileBytes(log, FullLog());
    ASSERT_EQ(::chown(log.c_str(), kLogOwner, kLogGroup), 0);
    ASSERT_EQ(::chmod(log.c_str(), c.logMode), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.directoryOwner, c.directoryOwner), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.directoryMode), 0);
    ASSERT_EQ(::chmod(temps.c_str(), 01777), 0);

    const auto analyse = [&]() {
        HeadlessWindow window;
        UseDefaultSettings(window.MutableSettings(), temps);
        window.MutableSettings().ModemLogPath = log.string();
        window.MutableSettings().ReduceSize = true;
        TReadLog readLog(window);
        readLog.Init();
        readLog.Analyse(kMon, kMon);
        std::string texts;
        for (const ShownMessage& message : window.Messages()) {
            texts += message.text + "\n";
        }
        return texts;
    };
    const std::string messages =
        c.runAs == 0 ? analyse() : RunAsUser(c.runAs, c.runAs, c.groups, analyse);

    EXPECT_EQ(messages, "");
    EXPECT_EQ(ReadFileBytes(log), c.reduced ? TokenLines() : FullLog());
    struct stat status {};
    ASSERT_EQ(::stat(log.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kLogOwner);
    EXPECT_EQ(status.st_gid, kLogGroup);
    EXPECT_EQ(status.st_mode & 07777, c.logMode);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"modemlog.txt"});
    EXPECT_EQ(NamesIn(temps), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Owners, LogOwnerTest,
    ::testing::Values(
        OwnerCase{
            .name = "RootReducesAnotherUsersLog", .runAs = 0, .logMode = 0664, .reduced = true},
        OwnerCase{.name = "GroupMemberCannotKeepTheOwner",
                  .runAs = 1001,
                  .groups = {1000},
                  .directoryMode = 0775,
                  .logMode = 0664},
        OwnerCase{.name = "RootLeavesALogWithoutWriteBits", .runAs = 0, .logMode = 0444},
        OwnerCase{.name = "OtherUserInAWritableFolder", .runAs = 1001, .directoryMode = 0777},
        OwnerCase{.name = "OtherUserInAClosedFolder", .runAs = 1001},
        OwnerCase{.name = "OwnerInAFolderThatTakesNoNewFile",
                  .runAs = 1000,
                  .directoryMode = 0555,
                  .reduced = true},
        OwnerCase{.name = "OwnerInAClosedStickyFolderOfRoot",
                  .runAs = 1000,
                  .directoryOwner = 0,
                  .directoryMode = 01755,
                  .reduced = true},
        OwnerCase{.name = "OwnerInAnOpenStickyFolderOfRoot",
                  .runAs = 1000,
                  .directoryOwner = 0,
                  .directoryMode = 01777,
                  .logMode = 0600,
                  .reduced = true}),
    [](const ::testing::TestParamInfo<OwnerCase>& info) { return std::string(info.param.name); });

struct WriterCase {
    const char* name;
    LogWriter::Kind kind;
    bool reduced = false;
    std::vector<std::string> messages = {};
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class AppendingWriterTest : public ::testing::TestWithParam<WriterCase> {};

// The log holds every line the writer wrote, once and in order, and is reduced or not.
void ExpectAllWritten(const std::string& log, std::uint64_t written, const WriterCase& c) {
    std::vector<std::uint64_t> expected(written);
    for (std::uint64_t i = 0; i < written; ++i) {
        expected[i] = i;
    }
    EXPECT_EQ(WriterNumbers(log), expected);
    EXPECT_EQ(log.find(kOther) == std::string::npos, c.reduced);
}

// Whatever a writer appends while a large log is reduced ends up in the log, once and in order.
TEST_P(AppendingWriterTest, NothingAppendedDuringAReductionIsLost) {
    const WriterCase& c = GetParam();
    ReducingBench bench;
    std::string large;
    for (int block = 0; block < 60000; ++block) {
        large += FullLog();
    }
    bench.WriteLog(large);
    LogWriter writer(bench.logPath(), c.kind);
    ASSERT_TRUE(writer.WaitForLines(100));

    bench.readLog.Analyse(kMon, kMon);
    const std::uint64_t written = writer.Stop();

    ExpectAllWritten(bench.LogBytes(), written, c);
    EXPECT_EQ(bench.MessageTexts(), c.messages);
}

const auto kWriterCases = ::testing::Values(
    WriterCase{
        .name = "KeepsTheLogOpen",
        .kind = LogWriter::Kind::KeepsTheLogOpen,
        .messages = {"The modemlog is open in another program, so it is not reduced this time."}},
    WriterCase{.name = "OpensTheLogForEachLine",
               .kind = LogWriter::Kind::OpensTheLogForEachLine,
               .reduced = true});

std::string WriterCaseName(const ::testing::TestParamInfo<WriterCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Writers, AppendingWriterTest, kWriterCases, WriterCaseName);

struct CrashCase {
    const char* name;
    FileOperation operation;
    bool onJournal = false;  // otherwise on the log
    int count;
};

void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }

class InterruptedRewriteTest : public ::testing::TestWithParam<CrashCase> {};

// A rewrite in place that stops at any step is finished by the next start to the bytes that a
// reduction by a new file gives, with what a writer appended in between kept after them.
TEST_P(InterruptedRewriteTest, IsFinishedByTheNextStart) {
    const CrashCase& c = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files to other users";
    }
    InPlaceBench bench;
    const std::string late = LogLine(kTuesday, "08:00", kDial);
    const FaultAt fault(c.operation, c.onJournal ? bench.journal() : bench.log, c.count);

    const std::string interrupted = bench.AsUser(kAnalyse, fault);
    ASSERT_TRUE(std::filesystem::exists(bench.journal())) << interrupted;
    EXPECT_NE(interrupted.find("The next start finishes it from " + bench.places().source.string()),
              std::string::npos)
        << interrupted;
    AppendFileBytes(bench.log, late);
    const std::string finished = bench.AsUser(kFinish, NoFileFaults());

    EXPECT_EQ(finished, "");
    EXPECT_EQ(ReadFileBytes(bench.log), bench.ReducedByRename() + late);
    EXPECT_EQ(NamesIn(bench.temps), std::vector<std::string>{});
    EXPECT_EQ(NamesIn(bench.folder), std::vector<std::string>{"modemlog.txt"});
    EXPECT_FALSE(std::filesystem::exists(bench.journal()));
    EXPECT_FALSE(std::filesystem::exists(bench.places().source));
    struct stat status {};
    ASSERT_EQ(::stat(bench.log.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, InPlaceBench::kUser);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InterruptedRewriteTest,
    // The log's first write and sync are its mark.
    ::testing::Values(
        CrashCase{.name = "BeforeTheFirstWrite", .operation = FileOperation::Write, .count = 2},
        CrashCase{.name = "MidWrite", .operation = FileOperation::Write, .count = 3},
        CrashCase{.name = "BeforeTheCut", .operation = FileOperation::Sync, .count = 2},
        CrashCase{.name = "AfterTheCut", .operation = FileOperation::Sync, .count = 3},
        CrashCase{.name = "BeforeTheJournalIsRemoved",
                  .operation = FileOperation::Erase,
                  .onJournal = true,
                  .count = 1}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

// A journal whose log is no longer the file its path names is not acted on: the file now there
// is analysed and reduced as any other, and the journal and its source stay for the old file.
TEST(InterruptedRewriteTest, ADifferentLogIsLeftAlone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files to other users";
    }
    InPlaceBench bench;
    const FaultAt fault(FileOperation::Write, bench.log, 2);
    bench.AsUser(kAnalyse, fault);
    ASSERT_TRUE(std::filesystem::exists(bench.journal()));
    const std::string sourceBytes = ReadFileBytes(bench.places().source);
    const std::filesystem::path other = bench.scratch / "other.txt";
    WriteFileBytes(other, FullLog());
    std::filesystem::rename(other, bench.log);
    ::chown(bench.log.c_str(), InPlaceBench::kUser, InPlaceBench::kUser);

    const std::string messages = bench.AsUser(
        [](TReadLog& readLog) {
            readLog.FinishInterruptedReduction();
            readLog.Analyse(kMon, kMon);
        },
        NoFileFaults());

    EXPECT_EQ(messages, "");
    EXPECT_EQ(ReadFileBytes(bench.log), TokenLines());
    EXPECT_EQ(ReadFileBytes(bench.places().source), sourceBytes);
    EXPECT_TRUE(std::filesystem::exists(bench.journal()));
    std::filesystem::remove(bench.journal());
    std::filesystem::remove(bench.places().source);
}

class InPlaceWriterTest : public ::testing::TestWithParam<WriterCase> {};

// The same holds for a rewrite in place.
TEST_P(InPlaceWriterTest, NothingAppendedDuringAReductionIsLost) {
    const WriterCase& c = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files to other users";
    }
    InPlaceBench bench;
    LogWriter writer(bench.log, c.kind);
    ASSERT_TRUE(writer.WaitForLines(100));

    const std::string messages = bench.AsUser(kAnalyse, NoFileFaults());
    const std::uint64_t written = writer.Stop();

    ExpectAllWritten(ReadFileBytes(bench.log), written, c);
    std::string expectedMessages;
    for (const std::string& message : c.messages) {
        expectedMessages += message + "\n";
    }
    EXPECT_EQ(messages, expectedMessages);
}

INSTANTIATE_TEST_SUITE_P(Writers, InPlaceWriterTest, kWriterCases, WriterCaseName);

// A folder that takes new files again by the end of the scan changes how the log would be
// reduced: the run reduces it neither way, and leaves nothing behind.
TEST(InPlaceReductionTest, LeavesALogWhoseFolderChangedDuringTheScan) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files to other users";
    }
    InPlaceBench bench;
    PlannedFaults faults;
    bool opened = false;
    faults.Set([&](FileOperation operation, const std::filesystem::path& path) {
        if (operation == FileOperation::Read && path == bench.log && !opened) {
            opened = true;
            ::chmod(bench.folder.c_str(), 0755);
        }
        return 0;
    });

    EXPECT_EQ(bench.AsUser(kAnalyse, faults), "");
    EXPECT_EQ(std::filesystem::status(bench.folder).permissions(), std::filesystem::perms(0755));
    EXPECT_EQ(ReadFileBytes(bench.log), bench.original);
    EXPECT_EQ(NamesIn(bench.folder), std::vector<std::string>{"modemlog.txt"});
    EXPECT_EQ(NamesIn(bench.temps), std::vector<std::string>{});
}

// Lines that end in a line feed alone come back with CR LF: a log of token lines would grow,
// and in place it is left as it is.
TEST(InPlaceReductionTest, LeavesALogThatWouldGrow) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files to other users";
    }
    InPlaceBench bench;
    std::string lineFeedLog = TokenLines();
    for (std::size_t at = 0; (at = lineFeedLog.find("\r\n", at)) != std::string::npos;) {
        lineFeedLog.erase(at, 1);
    }
    WriteFileBytes(bench.log, lineFeedLog);

    EXPECT_EQ(bench.AsUser(kAnalyse, NoFileFaults()),
              "The reduced modemlog would be larger than the modemlog, so it is not rewritten.\n");
    EXPECT_EQ(ReadFileBytes(bench.log), lineFeedLog);
    EXPECT_EQ(NamesIn(bench.temps), std::vector<std::string>{});
}

}  // namespace
}  // namespace quorvel::testing
