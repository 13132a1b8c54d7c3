// A rewrite that others meet halfway: runs of the same user and of others after a rewrite in
// place was interrupted, an open of the log that breaks the lease of a slow rewrite in place,
// and a writer that opens the log at the swap and holds it.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/reduction/reduction_benches.h"

namespace quorvel::testing {
namespace {

std::string HeldLine(int number) {
    return LogLine(kTuesday, "08:00", "Dialing #" + std::to_string(number));
}

std::string HeldLines(int count) {
    std::string lines;
    for (int number = 0; number < count; ++number) {
        lines += HeldLine(number);
    }
    return lines;
}

// A process that opens the log for appending (waiting, as the system makes it, for a lease
// to give way), writes `count` lines `pause` apart, and closes it.
pid_t StartHeldWriter(const std::filesystem::path& log, int count,
                      std::chrono::milliseconds pause) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
        for (int number = 0; fd >= 0 && number < count; ++number) {
            const std::string line = HeldLine(number);
            if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                ::_exit(1);
            }
            std::this_thread::sleep_for(pause);
        }
        ::_exit(fd >= 0 ? 0 : 1);
    }
    return child;
}

bool Succeeded(pid_t child) {
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Until the system shows a lease that an open is breaking.
void WaitForALeaseBreak() {
    for (;;) {
        std::ifstream locks("/proc/locks");
        std::string line;
        while (std::getline(locks, line)) {
            if (line.find("LEASE") != std::string::npos &&
                line.find("BREAK") != std::string::npos) {
                return;
            }
        }
        std::this_thread::yield();
    }
}

// Sets the system's lease-break time for the test, and puts the old one back.
// Tests run side by side in processes of their own: each holds a lock on the setting while it
// changes it, so that none puts back another's value.
class LeaseBreakTime {
public:
    explicit LeaseBreakTime(int seconds)
        : lock_(::open("/tmp/quorvel-test-lease-break-time.lock", O_RDWR | O_CREAT | O_CLOEXEC,
                       0600)) {
        if (lock_ >= 0) {
            ::flock(lock_, LOCK_EX);
        }
        std::ifstream("/proc/sys/fs/lease-break-time") >> old_;
        std::ofstream("/proc/sys/fs/lease-break-time") << seconds;
    }
    LeaseBreakTime(const LeaseBreakTime&) = delete;
    LeaseBreakTime& operator=(const LeaseBreakTime&) = delete;
    ~LeaseBreakTime() {
        std::ofstream("/proc/sys/fs/lease-break-time") << old_;
        if (lock_ >= 0) {
            ::close(lock_);
        }
    }

private:
    int lock_;
    int old_ = 45;
};

// After a rewrite in place stopped halfway, another user's run shows no totals and writes
// nothing; a run of the same user with another temporary file refuses while the rewrite
// cannot be finished, and finishes it first once it can.
TEST(HalfRewrittenLogTest, NoRunShowsItsTotals) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files to other users";
    }
    InPlaceBench bench;
    const FaultAt crash(FileOperation::Write, bench.log, 3);
    bench.AsUser(kAnalyse, crash);
    ASSERT_TRUE(std::filesystem::exists(bench.journal()));
    const std::string half = ReadFileBytes(bench.log);

    HeadlessWindow rootWindow;
    UseDefaultSettings(rootWindow.MutableSettings(), bench.scratch.Path());
    rootWindow.MutableSettings().ModemLogPath = bench.log.string();
    rootWindow.MutableSettings().ReduceSize = true;
    TReadLog rootRun(rootWindow);
    rootRun.Init();
    rootRun.Analyse(kMon, kMon);
    EXPECT_EQ(MessageTextsOf(rootWindow),
              std::vector<std::string>{"The modemlog " + bench.log.string() +
                                       " is being rewritten by another user, so it is not "
                                       "analysed now and nothing is written."});
    EXPECT_EQ(rootWindow.TotalText(TotalField::DialPrice), "");
    EXPECT_FALSE(std::filesystem::exists(rootWindow.CurrentSettings().TempFilePath));

    // A writer that holds the log open until the run is over.
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(release[1]);
        const int fd = ::open(bench.log.c_str(), O_WRONLY | O_APPEND);
        const std::string line = HeldLine(0);
        const bool written =
            fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        char byte;
        ::_exit(written && ::read(release[0], &byte, 1) == 0 ? 0 : 1);
    }
    ::close(release[0]);
    while (ReadFileBytes(bench.log).size() < half.size() + HeldLines(1).size()) {
        std::this_thread::yield();  // until the writer holds the log
    }
    const std::string refused = bench.AsUser(kAnalyse, NoFileFaults(), "other.tmp");
    ::close(release[1]);
    ASSERT_TRUE(Succeeded(holder));
    EXPECT_NE(refused.find("is not finished yet; " + bench.journal().string()), std::string::npos)
        << refused;
    EXPECT_EQ(ReadFileBytes(bench.log), half + HeldLines(1));

    const std::string finished = bench.AsUser(kAnalyse, NoFileFaults(), "other.tmp");
    EXPECT_EQ(finished, "");
    EXPECT_EQ(ReadFileBytes(bench.log), bench.ReducedByRename() + HeldLines(1));
    EXPECT_FALSE(std::filesystem::exists(bench.journal()));
}

// Fails nothing; at the `count`th `operation` on `at`, lets a writer open `log` and waits
// until the system has let it through, as a slow disk would make a rewrite outlast the lease.
class WriterDuringTheRewrite : public FileFaults {
public:
    WriterDuringTheRewrite(std::filesystem::path log, FileOperation operation,
                           std::filesystem::path at, int count)
        : log_(std::move(log)), operation_(operation), at_(std::move(at)), count_(count) {}
    int ErrorFor(FileOperation operation, const std::filesystem::path& path) const override {
        if (operation == operation_ && path == at_ && --count_ == 0) {
            Succeeded(StartHeldWriter(log_, 3, std::chrono::milliseconds(0)));
        }
        return 0;
    }

private:
    std::filesystem::path log_;
    FileOperation operation_;
    std::filesystem::path at_;
    mutable int count_;
};

// An open that breaks the lease of a rewrite in place stops the rewrite before the writer
// may go ahead; what it appends is kept when the next run finishes the rewrite.
TEST(LeaseBreakTest, WhatAnOpenerAppendsDuringASlowRewriteIsKept) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to set the lease-break time and to act as another user";
    }
    const LeaseBreakTime shortBreak(1);
    InPlaceBench bench;
    // The first write marks the log, the second is the rewrite's first block.
    const WriterDuringTheRewrite slow(bench.log, FileOperation::Write, bench.log, 2);

    const std::string interrupted = bench.AsUser(kAnalyse, slow);
    EXPECT_NE(interrupted.find("another program opened it meanwhile"), std::string::npos)
        << interrupted;
    const std::string finished = bench.AsUser(kFinish, NoFileFaults());

    EXPECT_EQ(finished, "");
    EXPECT_EQ(ReadFileBytes(bench.log), bench.ReducedByRename() + HeldLines(3));
}

// An open that breaks the lease after the scan, while the lines after it are copied and
// before the log is marked, leaves the log as it is, with what the opener appended.
TEST(LeaseBreakTest, AnOpenBeforeTheRewriteLeavesTheLog) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to set the lease-break time and to act as another user";
    }
    const LeaseBreakTime shortBreak(1);
    InPlaceBench bench;
    // The source is synced once the log's lines after the scan are in it.
    const WriterDuringTheRewrite early(bench.log, FileOperation::Sync, bench.places().source, 1);

    const std::string messages = bench.AsUser(kAnalyse, early);

    EXPECT_EQ(messages,
              "The modemlog is open in another program, so it is not reduced this time.\n");
    EXPECT_EQ(ReadFileBytes(bench.log), bench.original + HeldLines(3));
    EXPECT_FALSE(std::filesystem::exists(bench.journal()));
    EXPECT_FALSE(std::filesystem::exists(bench.places().source));
}

struct SwapCase {
    const char* name;
    FileOperation when;  // the writer opens at the first such operation on `at` after the scan
    bool onLog = false;  // otherwise on the replacement's rename
    bool reduced = false;
    std::vector<std::string> messages = {};
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SwapWriterTest : public ::testing::TestWithParam<SwapCase> {};

// A writer that opens the log at the swap and holds it for longer than any fixed hand-over
// loses nothing: before the rename it leaves the log unreduced this time, after it the
// hand-over carries its lines for as long as it writes.
TEST_P(SwapWriterTest, AWriterHoldingTheLogLosesNothing) {
    const SwapCase& c = GetParam();
    ReducingBench bench;
    constexpr int kLines = 12;
    pid_t writer = -1;
    bool scanned = false;
    const ScopedFaults faults(
        bench.faults, [&](FileOperation operation, const std::filesystem::path& path) {
            scanned = scanned || bench.EndsTheScan(operation, path);
            const bool at = c.onLog ? path == bench.logPath()
                                    : path == bench.logPath() && operation == FileOperation::Rename;
            if (scanned && writer < 0 && operation == c.when && at) {
                writer = StartHeldWriter(bench.logPath(), kLines, std::chrono::milliseconds(1000));
                WaitForALeaseBreak();
            }
            return 0;
        });

    bench.readLog.Analyse(kMon, kMon);
    ASSERT_GT(writer, 0);
    ASSERT_TRUE(Succeeded(writer));

    EXPECT_EQ(bench.LogBytes(), (c.reduced ? TokenLines() : FullLog()) + HeldLines(kLines));
    EXPECT_EQ(bench.MessageTexts(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SwapWriterTest,
    ::testing::Values(
        SwapCase{.name = "BeforeTheRename",
                 .when = FileOperation::Read,
                 .onLog = true,
                 .messages = {"The modemlog is open in another program, so it is not reduced "
                              "this time."}},
        SwapCase{.name = "AtTheRename", .when = FileOperation::Rename, .reduced = true}),
    [](const ::testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::testing
